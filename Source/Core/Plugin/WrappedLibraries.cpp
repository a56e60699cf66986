#include "WrappedLibraries.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
struct HeldLibraries
{
    std::mutex lock;
    // One reference each, never given back.
    std::vector<void*> libraries;
};

// Never destroyed: nothing of it runs at the process's exit or the wrapper's unloading.
HeldLibraries& held()
{
    static auto* shared = new HeldLibraries;
    return *shared;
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
