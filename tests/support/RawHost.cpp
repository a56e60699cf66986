/*
 * A bare VST 2 host for tests: it loads a plug-in library with dlopen, calls its entry point with
 * a host callback and then drives the returned AEffect through dispatcher opcodes, parameters,
 * chunks, MIDI and the three process calls. The callback has no user pointer, so each RawHost
 * claims one of 256 global slots when one is free and hands the plug-in the function compiled for
 * that slot, which looks the host up again. Every call the plug-in makes back goes to answer(),
 * which picks a reply from the hook, then from the Options table, and records the call and its
 * answer under the mutex. The intended order is load, start, processing, stop, unload; the
 * destructor unloads and then frees the slot.
 */
#include "RawHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace nelvo::test
{

namespace
{
// One callback per live host (see RawHost::callback).
constexpr int kSlots = 256;
// A slot is claimed by swapping null for the host, so two hosts made at once on different threads
// cannot take the same slot.
std::atomic<RawHost*> gSlots[kSlots];

// Each instantiation is tied to one fixed slot index; once that slot is empty again, a late call
// from the plug-in gets 0 instead of reaching a destroyed host.
template <int slot>
VstIntPtr VSTCALLBACK slotCallback(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr,
                                   float opt)
{
    RawHost* host = gSlots[slot].load();
    return host != nullptr ? host->answer(effect, opcode, index, value, ptr, opt) : 0;
}

// Expands the index sequence into 256 distinct function pointers at compile time, one per
// slotCallback instantiation.
template <size_t... slots>
constexpr std::array<audioMasterCallback, kSlots> makeCallbacks(std::index_sequence<slots...>)
{
    return {{&slotCallback<(int)slots>...}};
}

const std::array<audioMasterCallback, kSlots> kCallbacks = makeCallbacks(std::make_index_sequence<kSlots>());

// Outputs of processReplacing start at this value, so a test can tell samples the plug-in never
// wrote; the guard bytes follow each string buffer in getString.
constexpr float kSentinel = -12345.0f;
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;
} // namespace

// Takes the most significant byte first and turns anything outside printable ASCII into '.'; for
// example, 0x41420043 gives "AB.C".
std::string fourCharText(int32_t id)
{
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = (char)((uint32_t)id >> shift);
        s += (c >= 32 && c < 127) ? c : '.';
    }
    return s;
}

RawHost::RawHost() : RawHost(Options{}) {}

// The loop runs only while slot_ is negative and stops at the first free slot; with all 256 taken,
// slot_ stays unset, callback() returns nullptr and load fails.
RawHost::RawHost(Options options) : options_(std::move(options))
{
    for (int i = 0; i < kSlots && slot_ < 0; ++i)
    {
        RawHost* none = nullptr;
        if (gSlots[i].compare_exchange_strong(none, this))
            slot_ = i;
    }
}

// Unloads before giving up the slot, so calls the plug-in makes during effClose still reach this
// host.
RawHost::~RawHost()
{
    unload();
    if (slot_ >= 0)
        gSlots[slot_] = nullptr;
}

audioMasterCallback RawHost::callback() const
{
    return slot_ >= 0 ? kCallbacks[(size_t)slot_] : nullptr;
}

