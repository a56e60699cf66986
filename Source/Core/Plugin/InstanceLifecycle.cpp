#include "InstanceLifecycle.h"

std::mutex& InstanceLifecycle::getLock()
{
    static std::mutex lock;
    return lock;
}
