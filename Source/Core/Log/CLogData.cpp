/*
 * Keeps one instance's log records newest-first as owned pointers under a mutex, numbering each
 * record as it arrives. Listeners are told through an action broadcaster after the lock is
 * released. Readers walk from the front until the numbers reach the requested one, then reverse
 * the result into oldest-first order.
 */
#include "CLogData.h"

#include "CLoggerRegistry.h"

#include <algorithm>

namespace Nelvo
{
CLogData::CLogData(std::uint16_t instanceNumber, std::uint8_t minLevel) : ILogger(instanceNumber, minLevel) {}

CLogData::~CLogData()
{
    // Unregistering first stops the registry from routing entries here before the records are
    // cleared.
    CLoggerRegistry::Unregister(*this);
    const std::lock_guard<std::mutex> lock(recordsLock);
    records.clear();
}

bool CLogData::Log(const SLogEntry& entry)
{
    {
        const std::lock_guard<std::mutex> lock(recordsLock);
        // One more than the newest record: the count plus one while nothing was removed, and
        // still unique and rising after the start-up has removed the records below Verbose.
        const std::int64_t newest = records.empty() ? 0 : records.front()->Number;
        // Example: records 1 to 5, with two removed at start-up, leave three records whose newest
        // is 5, so the next record gets max(5, 3) + 1 = 6.
        const auto number = std::max(newest, static_cast<std::int64_t>(records.size())) + 1;
        records.push_front(std::make_unique<SLogDataEntry>(entry, number));
    }
    // Sent after the lock is released; the message arrives later on the message thread.
    broadcaster.sendActionMessage(addedMessage);
    return true;
}

size_t CLogData::GetCount() const
{
    const std::lock_guard<std::mutex> lock(recordsLock);
    return records.size();
}

std::int64_t CLogData::GetLastNumber() const
{
    const std::lock_guard<std::mutex> lock(recordsLock);
    return records.empty() ? 0 : records.front()->Number;
}

std::vector<const SLogDataEntry*> CLogData::GetRecordsAfter(std::int64_t number) const
{
    std::vector<const SLogDataEntry*> result;
    const std::lock_guard<std::mutex> lock(recordsLock);
    // Numbers rise from the back (oldest) to the front (newest).
    for (auto it = records.begin(); it != records.end() && (*it)->Number > number; ++it)
        result.push_back(it->get());
    std::reverse(result.begin(), result.end());
    return result;
}

std::vector<SLogDataEntry> CLogData::CopyRecordsAfter(std::int64_t number) const
{
    std::vector<SLogDataEntry> result;
    const std::lock_guard<std::mutex> lock(recordsLock);
    for (auto it = records.begin(); it != records.end() && (*it)->Number > number; ++it)
        result.push_back(**it);
    std::reverse(result.begin(), result.end());
    return result;
}

void CLogData::RemoveRecordsBelow(std::uint8_t level)
{
    const std::lock_guard<std::mutex> lock(recordsLock);
    // remove_if keeps the remaining records in order, so their numbers still fall from front to
    // back.
    records.erase(
        std::remove_if(records.begin(), records.end(), [level](const auto& r) { return r->level < level; }),
        records.end());
}

void CLogData::AddActionListener(juce::ActionListener* listener)
{
    broadcaster.addActionListener(listener);
}

void CLogData::RemoveActionListener(juce::ActionListener* listener)
{
    broadcaster.removeActionListener(listener);
}
} // namespace Nelvo