// A second load first unloads the previous plug-in; fail closes any opened library and clears
// effect_, so a failed load leaves nothing loaded.
bool RawHost::load(const std::string& path, std::string* error)
{
    unload();
    auto fail = [&](const std::string& why)
    {
        if (error != nullptr)
            *error = why;
        if (library_ != nullptr)
            dlclose(library_);
        library_ = nullptr;
        effect_ = nullptr;
        return false;
    };
    path_ = path;
    // Clears any earlier error, so the dlerror after a failed dlopen reports this one.
    dlerror();
    // RTLD_NOW resolves every symbol now, so missing symbols fail here rather than mid-test;
    // RTLD_LOCAL keeps the plug-in's symbols out of the global scope.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr)
    {
        const char* e = dlerror();
        return fail("dlopen failed: " + std::string(e != nullptr ? e : "unknown error"));
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    // VSTPluginMain is tried first and main second; entryName_ records which one was used for the
    // messages below.
    entryName_ = "VSTPluginMain";
    auto entry = reinterpret_cast<Entry>(dlsym(library_, "VSTPluginMain"));
    if (entry == nullptr)
    {
        entryName_ = "main";
        entry = reinterpret_cast<Entry>(dlsym(library_, "main"));
    }
    if (entry == nullptr)
        return fail("no VSTPluginMain or main symbol in " + path);

    if (callback() == nullptr)
        return fail("more than " + std::to_string(kSlots) + " hosts at once");
    // The plug-in may already call back from inside its entry point, which is why the failure text
    // mentions the audioMasterVersion answer.
    AEffect* effect = entry(callback());
    if (effect == nullptr)
        return fail(entryName_ + " returned no AEffect (audioMasterVersion answered "
                    + std::to_string((long long)options_.version) + ")");
    if (effect->magic != kEffectMagic)
        return fail("the AEffect's magic is not 'VstP'");
    effect_ = effect;
    // Marks the effect with this host's address; answer() compares resvd1 with it to tell this
    // effect from others calling the same callback.
    if (options_.answersOnlyMarkedEffects)
        effect_->resvd1 = (VstIntPtr)this;
    return true;
}

// Open, sample rate, block size, mains on, start processing, in that order; a second call, or a
// call with nothing loaded, does nothing.
void RawHost::start()
{
    if (effect_ == nullptr || started_)
        return;
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, (float)options_.sampleRate);
    dispatch(effSetBlockSize, 0, options_.blockSize);
    dispatch(effMainsChanged, 0, 1);
    dispatch(effStartProcess);
    started_ = true;
}

void RawHost::stop()
{
    if (effect_ == nullptr || !started_)
        return;
    // Undoes start in reverse: stop processing, then mains off.
    dispatch(effStopProcess);
    dispatch(effMainsChanged, 0, 0);
    started_ = false;
}

void RawHost::unload()
{
    if (effect_ != nullptr)
    {
        stop();
        AEffect* e = effect_;
        // effClose goes out after stop, and effect_ is cleared before dlclose, so dispatch never
        // reaches code of an unloaded library.
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        effect_ = nullptr;
    }
    if (library_ != nullptr)
    {
        dlclose(library_);
        library_ = nullptr;
    }
}

