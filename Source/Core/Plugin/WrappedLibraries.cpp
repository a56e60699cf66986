#include "WrappedLibraries.h"

#include "PluginCallback.h"

#include <dlfcn.h>
#include <semaphore.h>

#include <algorithm>
#include <mutex>
#include <vector>

extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* library);

namespace
{
// Posted by the process's exit before the held libraries would be closed: an exit handler of no
// library's (it runs only at the process's exit, never at the wrapper's unloading), whose code
// is the C library's (it outlives the wrapper) and whose semaphore is never freed.
sem_t* registerProcessEnd()
{
    auto* ending = new sem_t;
    sem_init(ending, 0, 0);
    __cxa_atexit(reinterpret_cast<void (*)(void*)>(&sem_post), ending, nullptr);
    return ending;
}

struct HeldLibraries
{
    // At the process's exit the libraries stay as they are, as the host's own plug-ins do: their
    // exit handlers run, and threads still running in them end with the process. Unmapping them
    // would stop such a thread with a crash.
    ~HeldLibraries()
    {
        int ended = 0;
        if (processEnd != nullptr && sem_getvalue(processEnd, &ended) == 0 && ended > 0)
            return;

        for (auto it = libraries.rbegin(); it != libraries.rend(); ++it)
            dlclose(*it);

        PluginCallback::FreeRetired();
    }

    std::mutex lock;
    // One reference each.
    std::vector<void*> libraries;
    // Registered after this object, so that the process's exit runs it first.
    sem_t* processEnd = nullptr;
};

HeldLibraries& held()
{
    static HeldLibraries shared;
    static const bool registered = [] {
        shared.processEnd = registerProcessEnd();
        return true;
    }();
    (void)registered;
    return shared;
}
} // namespace

void* WrappedLibraries::Open(const std::string& path)
{
    auto& libraries = held();
    void* library = dlopen(path.c_str(), RTLD_LOCAL | RTLD_NOW);

    if (library == nullptr)
        return nullptr;

    const std::lock_guard<std::mutex> guard(libraries.lock);

    if (std::find(libraries.libraries.begin(), libraries.libraries.end(), library) != libraries.libraries.end())
        dlclose(library);
    else
        libraries.libraries.push_back(library);

    return library;
}
