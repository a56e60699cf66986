/*
 * Drives one plug-in file through a whole life in a RawHost and records what it did, for
 * SweepCompare. runOnce loads the file and, if the setting asks, calls the editor first. It then
 * opens and configures the plug-in, resumes it, and processes a gated tone with two MIDI notes.
 * Last it suspends and unloads it. After each phase, takeCalls moves the host calls heard since
 * the shared cursor into the record, under a "-- phase" line. callLine masks the parts of a call
 * that change from run to run, so identical behaviour gives identical text.
 */
#include "SweepRun.h"

#include "RawHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace nelvo::bench
{
namespace
{
using nelvo::test::RawHost;

// At least 16384 frames and 8 blocks, in whole blocks.
int framesFor(int blockSize)
{
    // For a block size of 512 this gives 32 blocks, 16384 frames. For 4096 it gives the minimum of
    // 8 blocks, 32768 frames. For 64 it gives 256 blocks.
    const int blocks = std::max(8, (16384 + blockSize - 1) / blockSize);
    return blocks * blockSize;
}

// A tone on every input for the first half of the run, then silence: a tail stays in the output.
std::vector<std::vector<float>> inputBlock(int channels, int block, int blockSize, int totalFrames)
{
    std::vector<std::vector<float>> in((size_t)channels, std::vector<float>((size_t)blockSize));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            // k is the frame index across the whole run, so the sine stays continuous over block
            // edges. With 16384 frames the tone fills frames 0 to 8191. Each channel gets a
            // frequency multiple of c + 1, so the channels differ.
            const long k = (long)block * blockSize + i;
            const float gate = k < totalFrames / 2 ? 1.0f : 0.0f;
            in[(size_t)c][(size_t)i] = gate * 0.4f * std::sin((float)k * 0.021f * (float)(c + 1));
        }
    return in;
}

std::string callLine(const nelvo::test::HostCall& c)
{
    // Only audioMasterAutomate carries a value in opt; elsewhere plug-ins leave in it whatever
    // their register held, which differs with what ran before the call.
    char opt[32] = "-";
    if (c.opcode == audioMasterAutomate)
        std::snprintf(opt, sizeof opt, "%g", (double)c.opt);
    // The time info is the host's own memory: only whether it was given compares.
    const std::string answer =
        c.opcode == audioMasterGetTime ? (c.answer != 0 ? "time" : "0") : std::to_string((long long)c.answer);
    // Format: opcode, index, value, opt, quoted text and effect kind, then the answer after "->".
    return std::to_string(c.opcode) + " " + std::to_string(c.index) + " " + std::to_string((long long)c.value) + " "
           + opt + " '" + c.text + "' " + c.effectKind + " -> " + answer;
}

std::string midiLine(const nelvo::test::MidiEvent& m)
{
    // The event line joins the data, noteDetails and sysex bytes one after the other.
    std::string line = "event " + std::to_string(m.batch) + " type " + std::to_string(m.type) + " at "
                       + std::to_string(m.deltaFrames) + " flags " + std::to_string(m.flags) + " bytes";
    for (const auto b : m.data)
        line += " " + std::to_string(b);
    for (const auto d : m.noteDetails)
        line += " " + std::to_string(d);
    for (const auto b : m.sysex)
        line += " " + std::to_string(b);
    return line;
}

// The calls the host heard since `from`, after a line that names the phase.
void takeCalls(const RawHost& host, size_t& from, const char* phase, std::vector<std::string>& lines)
{
    const auto calls = host.calls();
    lines.push_back(std::string("-- ") + phase);
    for (size_t i = from; i < calls.size(); ++i)
        lines.push_back(callLine(calls[i]));
    // Moving the cursor to the current end puts each call in exactly one phase. The phase line is
    // written even when no calls came.
    from = calls.size();
}

// At most the first four parameters get set, to 0.3, 0.35, 0.4 and 0.45.
constexpr int kWrittenParameters = 4;
} // namespace

std::string SweepSetting::name() const
{
    char text[96];
    // Examples: "ardour 48000/512", or "alike 48000/512 editor-first rate-from-open".
    std::snprintf(text, sizeof text, "%s %g/%d%s%s", ardourLike ? "ardour" : "alike", sampleRate, blockSize,
                  editorFirst ? " editor-first" : "", rateFromOpen ? " rate-from-open" : "");
    return text;
}

