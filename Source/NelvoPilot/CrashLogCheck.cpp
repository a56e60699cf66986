#include "CrashLogCheck.h"

#include <system_error>
#include <utility>

CrashLogCheck::~CrashLogCheck()
{
    Stop();
}

bool CrashLogCheck::Start(Check check, Abandoned abandoned)
{
    if (Started())
        return false;
    stop = false;
    done = false;
    result = {};
    abandonedResult = std::move(abandoned);
    try
    {
        worker = std::thread(
            [this, check = std::move(check)]
            {
                result = check(stop);
                done.store(true, std::memory_order_release);
            });
    }
    catch (const std::system_error&)
    {
        abandonedResult = nullptr;
        return false;
    }
    return true;
}

std::optional<CrashLogCheck::SResult> CrashLogCheck::TakeResult()
{
    if (!Started() || !done.load(std::memory_order_acquire))
        return std::nullopt;
    // The check has ended: its thread only returns now.
    worker.join();
    abandonedResult = nullptr;
    return std::move(result);
}

void CrashLogCheck::Stop()
{
    if (!Started())
        return;
    stop = true;
    worker.join();
    if (abandonedResult)
        abandonedResult(result);
    abandonedResult = nullptr;
    // A file the check left open (it had ended sound) is closed now, while the caller still holds
    // the opening lock, with its log beside it.
    result = {};
}
