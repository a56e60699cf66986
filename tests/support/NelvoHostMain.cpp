// nelvo-host: a command-line VST 2.4 host. Loads one plug-in .so through the raw host, processes
// one second of audio at 44100 Hz in blocks of 512 frames (a 440 Hz sine at -6 dBFS on every
// input; synths and MIDI plug-ins also get note 69 on at the start and off after half a
// second), and prints what a host sees. Exits 1 (and says why) when the plug-in does not load.
//
//   nelvo-host [--quiet-programs] [--editor-png <out.png>] <plugin.so>
//
// With --editor-png it then opens the plug-in's editor in a window of the X display, lets it run
// for three seconds and writes the window to out.png.
#include "EditorPicture.h"
#include "RawHost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using nelvo::test::RawHost;

namespace
{
// Each text is asked through canDo in this order and printed with the plug-in's answer.
const char* const kCanDoTexts[] = {
    "sendVstEvents",
    "sendVstMidiEvent",
    "receiveVstEvents",
    "receiveVstMidiEvent",
    "receiveVstTimeInfo",
    "offline",
    "midiProgramNames",
    "bypass",
    "plugAsChannelInsert",
    "plugAsSend",
    "mixDryWet",
    "noRealTime",
    "multipass",
    "metapass",
    "1in1out",
    "1in2out",
    "2in1out",
    "2in2out",
    "2in4out",
    "4in2out",
    "4in4out",
    "4in8out",
    "8in4out",
    "8in8out",
    "MPE",
    "hasCockosExtensions",
    "hasCockosViewAsConfig",
};

// Known bits are named in table order; the bits left over are appended as one hex value. E.g.
// 0x111 gives HasEditor CanReplacing IsSynth, 0x3 gives HasEditor 0x2, and 0 gives none.
std::string flagsText(VstIntPtr flags)
{
    struct F
    {
        int bit;
        const char* name;
    } const names[] = {{1 << 0, "HasEditor"}, {1 << 4, "CanReplacing"},  {1 << 5, "ProgramChunks"},
                       {1 << 8, "IsSynth"},   {1 << 9, "NoSoundInStop"}, {1 << 12, "CanDoubleReplacing"}};
    std::string s;
    VstIntPtr rest = flags;
    for (const auto& f : names)
        if ((flags & f.bit) != 0)
        {
            s += (s.empty() ? "" : " ") + std::string(f.name);
            rest &= ~(VstIntPtr)f.bit;
        }
    if (rest != 0)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)rest);
        s += (s.empty() ? "" : " ") + std::string(buf);
    }
    return s.empty() ? "none" : s;
}

std::string categoryText(VstIntPtr c)
{
    static const char* const names[] = {"Unknown",     "Effect",         "Synth",  "Analysis",
                                        "Mastering",   "Spacializer",    "RoomFx", "SurroundFx",
                                        "Restoration", "OfflineProcess", "Shell",  "Generator"};
    // The category indexes the 12 names; negative or larger answers print ?.
    return c >= 0 && c < 12 ? names[c] : "?";
}
} // namespace