SweepRun runOnce(const std::string& path, const SweepSetting& setting)
{
    SweepRun run;
    RawHost host;
    host.options().sampleRate = setting.sampleRate;
    host.options().blockSize = setting.blockSize;
    host.options().answersOnlyMarkedEffects = setting.ardourLike;
    bool opened = false;
    // Until opened is set, queries for the rate and the block size get 0. The hook returns nothing
    // for every other call, leaving the answer to the host.
    if (setting.rateFromOpen)
        host.options().hook = [&opened](int opcode, int, VstIntPtr, void*, float) -> std::optional<VstIntPtr>
        {
            if (!opened && (opcode == audioMasterGetSampleRate || opcode == audioMasterGetBlockSize))
                return 0;
            return std::nullopt;
        };
    size_t seen = 0;
    // On failure, loaded stays false, error explains why, and the call record is empty.
    if (!host.load(path, &run.error))
        return run;
    run.loaded = true;
    takeCalls(host, seen, "entry", run.calls);

    if (setting.editorFirst)
    {
        ERect* rect = nullptr;
        // Hosts read only whether the answer is 0 (some plug-ins answer the rectangle's address).
        run.editorAnswers = std::string("getRect ") + (host.dispatch(effEditGetRect, 0, 0, &rect) != 0 ? "non-zero" : "0");
        if (rect != nullptr)
            run.editorAnswers += " [" + std::to_string(rect->top) + " " + std::to_string(rect->left) + " "
                                 + std::to_string(rect->bottom) + " " + std::to_string(rect->right) + "]";
        run.editorAnswers += " idle " + std::to_string((long long)host.dispatch(effEditIdle));
        takeCalls(host, seen, "editor", run.calls);
    }

    // Set before effOpen, so calls made during effOpen already get the real rate and block size.
    opened = true;
    host.dispatch(effOpen);
    host.dispatch(effSetSampleRate, 0, 0, nullptr, (float)setting.sampleRate);
    host.dispatch(effSetBlockSize, 0, setting.blockSize);
    for (int p = 0; p < std::min(kWrittenParameters, host.numParams()); ++p)
        host.setParameter(p, 0.3f + 0.05f * (float)p);
    takeCalls(host, seen, "open", run.calls);

    host.dispatch(effMainsChanged, 0, 1);
    host.dispatch(effStartProcess);
    takeCalls(host, seen, "resume", run.calls);
    const auto* e = host.effect();
    // The editor flag is masked out, so the fields comparison ignores it.
    run.fields = "in " + std::to_string(e->numInputs) + " out " + std::to_string(e->numOutputs) + " delay "
                 + std::to_string(e->initialDelay) + " params " + std::to_string(e->numParams) + " programs "
                 + std::to_string(e->numPrograms) + " flags " + std::to_string(e->flags & ~effFlagsHasEditor)
                 + " id " + nelvo::test::fourCharText(e->uniqueID) + " version " + std::to_string(e->version);

    const int total = framesFor(setting.blockSize);
    for (int b = 0; b < total / setting.blockSize; ++b)
    {
        if (b == 0)
            host.sendMidi({{0, {0x90, 60, 100}}, {setting.blockSize / 2, {0x90, 67, 90}}});
        const auto out =
            host.process(inputBlock(host.numInputs(), b, setting.blockSize, total), setting.blockSize);
        // Grows to the largest channel count any block returned; each channel's blocks are
        // appended in order.
        run.output.resize(std::max(run.output.size(), out.size()));
        for (size_t c = 0; c < out.size(); ++c)
            run.output[c].insert(run.output[c].end(), out[c].begin(), out[c].end());
    }
    takeCalls(host, seen, "process", run.calls);
    // What the plug-in's audioMasterProcessEvents calls carried.
    run.calls.push_back("-- events sent");
    for (const auto& m : host.midiOut())
        run.calls.push_back(midiLine(m));

    host.dispatch(effStopProcess);
    host.dispatch(effMainsChanged, 0, 0);
    takeCalls(host, seen, "suspend", run.calls);
    host.unload();
    // Calls made while unloading land in their own "close" phase.
    takeCalls(host, seen, "close", run.calls);
    return run;
}

} // namespace nelvo::bench
