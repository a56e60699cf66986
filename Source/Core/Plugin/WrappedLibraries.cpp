#include "WrappedLibraries.h"

#include "PluginCallback.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
struct HeldLibraries
{
    ~HeldLibraries()
    {
        for (auto it = libraries.rbegin(); it != libraries.rend(); ++it)
            dlclose(*it);

        PluginCallback::FreeRetired();
    }

    std::mutex lock;
    // One reference each.
    std::vector<void*> libraries;
};

HeldLibraries& held()
{
    static HeldLibraries shared;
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
