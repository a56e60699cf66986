#pragma once

#include <atomic>

namespace Nelvo
{

// A system library that the plug-in opens on the first call into it instead of at its own
// loading. The plug-in's .so defines each function it needs from such a library as a small
// forwarder (NELVO_LAZY_FUNCTION); the host then loads only our .so when it creates an instance,
// and the encryption, image and font libraries come in when the presets file is opened or the
// editor is drawn. Thread-safe: any thread may make the first call.
class LazyLibrary
{
public:
    // soname: the file the dynamic loader would have found for the link ("libcrypto.so.3").
    explicit constexpr LazyLibrary(const char* soname) : soname(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of a function of the library, opening it on first use. The plug-in was built
    // against the library, so a missing library or function ends the process with a message, as
    // the dynamic loader would have refused to load the plug-in.
    void* Resolve(const char* function);

private:
    const char* soname;
    std::atomic<void*> handle{nullptr};
};

} // namespace Nelvo

// Defines `name` with C linkage as a forwarder to the library's own function. The definition
// must match the declaration in the library's header, which the compiler checks.
//   NELVO_LAZY_FUNCTION(library, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))
#define NELVO_LAZY_FUNCTION(library, Result, name, parameters, arguments)                                \
    extern "C" Result name parameters                                                                     \
    {                                                                                                     \
        using Function = Result(*) parameters;                                                            \
        static std::atomic<void*> address{nullptr};                                                       \
        void* resolved = address.load(std::memory_order_acquire);                                         \
        if (resolved == nullptr)                                                                          \
        {                                                                                                 \
            resolved = (library).Resolve(#name);                                                          \
            address.store(resolved, std::memory_order_release);                                           \
        }                                                                                                 \
        return reinterpret_cast<Function>(resolved) arguments;                                            \
    }
