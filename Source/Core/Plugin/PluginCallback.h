// The host callback one wrapped plug-in is given: a function of its own (a libffi closure), so
// that every call the plug-in makes, with any AEffect or none, on any thread, finds its instance
// without reading anything of the plug-in's and without a table of a fixed size.
//
// A plug-in may call after its effClose (a thread of its own that ends late): once detached, the
// callback answers 0 and reaches nothing, and it stays callable for as long as the plug-in's code
// may still run, so a late call never reaches freed memory, nor another instance (no other
// plug-in is ever given the same function).
#pragma once

#include "VstInterface.h"

#include <atomic>

class PluginCallback
{
public:
    using Handler = Vst2::VstIntPtr (*)(void* target, Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                        Vst2::VstIntPtr value, void* ptr, float opt);

    // A callback whose calls go to handler(target, ...). Null when the system gives no memory for
    // one.
    static PluginCallback* Create(Handler handler, void* target);

    Vst2::audioMasterCallback GetFunction() const noexcept { return function; }

    // From now on every call answers 0 without reaching the target; returns once no call is still
    // inside it (the calling thread's own calls excepted).
    void Detach() noexcept;

    // The plug-in is closed: the callback stays callable for as long as the process runs (the
    // plug-in's library stays loaded, and its threads may still call), answering 0. Detaches
    // first. The object belongs to nobody afterwards.
    void Retire();

    // What the function does: the plug-in's call, reaching the target unless detached.
    Vst2::VstIntPtr Call(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr value,
                         void* ptr, float opt);

private:
    PluginCallback(Handler h, void* t) : handler(h), target(t) {}
    ~PluginCallback();

    const Handler handler;
    std::atomic<void*> target;
    // Calls between their entry and their return, on any thread.
    std::atomic<int> inside{0};
    void* closure = nullptr;
    Vst2::audioMasterCallback function = nullptr;

    friend struct RetiredCallbacks;
    PluginCallback(const PluginCallback&) = delete;
    PluginCallback& operator=(const PluginCallback&) = delete;
};
