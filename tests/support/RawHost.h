// A raw VST 2.4 host for tests: dlopen, VSTPluginMain (or main), the AEffect's dispatcher,
// parameters and process callbacks, exactly at opcode level, and a host callback that records
// everything the plug-in asked of the host.
//
//   nelvo::test::RawHost host;                 // options: host.options() before load()
//   std::string error;
//   ASSERT_TRUE (host.load (path, &error)) << error;
//   host.start();                              // effOpen, rate, block size, effMainsChanged 1
//   host.getString (effGetEffectName);
//   auto out = host.processReplacing (input, 512);
//   host.calls (audioMasterIOChanged) ...
//
// The destructor suspends (when started) and closes the plug-in (effClose), then dlcloses.
// Several RawHost objects may live at once, each with its own plug-in.
#pragma once

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace nelvo::test
{

// One call of the plug-in to the host callback.
struct HostCall
{
    int opcode = 0;
    int index = 0;
    VstIntPtr value = 0;
    float opt = 0.0f;
    std::string text;     // audioMasterCanDo: the asked text
    VstIntPtr answer = 0; // what the host answered
    bool duringProcess = false;
    // The AEffect the plug-in passed: 'n' none, 'k' the one its entry returned to this host, 'o'
    // another (its own before its entry has returned, or anything else).
    char effectKind = 'n';
};

// One event the plug-in sent through audioMasterProcessEvents.
struct MidiEvent
{
    int type = kVstMidiType; // kVstMidiType or kVstSysExType
    int deltaFrames = 0;
    int flags = 0;
    std::array<uint8_t, 4> data{}; // MIDI bytes (kVstMidiType)
    // The rest of a kVstMidiType event: note length and offset, detune, note-off velocity.
    std::array<int, 4> noteDetails{};
    std::vector<uint8_t> sysex;    // sysex bytes (kVstSysExType)
    int batch = 0;                 // which audioMasterProcessEvents call brought it (0, 1, ...)
};

// A MIDI event the test sends to the plug-in with effProcessEvents.
struct MidiIn
{
    int deltaFrames = 0;
    std::array<uint8_t, 3> data{};
};

class RawHost
{
public:
    struct Options
    {
        VstIntPtr version = 2400;    // audioMasterVersion's answer (0 makes SDK plug-ins refuse)
        VstIntPtr currentId = 0;     // audioMasterCurrentId
        double sampleRate = 44100.0; // audioMasterGetSampleRate, effSetSampleRate in start()
        int blockSize = 512;         // audioMasterGetBlockSize, effSetBlockSize in start()
        bool provideTime = true;     // audioMasterGetTime gives a VstTimeInfo (else 0)
        double tempo = 120.0;
        VstIntPtr ioChangedAnswer = 1;  // audioMasterIOChanged's answer
        VstIntPtr sizeWindowAnswer = 1; // audioMasterSizeWindow's answer
        std::string vendor = "Nelvo Test";
        std::string product = "nelvo rawhost";
        VstIntPtr vendorVersion = 1;
        // audioMasterCanDo: texts answered 1; any other text answers 0.
        std::set<std::string> canDo{"sendVstEvents",    "sendVstMidiEvent",    "sendVstTimeInfo",
                                    "receiveVstEvents", "receiveVstMidiEvent", "sizeWindow",
                                    "supplyIdle",       "startStopProcess"};
        // As Ardour (and other hosts that find their plug-in through the AEffect): the host marks
        // the AEffect when the entry returns it (its first reserved word, Ardour's ptr1), and
        // answers the sample rate, block size, time and latencies only for an AEffect so marked:
        // 0 for none or any other.
        bool answersOnlyMarkedEffects = false;
        // Called first for every host callback; when it returns a value, that is the answer.
        std::function<std::optional<VstIntPtr>(int opcode, int index, VstIntPtr value, void* ptr, float opt)>
            hook;
    };

    RawHost();
    explicit RawHost(Options options);
    ~RawHost();
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    Options& options() { return options_; }

    // dlopen (RTLD_NOW | RTLD_LOCAL), find VSTPluginMain (else main), call it, check the magic.
    // On failure returns false and says why in *error; nothing stays loaded.
    bool load(const std::string& path, std::string* error = nullptr);
    bool loaded() const { return effect_ != nullptr; }
    AEffect* effect() const { return effect_; }
    const std::string& path() const { return path_; }
    // The entry point used: "VSTPluginMain" or "main".
    const std::string& entryName() const { return entryName_; }

    // effOpen, effSetSampleRate, effSetBlockSize, effMainsChanged (1) and effStartProcess.
    void start();
    // effStopProcess, effMainsChanged (0) (when started).
    void stop();
    // stop(), effClose, dlclose. Called by the destructor.
    void unload();

    VstIntPtr dispatch(int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    // Calls an opcode whose answer is a text in ptr (a zeroed buffer of bufferSize bytes, with
    // 16 guard bytes after it that must stay untouched: a plug-in that writes past bufferSize
    // makes overflowed() true).
    std::string getString(int opcode, int index = 0, size_t bufferSize = 256);
    bool overflowed() const { return overflowed_; }
    VstIntPtr canDo(const std::string& text);

    int numPrograms() const { return effect_->numPrograms; }
    int numParams() const { return effect_->numParams; }
    int numInputs() const { return effect_->numInputs; }
    int numOutputs() const { return effect_->numOutputs; }
    VstIntPtr flags() const { return effect_->flags; }
    bool hasFlag(int flag) const { return (effect_->flags & flag) != 0; }

    void setProgram(int program) { dispatch(effSetProgram, 0, program); }
    int getProgram() { return (int)dispatch(effGetProgram); }
    std::string programName() { return getString(effGetProgramName, 0, 256); }
    std::string programNameIndexed(int index) { return getString(effGetProgramNameIndexed, index, 256); }
    std::string paramName(int index) { return getString(effGetParamName, index, 256); }
    std::string paramLabel(int index) { return getString(effGetParamLabel, index, 256); }
    std::string paramDisplay(int index) { return getString(effGetParamDisplay, index, 256); }
    void setParameter(int index, float value);
    float getParameter(int index);

    // effGetChunk (index 0 bank, 1 program); empty when the plug-in gives none. *answer gets
    // the dispatcher's answer.
    std::vector<uint8_t> getChunk(bool isPreset, VstIntPtr* answer = nullptr);
    VstIntPtr setChunk(const std::vector<uint8_t>& data, bool isPreset);

    // effProcessEvents with these MIDI events (VstMidiEvent each).
    VstIntPtr sendMidi(const std::vector<MidiIn>& events);

    // Process one block. `input` has numInputs channels (missing channels are silence); the
    // answer has numOutputs channels of `frames` samples. processReplacing / processDouble fill
    // the output buffers with a sentinel first; processAccumulating starts from zeros (or from
    // `initialOutput` when given).
    std::vector<std::vector<float>> processReplacing(const std::vector<std::vector<float>>& input,
                                                     int frames);
    std::vector<std::vector<double>> processDoubleReplacing(const std::vector<std::vector<double>>& input,
                                                            int frames);
    std::vector<std::vector<float>>
    processAccumulating(const std::vector<std::vector<float>>& input, int frames,
                        const std::vector<std::vector<float>>* initialOutput = nullptr);
    // processReplacing when the flags have effFlagsCanReplacing, else the accumulating process
    // over zeroed outputs.
    std::vector<std::vector<float>> process(const std::vector<std::vector<float>>& input, int frames);

    // What the plug-in asked of the host.
    std::vector<HostCall> calls() const;
    std::vector<HostCall> calls(int opcode) const;
    int count(int opcode) const;
    std::vector<MidiEvent> midiOut() const;
    void clearRecords();
    bool wantsMidi() const { return wantMidi_; }
    int64_t samplePosition() const { return samplePos_; }

    // The host callback given to this host's plug-in: each live host has its own, so that every
    // call reaches the host that loaded the plug-in, with any AEffect or none, on any thread.
    audioMasterCallback callback() const;
    // What this host answers to a call of its plug-in.
    VstIntPtr answer(AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);

private:
    std::vector<float*> channelPointers(std::vector<std::vector<float>>& buffers, size_t count, int frames);

    Options options_;
    void* library_ = nullptr;
    AEffect* effect_ = nullptr;
    std::string path_;
    std::string entryName_;
    bool started_ = false;
    bool overflowed_ = false;
    std::atomic<bool> inProcess_{false};
    std::atomic<bool> wantMidi_{false};
    int64_t samplePos_ = 0;
    VstTimeInfo timeInfo_{};
    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
    std::vector<MidiEvent> midiOut_;
    int midiBatches_ = 0;
    int slot_ = -1;
};

// "ABCD" for a four-character code such as a unique ID (non-printable bytes as '.').
std::string fourCharText(int32_t id);

} // namespace nelvo::test