int main(int argc, char** argv)
{
    std::string path, editorPng;
    for (int i = 1; i < argc; ++i)
    {
        // --editor-png takes the next argument only when there is one; any other argument becomes
        // the path, a later one replacing an earlier.
        if (std::strcmp(argv[i], "--editor-png") == 0 && i + 1 < argc)
        {
            editorPng = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
        {
            std::printf("usage: %s [--editor-png <out.png>] <plugin.so>\n", argv[0]);
            return 0;
        }
        path = argv[i];
    }
    if (path.empty())
    {
        std::fprintf(stderr, "usage: %s <plugin.so>\n", argv[0]);
        // Exit code 2 for a missing path, apart from 1 for a plug-in that does not load.
        return 2;
    }

    RawHost host;
    std::string error;
    std::printf("plug-in file: %s\n", path.c_str());
    if (!host.load(path, &error))
    {
        std::printf("load: FAILED: %s\n", error.c_str());
        // stdout is flushed before the stderr line so the two keep this order when both go to one
        // place.
        std::fflush(stdout);
        std::fprintf(stderr, "nelvo-host: %s does not load: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    AEffect* e = host.effect();
    host.start();

    std::printf("load: ok (entry %s)\n", host.entryName().c_str());
    std::printf("effect name: %s\n", host.getString(effGetEffectName).c_str());
    std::printf("vendor: %s\n", host.getString(effGetVendorString).c_str());
    std::printf("product: %s\n", host.getString(effGetProductString).c_str());
    std::printf("unique ID: %d (0x%08X, '%s')\n", e->uniqueID, (unsigned)e->uniqueID,
                nelvo::test::fourCharText(e->uniqueID).c_str());
    std::printf("version: %d\n", e->version);
    std::printf("vendor version: %lld\n", (long long)host.dispatch(effGetVendorVersion));
    std::printf("VST version: %lld\n", (long long)host.dispatch(effGetVstVersion));
    const VstIntPtr category = host.dispatch(effGetPlugCategory);
    std::printf("category: %lld (%s)\n", (long long)category, categoryText(category).c_str());
    std::printf("inputs: %d\noutputs: %d\n", e->numInputs, e->numOutputs);
    std::printf("flags: 0x%llx (%s)\n", (unsigned long long)e->flags, flagsText(e->flags).c_str());
    std::printf("latency (initialDelay): %d\n", e->initialDelay);
    std::printf("tail size: %lld\n", (long long)host.dispatch(effGetTailSize));
    std::printf("user pointer: %s\n", e->user == nullptr ? "null" : "set");

    std::printf("programs: %d (current %d)\n", e->numPrograms, host.getProgram());
    for (int p = 0; p < e->numPrograms; ++p)
    {
        std::string name = host.programNameIndexed(p);
        std::printf("  program %d: %s\n", p, name.c_str());
    }
    std::printf("current program name: %s\n", host.programName().c_str());

    std::printf("parameters: %d\n", e->numParams);
    for (int j = 0; j < e->numParams; ++j)
    {
        std::string name = host.paramName(j), display = host.paramDisplay(j), label = host.paramLabel(j);
        std::printf("  parameter %d: %s = %s%s%s (%.6f)\n", j, name.c_str(), display.c_str(),
                    label.empty() ? "" : " ", label.c_str(), (double)host.getParameter(j));
    }

    std::printf("canDo:\n");
    for (const char* text : kCanDoTexts)
        std::printf("  %s: %lld\n", text, (long long)host.canDo(text));

    // The editor's size is asked only when DISPLAY is set; with the editor flag but no DISPLAY the
    // answer is yes without a size.
    if ((e->flags & effFlagsHasEditor) != 0 && std::getenv("DISPLAY") == nullptr)
        std::printf("editor: yes (size not asked: no DISPLAY)\n");
    else if ((e->flags & effFlagsHasEditor) != 0)
    {
        ERect* rect = nullptr;
        // A size counts only when the dispatch answers nonzero and fills rect.
        if (host.dispatch(effEditGetRect, 0, 0, &rect) != 0 && rect != nullptr)
            std::printf("editor: %d x %d\n", rect->right - rect->left, rect->bottom - rect->top);
        else
            std::printf("editor: yes (no size before opening)\n");
    }
    else
        std::printf("editor: none\n");

    if ((e->flags & effFlagsProgramChunks) != 0)
    {
        // The bank chunk is asked before the program chunk; only their byte counts are printed.
        VstIntPtr bankAnswer = 0, programAnswer = 0;
        auto bank = host.getChunk(false, &bankAnswer);
        auto program = host.getChunk(true, &programAnswer);
        std::printf("state: chunks; bank chunk %zu bytes, program chunk %zu bytes\n", bank.size(),
                    program.size());
    }
    else
        std::printf("state: parameters (%d programs x %d parameters)\n", e->numPrograms, e->numParams);

    // One second of audio.
    const double rate = 44100.0;
    // 44100 frames in blocks of 512 make 86 full blocks and a last one of 68 frames.
    const int block = 512, total = 44100;
    // Notes go to synths and to plug-ins answering a positive canDo for receiving MIDI or events.
    const bool sendNotes = (e->flags & effFlagsIsSynth) != 0 || host.canDo("receiveVstMidiEvent") > 0
                           || host.canDo("receiveVstEvents") > 0;
    double sumSquares[2] = {0.0, 0.0};
    long long frames = 0;
    bool noteOff = false;
    bool finite = true;
    for (int done = 0; done < total; done += block)
    {
        const int n = std::min(block, total - done);
        // One buffer per input channel, none when numInputs is zero or negative; every channel
        // gets the same sine of amplitude 0.5, about -6.02 dBFS, its phase continuing across
        // blocks through done + i.
        std::vector<std::vector<float>> input((size_t)std::max(0, e->numInputs),
                                              std::vector<float>((size_t)n));
        for (auto& ch : input)
            for (int i = 0; i < n; ++i)
                ch[(size_t)i] = (float)(0.5 * std::sin(2.0 * M_PI * 440.0 * (done + i) / rate));
        // Note on, status 0x90, note 69, velocity 100, at frame 0 of the first block.
        if (sendNotes && done == 0)
            host.sendMidi({{0, {0x90, 69, 100}}});
        if (sendNotes && !noteOff && done + n >= total / 2)
        {
            // The offset puts note off at frame 22050 within its block: the block starting at
            // 22016 (43 x 512) gets offset 34.
            host.sendMidi({{std::max(0, total / 2 - done), {0x80, 69, 0}}});
            noteOff = true;
        }
        auto out = host.process(input, n);
        for (size_t c = 0; c < out.size(); ++c)
            for (float v : out[c])
            {
                // One non-finite sample anywhere marks the whole run, reported after the RMS.
                if (!std::isfinite(v))
                    finite = false;
                // Channel 0 sums into the first slot and every later channel into the second.
                sumSquares[std::min<size_t>(c, 1)] += (double)v * v;
            }
        frames += n;
    }
    std::printf("processed: %lld frames at %.0f Hz, blocks of %d (%s)\n", frames, rate, block,
                (e->flags & effFlagsCanReplacing) != 0 ? "processReplacing" : "process");
    // Clamps the channel count to 1 or 2 so the divisor is never zero; with no outputs both sums
    // stay 0 and RMS is 0.
    const int outs = std::max(1, std::min(2, e->numOutputs));
    double rms = 0.0;
    for (int c = 0; c < outs; ++c)
        rms += sumSquares[c];
    // E.g. a stereo output equal to the input sine averages 0.125 per squared sample, giving RMS
    // 0.3536, about -9.03 dBFS.
    rms = std::sqrt(rms / (double)(frames * outs));
    // A zero RMS prints -inf dBFS instead of taking log10 of 0.
    std::printf("output RMS: %.6f (%.2f dBFS)%s\n", rms, rms > 0 ? 20.0 * std::log10(rms) : -INFINITY,
                finite ? "" : " NON-FINITE SAMPLES");
    std::printf("MIDI events sent by the plug-in: %zu\n", host.midiOut().size());
    // The total of host calls recorded by RawHost, then the counts for four opcodes.
    std::printf("host calls by the plug-in: %zu (IOChanged %d, Automate %d, GetTime %d, WantMidi %d)\n",
                host.calls().size(), host.count(audioMasterIOChanged), host.count(audioMasterAutomate),
                host.count(audioMasterGetTime), host.count(audioMasterWantMidi));
    if (!editorPng.empty())
    {
        int width = 0, height = 0;
        std::string pictureError;
        // The editor gets 3000 ms before its window is written; on failure pictureError says why.
        if (nelvo::test::SaveEditorPicture(host, editorPng, 3000, width, height, pictureError))
            std::printf("editor picture: %s (%d x %d)\n", editorPng.c_str(), width, height);
        else
            std::printf("editor picture: none (%s)\n", pictureError.c_str());
    }
    host.unload();
    std::printf("unload: ok\n");
    return 0;
}
