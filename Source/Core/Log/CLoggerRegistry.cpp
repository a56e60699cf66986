/*
 * Routes log entries through one static registry that maps a logger id to its logger, with a
 * single mutex around every operation. Register and Unregister change the map. Dispatch looks up
 * the file logger under id 0 and the logger of the entry's instance, and hands the entry to each
 * through offer while the mutex is still held. AddListener and RemoveListener take the same mutex,
 * so they wait for any dispatch that is running.
 */
#include "CLoggerRegistry.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace
{
struct Registry
{
    std::mutex mutex;
    std::map<std::uint16_t, Nelvo::ILogger*> loggers;
};

Registry& registry()
{
    // A function-local static is built on the first call, and the language makes that first
    // construction thread-safe.
    static Registry instance;
    return instance;
}

// Registry is built during static initialisation, before any plug-in instance can exist.
[[maybe_unused]] const Registry& builtAtLoad = registry();

bool offer(Nelvo::ILogger& logger, const SLogEntry& entry)
{
    // A level below the logger's minimum never reaches Log. A logger that refuses the entry does
    // not notify its listeners.
    if (entry.level < logger.GetMinLevel() || !logger.Log(entry))
        return false;
    logger.NotifyListeners(entry);
    return true;
}
} // namespace

void CLoggerRegistry::Register(Nelvo::ILogger& logger)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.loggers[logger.GetId()] = &logger;
}

void CLoggerRegistry::Unregister(const Nelvo::ILogger& logger)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.loggers.erase(logger.GetId());
}

bool CLoggerRegistry::Dispatch(const SLogEntry& entry)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (r.loggers.empty())
        return false;

    bool taken = false;
    // Instance 0 reaches only the file logger. Instance 5 is offered to id 0 and then to id 5.
    if (const auto file = r.loggers.find(0); file != r.loggers.end())
        taken = offer(*file->second, entry);
    if (entry.instance != 0)
        if (const auto own = r.loggers.find(entry.instance); own != r.loggers.end())
            taken = offer(*own->second, entry) || taken;
    return taken;
}

void CLoggerRegistry::AddListener(Nelvo::ILogger& logger, Nelvo::ILoggerListener* listener)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    logger.AddListener(listener);
}

void CLoggerRegistry::RemoveListener(Nelvo::ILogger& logger, Nelvo::ILoggerListener* listener)
{
    auto& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    logger.RemoveListener(listener);
}