VstIntPtr RawHost::dispatch(int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // With no plug-in loaded every opcode answers 0.
    if (effect_ == nullptr)
        return 0;
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string RawHost::getString(int opcode, int index, size_t bufferSize)
{
    // The plug-in is offered bufferSize bytes; the kGuard bytes after them are filled with the
    // guard byte, and any of them changed afterwards sets overflowed_, which nothing here clears.
    std::vector<char> buffer(bufferSize + kGuard, 0);
    std::memset(buffer.data() + bufferSize, kGuardByte, kGuard);
    dispatch(opcode, index, 0, buffer.data(), 0.0f);
    for (size_t i = bufferSize; i < bufferSize + kGuard; ++i)
        if ((uint8_t)buffer[i] != kGuardByte)
            overflowed_ = true;
    // strnlen stops at bufferSize, so a string the plug-in left unterminated yields exactly
    // bufferSize characters.
    return std::string(buffer.data(), strnlen(buffer.data(), bufferSize));
}

VstIntPtr RawHost::canDo(const std::string& text)
{
    // The dispatcher takes a non-const pointer, so the text is passed as a terminated copy.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    return dispatch(effCanDo, 0, 0, copy.data(), 0.0f);
}

void RawHost::setParameter(int index, float value)
{
    if (effect_ != nullptr && effect_->setParameter != nullptr)
        effect_->setParameter(effect_, index, value);
}

float RawHost::getParameter(int index)
{
    if (effect_ != nullptr && effect_->getParameter != nullptr)
        return effect_->getParameter(effect_, index);
    return 0.0f;
}

std::vector<uint8_t> RawHost::getChunk(bool isPreset, VstIntPtr* answer)
{
    void* data = nullptr;
    // The plug-in writes a pointer to its own memory into data and returns the size; the bytes are
    // copied out, and answer gets the raw return value even when it is 0 or negative.
    VstIntPtr size = dispatch(effGetChunk, isPreset ? 1 : 0, 0, &data, 0.0f);
    if (answer != nullptr)
        *answer = size;
    if (size <= 0 || data == nullptr)
        return {};
    auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

VstIntPtr RawHost::setChunk(const std::vector<uint8_t>& data, bool isPreset)
{
    // The plug-in gets a writable copy; an empty chunk goes as nullptr with size 0.
    std::vector<uint8_t> copy(data);
    return dispatch(effSetChunk, isPreset ? 1 : 0, (VstIntPtr)copy.size(),
                    copy.empty() ? nullptr : copy.data(), 0.0f);
}

VstIntPtr RawHost::sendMidi(const std::vector<MidiIn>& events)
{
    // Each event is zeroed before filling, so fields not set here are 0; only the first three data
    // bytes of each input are passed.
    std::vector<VstMidiEvent> midi(events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        std::memset(&midi[i], 0, sizeof(VstMidiEvent));
        midi[i].type = kVstMidiType;
        midi[i].byteSize = sizeof(VstMidiEvent);
        midi[i].deltaFrames = events[i].deltaFrames;
        midi[i].midiData[0] = events[i].data[0];
        midi[i].midiData[1] = events[i].data[1];
        midi[i].midiData[2] = events[i].data[2];
    }
    // VstEvents with room for every pointer (FST declares the array flexible).
    std::vector<uint8_t> storage(sizeof(VstEvents) + sizeof(VstEvent*) * (events.size() + 2), 0);
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = (int)events.size();
    for (size_t i = 0; i < events.size(); ++i)
        list->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    return dispatch(effProcessEvents, 0, 0, list, 0.0f);
}

// One pointer per channel plus a trailing nullptr; count must not exceed buffers.size(), and
// frames is not used.
std::vector<float*> RawHost::channelPointers(std::vector<std::vector<float>>& buffers, size_t count,
                                             int frames)
{
    std::vector<float*> p;
    for (size_t i = 0; i < count; ++i)
        p.push_back(buffers[i].data());
    p.push_back(nullptr);
    (void)frames;
    return p;
}

std::vector<std::vector<float>> RawHost::processReplacing(const std::vector<std::vector<float>>& input,
                                                          int frames)
{
    // Negative channel counts from the plug-in count as 0; input channels beyond numInputs are
    // ignored, and those shorter than frames are zero-padded: 32 samples given with frames 64
    // leave the last 32 at 0.
    const size_t ni = (size_t)std::max(0, effect_->numInputs), no = (size_t)std::max(0, effect_->numOutputs);
    std::vector<std::vector<float>> in(ni, std::vector<float>((size_t)frames, 0.0f));
    for (size_t c = 0; c < ni && c < input.size(); ++c)
        std::copy_n(input[c].begin(), std::min(input[c].size(), (size_t)frames), in[c].begin());
    std::vector<std::vector<float>> out(no, std::vector<float>((size_t)frames, kSentinel));
    auto ip = channelPointers(in, ni, frames);
    auto op = channelPointers(out, no, frames);
    // inProcess_ marks host calls made during processing, for duringProcess and the process-level
    // answer.
    inProcess_ = true;
    if (effect_->processReplacing != nullptr)
        effect_->processReplacing(effect_, ip.data(), op.data(), frames);
    inProcess_ = false;
    // samplePos_ advances even when the plug-in has no processReplacing; it is the position
    // audioMasterGetTime reports.
    samplePos_ += frames;
    return out;
}

std::vector<std::vector<double>>
RawHost::processDoubleReplacing(const std::vector<std::vector<double>>& input, int frames)
{
    const size_t ni = (size_t)std::max(0, effect_->numInputs), no = (size_t)std::max(0, effect_->numOutputs);
    std::vector<std::vector<double>> in(ni, std::vector<double>((size_t)frames, 0.0));
    for (size_t c = 0; c < ni && c < input.size(); ++c)
        std::copy_n(input[c].begin(), std::min(input[c].size(), (size_t)frames), in[c].begin());
    std::vector<std::vector<double>> out(no, std::vector<double>((size_t)frames, (double)kSentinel));
    // Same layout as channelPointers: one pointer per channel and a trailing nullptr.
    std::vector<double*> ip, op;
    for (auto& c : in)
        ip.push_back(c.data());
    for (auto& c : out)
        op.push_back(c.data());
    ip.push_back(nullptr);
    op.push_back(nullptr);
    inProcess_ = true;
    if (effect_->processDoubleReplacing != nullptr)
        effect_->processDoubleReplacing(effect_, ip.data(), op.data(), frames);
    inProcess_ = false;
    samplePos_ += frames;
    return out;
}

std::vector<std::vector<float>>
RawHost::processAccumulating(const std::vector<std::vector<float>>& input, int frames,
                             const std::vector<std::vector<float>>* initialOutput)
{
    const size_t ni = (size_t)std::max(0, effect_->numInputs), no = (size_t)std::max(0, effect_->numOutputs);
    std::vector<std::vector<float>> in(ni, std::vector<float>((size_t)frames, 0.0f));
    for (size_t c = 0; c < ni && c < input.size(); ++c)
        std::copy_n(input[c].begin(), std::min(input[c].size(), (size_t)frames), in[c].begin());
    // The accumulating call adds onto its outputs, so they start at zero or at initialOutput, with
    // missing or short channels left at zero.
    std::vector<std::vector<float>> out(no, std::vector<float>((size_t)frames, 0.0f));
    if (initialOutput != nullptr)
        for (size_t c = 0; c < no && c < initialOutput->size(); ++c)
            std::copy_n((*initialOutput)[c].begin(), std::min((*initialOutput)[c].size(), (size_t)frames),
                        out[c].begin());
    auto ip = channelPointers(in, ni, frames);
    auto op = channelPointers(out, no, frames);
    inProcess_ = true;
    if (effect_->process != nullptr)
        effect_->process(effect_, ip.data(), op.data(), frames);
    inProcess_ = false;
    samplePos_ += frames;
    return out;
}

std::vector<std::vector<float>> RawHost::process(const std::vector<std::vector<float>>& input, int frames)
{
    // Replacing only when the plug-in both sets the flag and provides the function; otherwise
    // accumulating, onto zeroed outputs.
    if (hasFlag(effFlagsCanReplacing) && effect_->processReplacing != nullptr)
        return processReplacing(input, frames);
    return processAccumulating(input, frames);
}

std::vector<HostCall> RawHost::calls() const
{
    // Returns a copy under the lock, because the plug-in may call back from other threads while
    // the test reads.
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<HostCall> RawHost::calls(int opcode) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<HostCall> r;
    for (const auto& c : calls_)
        if (c.opcode == opcode)
            r.push_back(c);
    return r;
}

int RawHost::count(int opcode) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return (int)std::count_if(calls_.begin(), calls_.end(),
                              [opcode](const HostCall& c) { return c.opcode == opcode; });
}

std::vector<MidiEvent> RawHost::midiOut() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return midiOut_;
}

