#include "LazyLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <dlfcn.h>

namespace Nelvo
{

namespace
{
[[noreturn]] void Fail(const char* what, const char* name)
{
    const char* reason = dlerror();
    std::fprintf(stderr, "Nelvotrix: %s %s could not be loaded: %s\n", what, name,
                 reason != nullptr ? reason : "not found");
    std::fflush(stderr);
    std::abort();
}
} // namespace

void* LazyLibrary::Resolve(const char* function)
{
    void* library = handle.load(std::memory_order_acquire);
    if (library == nullptr)
    {
        static std::mutex opening;
        const std::lock_guard<std::mutex> lock(opening);
        library = handle.load(std::memory_order_acquire);
        if (library == nullptr)
        {
            // Local: the functions are reached only through the forwarders, never by name from
            // the host or the wrapped plug-in. Kept open until the process ends.
            library = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
            if (library == nullptr)
                Fail("the library", soname);
            handle.store(library, std::memory_order_release);
        }
    }
    void* address = dlsym(library, function);
    if (address == nullptr)
        Fail("the function", function);
    return address;
}

} // namespace Nelvo
