/*
 * A test logger that registers itself with CLoggerRegistry for its instance number when
 * constructed and unregisters when destroyed. It keeps every entry, so tests can inspect them
 * directly or as text lines.
 */
#include "CapturingLogger.h"

#include "CLoggerRegistry.h"

CapturingLogger::CapturingLogger(std::uint16_t instance) : Nelvo::ILogger(instance, 10)
{
    CLoggerRegistry::Register(*this);
}

CapturingLogger::~CapturingLogger()
{
    CLoggerRegistry::Unregister(*this);
}

bool CapturingLogger::Log(const SLogEntry& entry)
{
    entries.push_back(entry);
    return true;
}

std::string CapturingLogger::Lines() const
{
    std::string lines;
    for (const auto& entry : entries)
        lines += (SLogEntry::GetTypeAsString(entry.level) + ": " + entry.text + "\n").toStdString();
    return lines;
}