void RawHost::clearRecords()
{
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
    midiOut_.clear();
    // The batch counter is reset too, so batch numbers start again at 0.
    midiBatches_ = 0;
}

VstIntPtr RawHost::answer(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    HostCall call;
    // 'n' for a call with no effect, 'k' for this host's effect, 'o' for any other effect.
    call.effectKind = effect == nullptr ? 'n' : effect == effect_ ? 'k' : 'o';
    call.opcode = opcode;
    call.index = index;
    call.value = value;
    call.opt = opt;
    call.duringProcess = inProcess_;
    if (opcode == audioMasterCanDo && ptr != nullptr)
        call.text = static_cast<const char*>(ptr);

    std::optional<VstIntPtr> result;
    // A value from the hook wins over everything below; the hook runs without the lock held.
    if (options_.hook)
        result = options_.hook(opcode, index, value, ptr, opt);

    // With marking on, an unmarked or null effect gets 0 for sample rate, block size, time and
    // latencies; every other opcode falls through to the table below.
    if (!result && options_.answersOnlyMarkedEffects
        && (effect == nullptr || effect->resvd1 != (VstIntPtr)this))
        switch (opcode)
        {
            case audioMasterGetSampleRate:
            case audioMasterGetBlockSize:
            case audioMasterGetTime:
            case audioMasterGetInputLatency:
            case audioMasterGetOutputLatency: result = 0; break;
            default: break;
        }

    if (!result)
    {
        switch (opcode)
        {
            case audioMasterVersion: result = options_.version; break;
            case audioMasterCurrentId: result = options_.currentId; break;
            case audioMasterIdle: result = 0; break;
            case audioMasterWantMidi:
                wantMidi_ = true;
                result = 1;
                break;
            case audioMasterGetTime:
                if (!options_.provideTime)
                {
                    result = 0;
                    break;
                }
                // Example: at 44100 Hz and 120 bpm, samplePos 44100 is one second, so ppqPos is 2
                // quarter notes; the pointer returned is to the member, which the next call
                // overwrites.
                std::memset(&timeInfo_, 0, sizeof timeInfo_);
                timeInfo_.samplePos = (double)samplePos_;
                timeInfo_.sampleRate = options_.sampleRate;
                timeInfo_.tempo = options_.tempo;
                timeInfo_.ppqPos = (double)samplePos_ / options_.sampleRate * options_.tempo / 60.0;
                timeInfo_.timeSigNumerator = 4;
                timeInfo_.timeSigDenominator = 4;
                // kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid
                timeInfo_.flags = (1 << 1) | (1 << 9) | (1 << 10) | (1 << 13);
                result = (VstIntPtr)&timeInfo_;
                break;
            case audioMasterProcessEvents:
            {
                auto* events = static_cast<VstEvents*>(ptr);
                if (events == nullptr)
                {
                    result = 0;
                    break;
                }
                std::lock_guard<std::mutex> lock(mutex_);
                // Every audioMasterProcessEvents call with a list gets the next batch number, even
                // when all its entries are null.
                const int batch = midiBatches_++;
                for (int i = 0; i < events->numEvents; ++i)
                {
                    VstEvent* e = events->events[i];
                    if (e == nullptr)
                        continue;
                    MidiEvent m;
                    m.type = e->type;
                    m.deltaFrames = e->deltaFrames;
                    m.flags = e->flags;
                    m.batch = batch;
                    if (e->type == kVstMidiType)
                    {
                        auto* me = reinterpret_cast<VstMidiEvent*>(e);
                        // Four data bytes are copied, along with the note fields; sysex data is
                        // copied only when the pointer is set and the size is positive.
                        std::copy_n(me->midiData, 4, m.data.begin());
                        m.noteDetails = {me->noteLength, me->noteOffset, me->detune, me->noteOffVelocity};
                    }
                    else if (e->type == kVstSysExType)
                    {
                        auto* se = reinterpret_cast<VstMidiSysexEvent*>(e);
                        if (se->sysexDump != nullptr && se->dumpBytes > 0)
                            m.sysex.assign(se->sysexDump, se->sysexDump + se->dumpBytes);
                    }
                    midiOut_.push_back(std::move(m));
                }
                result = 1;
                break;
            }
            case audioMasterIOChanged: result = options_.ioChangedAnswer; break;
            case audioMasterSizeWindow: result = options_.sizeWindowAnswer; break;
            case audioMasterGetSampleRate: result = (VstIntPtr)options_.sampleRate; break;
            case audioMasterGetBlockSize: result = options_.blockSize; break;
            case audioMasterGetInputLatency:
            case audioMasterGetOutputLatency: result = 0; break;
            // 2 while a process call is running, otherwise 1.
            case audioMasterGetCurrentProcessLevel: result = inProcess_ ? 2 : 1; break;
            case audioMasterGetAutomationState: result = 1; break;
            case audioMasterAutomate:
            case audioMasterBeginEdit:
            case audioMasterEndEdit:
            case audioMasterUpdateDisplay: result = 1; break;
            case audioMasterGetVendorString:
            case audioMasterGetProductString:
                if (ptr != nullptr)
                {
                    const std::string& s =
                        opcode == audioMasterGetVendorString ? options_.vendor : options_.product;
                    // At most 63 characters and a terminator, so no more than 64 bytes are written
                    // into the plug-in's buffer.
                    const size_t n = std::min<size_t>(s.size(), 63);
                    std::memcpy(ptr, s.data(), n);
                    static_cast<char*>(ptr)[n] = 0;
                }
                result = 1;
                break;
            case audioMasterGetVendorVersion: result = options_.vendorVersion; break;
            // Answers 1 only for texts listed in options_.canDo, compared exactly.
            case audioMasterCanDo: result = options_.canDo.count(call.text) > 0 ? 1 : 0; break;
            case audioMasterGetLanguage: result = 1; break; // kVstLangEnglish
            default: result = 0; break;
        }
    }
    // result is set on every path here, as the table's default answers 0.
    call.answer = *result;
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(std::move(call));
    return *result;
}

} // namespace nelvo::test
