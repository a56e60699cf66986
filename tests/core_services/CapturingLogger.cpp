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
