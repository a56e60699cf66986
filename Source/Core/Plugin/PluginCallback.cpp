#include "PluginCallback.h"

#include <ffi.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace
{
// The callback's signature: VstIntPtr (AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float),
// called as C functions are on this platform. The basic types are described here (libffi's own
// descriptors are data of its library, which the plug-in opens only on first use).
ffi_type pointerType{sizeof(void*), alignof(void*), FFI_TYPE_POINTER, nullptr};
ffi_type int32Type{sizeof(std::int32_t), alignof(std::int32_t), FFI_TYPE_SINT32, nullptr};
ffi_type intPtrType{sizeof(Vst2::VstIntPtr), alignof(Vst2::VstIntPtr),
                    sizeof(Vst2::VstIntPtr) == 8 ? (unsigned short)FFI_TYPE_SINT64 : (unsigned short)FFI_TYPE_SINT32,
                    nullptr};
ffi_type floatType{sizeof(float), alignof(float), FFI_TYPE_FLOAT, nullptr};

struct CallbackSignature
{
    CallbackSignature()
    {
        ready = ffi_prep_cif(&cif, FFI_DEFAULT_ABI, 6, &intPtrType, arguments) == FFI_OK;
    }

    ffi_type* arguments[6] = {&pointerType, &int32Type, &int32Type, &intPtrType, &pointerType, &floatType};
    ffi_cif cif{};
    bool ready = false;
};

CallbackSignature& signature()
{
    static CallbackSignature shared;
    return shared;
}

// The calls of this thread that are inside a callback now, innermost last: a callback detached
// from inside one of its own calls does not wait for that call. Fixed room, so that a call from
// the audio thread allocates nothing; deeper nesting is not counted.
struct ThreadCalls
{
    static constexpr int room = 8;
    const PluginCallback* callbacks[room]{};
    int depth = 0;

    int countOf(const PluginCallback* callback) const noexcept
    {
        int count = 0;
        for (int i = 0; i < depth && i < room; ++i)
            count += callbacks[i] == callback ? 1 : 0;
        return count;
    }
};

thread_local ThreadCalls tCalls;

struct ThreadCallScope
{
    explicit ThreadCallScope(const PluginCallback* callback) noexcept
    {
        if (tCalls.depth < ThreadCalls::room)
            tCalls.callbacks[tCalls.depth] = callback;
        ++tCalls.depth;
    }

    ~ThreadCallScope() { --tCalls.depth; }
};
} // namespace

// Callbacks of closed instances: the plug-in's library stays loaded for as long as the process
// runs (WrappedLibraries), and its threads may call at any time, so they are kept, reachable,
// never freed.
struct RetiredCallbacks
{
    static void Add(PluginCallback* callback)
    {
        static auto* lock = new std::mutex;
        static auto* retired = new std::vector<PluginCallback*>;

        const std::lock_guard<std::mutex> guard(*lock);
        retired->push_back(callback);
    }
};

namespace
{
// The closure's code: the arguments as libffi hands them over.
void called(ffi_cif*, void* answer, void** arguments, void* self)
{
    const auto result = static_cast<PluginCallback*>(self)->Call(
        *static_cast<Vst2::AEffect**>(arguments[0]), *static_cast<Vst2::VstInt32*>(arguments[1]),
        *static_cast<Vst2::VstInt32*>(arguments[2]), *static_cast<Vst2::VstIntPtr*>(arguments[3]),
        *static_cast<void**>(arguments[4]), *static_cast<float*>(arguments[5]));

    // libffi hands integer answers back in a whole register.
    *static_cast<ffi_sarg*>(answer) = (ffi_sarg)result;
}
} // namespace

PluginCallback* PluginCallback::Create(Handler handler, void* target)
{
    auto& callSignature = signature();

    if (!callSignature.ready)
        return nullptr;

    auto* callback = new PluginCallback(handler, target);
    void* code = nullptr;
    callback->closure = ffi_closure_alloc(sizeof(ffi_closure), &code);

    if (callback->closure == nullptr
        || ffi_prep_closure_loc(static_cast<ffi_closure*>(callback->closure), &callSignature.cif,
                                &called, callback,
                                code)
               != FFI_OK)
    {
        delete callback;
        return nullptr;
    }

    callback->function = reinterpret_cast<Vst2::audioMasterCallback>(code);
    return callback;
}

PluginCallback::~PluginCallback()
{
    if (closure != nullptr)
        ffi_closure_free(closure);
}


Vst2::VstIntPtr PluginCallback::Call(Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                     Vst2::VstIntPtr value, void* ptr, float opt)
{
    // Counted before the target is read: Detach, which clears the target first, then sees every
    // call that may still use it.
    inside.fetch_add(1);
    Vst2::VstIntPtr answer = 0;

    if (auto* t = target.load())
    {
        const ThreadCallScope scope(this);
        answer = handler(t, effect, opcode, index, value, ptr, opt);
    }

    inside.fetch_sub(1);

    if (target.load() == nullptr)
        inside.notify_all();

    return answer;
}

void PluginCallback::Detach() noexcept
{
    target.store(nullptr);
    const int own = tCalls.countOf(this);

    for (int now = inside.load(); now > own; now = inside.load())
        inside.wait(now);
}

void PluginCallback::Retire()
{
    Detach();
    RetiredCallbacks::Add(this);
}
