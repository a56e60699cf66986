// A small library made of the logging sources, loaded twice (from two files) by the tests: each
// copy must keep its own registry, instance counters and log file.
#include "CFileLogger.h"
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "InstanceCounters.h"
#include "LogFunctions.h"

#include <map>
#include <memory>

#define NELVO_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
std::map<int, std::unique_ptr<Nelvo::CLogData>>& logs()
{
    static std::map<int, std::unique_ptr<Nelvo::CLogData>> instances;
    return instances;
}
} // namespace

// Starts an instance as a plug-in instance would; returns its number.
NELVO_TEST_EXPORT int NelvoTestCreateInstance(const char* logFile)
{
    juce::MessageManager::getInstance(); // this copy's own JUCE, as a plug-in would have
    const auto number = NextInstanceNumber();
    auto log = std::make_unique<Nelvo::CLogData>(number, SLogEntry::Debug);
    CLoggerRegistry::Register(*log);
    LogInfo("instance created", number);
    const auto live = CountInstanceCreated();
    Nelvo::CFileLogger::FinishInstanceStartUp(*log, live == 1, juce::File(juce::String::fromUTF8(logFile)));
    logs()[number] = std::move(log);
    return number;
}

NELVO_TEST_EXPORT void NelvoTestDestroyInstance(int number)
{
    if (gLiveInstanceCount == 1)
        Nelvo::CFileLogger::DeleteShared();
    CountInstanceDestroyed();
    logs().erase(number);
    if (gLiveInstanceCount == 0)
        juce::MessageManager::deleteInstance();
}

NELVO_TEST_EXPORT int NelvoTestLogInfo(int number, const char* text)
{
    return LogInfo(text, static_cast<std::uint16_t>(number)) ? 1 : 0;
}

// Records in the instance's in-memory log; -1 for an unknown instance.
NELVO_TEST_EXPORT long NelvoTestRecordCount(int number)
{
    const auto it = logs().find(number);
    return it == logs().end() ? -1 : static_cast<long>(it->second->GetCount());
}

NELVO_TEST_EXPORT int NelvoTestInstanceCounter()
{
    return gInstanceCounter;
}

// An address inside this copy's registry code, to show the copies are distinct.
NELVO_TEST_EXPORT const void* NelvoTestRegistryAddress()
{
    return reinterpret_cast<const void*>(&CLoggerRegistry::Dispatch);
}
