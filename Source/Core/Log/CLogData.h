#pragma once

#include "ILogger.h"
#include "SLogDataEntry.h"
#include "SLogEntry.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Nelvo
{
// The in-memory log of one plug-in instance. Records are appended from any thread (under the
// logger registry's lock) and announced with the action message "LogDataAdded"; readers on the
// message thread take them with GetRecordsAfter or CopyRecordsAfter. A record never moves and
// never changes once added, so a pointer to it stays valid until the log is deleted (or, during
// the instance's start-up only, until RemoveRecordsBelow).
class CLogData : public ILogger
{
public:
    static constexpr const char* addedMessage = "LogDataAdded";

    CLogData(std::uint16_t instanceNumber, std::uint8_t minLevel);
    // Unregisters the log and deletes its records.
    ~CLogData() override;

    // Adds a numbered copy of the entry and sends "LogDataAdded"; always true.
    bool Log(const SLogEntry& entry) override;

    // Number of records held.
    size_t GetCount() const;
    // Number of the newest record; 0 when the log is empty.
    std::int64_t GetLastNumber() const;
    // The records whose Number is above the given one, oldest first (pointers stay valid, see above).
    std::vector<const SLogDataEntry*> GetRecordsAfter(std::int64_t number) const;
    // Copies of the records whose Number is above the given one, oldest first.
    std::vector<SLogDataEntry> CopyRecordsAfter(std::int64_t number) const;
    // Removes the records below the level (used once, at the end of the instance's start-up).
    void RemoveRecordsBelow(std::uint8_t level);

    // Listeners of "LogDataAdded" (delivered on the message thread).
    void AddActionListener(juce::ActionListener* listener);
    void RemoveActionListener(juce::ActionListener* listener);

private:
    mutable std::mutex recordsLock;
    std::deque<std::unique_ptr<SLogDataEntry>> records; // newest at the front
    juce::ActionBroadcaster broadcaster;
};
} // namespace Nelvo
