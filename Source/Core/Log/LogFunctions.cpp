/*
 * Thin wrappers that build an entry with a fixed level and return the result of
 * CLoggerRegistry::Dispatch. Only LogInternalError passes a source path and line; the others leave
 * the file empty and the line at -1.
 */
#include "LogFunctions.h"

#include "CLoggerRegistry.h"
#include "SLogEntry.h"

bool LogVerbose(const char* text, std::uint16_t instance)
{
    return CLoggerRegistry::Dispatch(SLogEntry(instance, text, SLogEntry::Verbose));
}

bool LogInfo(const char* text, std::uint16_t instance)
{
    return CLoggerRegistry::Dispatch(SLogEntry(instance, text, SLogEntry::Info));
}

bool LogWarning(const char* text, std::uint16_t instance)
{
    return CLoggerRegistry::Dispatch(SLogEntry(instance, text, SLogEntry::Warning));
}

bool LogError(const char* text, std::uint16_t instance)
{
    return CLoggerRegistry::Dispatch(SLogEntry(instance, text, SLogEntry::Error));
}

bool LogInternalError(const char* text, std::uint16_t instance, const char* sourcePath, std::int32_t line)
{
    return CLoggerRegistry::Dispatch(SLogEntry(instance, text, SLogEntry::InternalError, sourcePath, line));
}
