// One run of a plug-in in the tests' raw host, as the sweep drives every plug-in: load, optionally
// the editor asked for before the opening, effOpen at the host's rate and block size, a few
// parameter writes, resume, a tone (and a note) through it, suspend, effClose. What the host saw
// is kept as text so that a plain and a wrapped run compare line by line.
#pragma once

#include <string>
#include <vector>

namespace nelvo::bench
{
// How the host answers and what it asks.
struct SweepSetting
{
    // A host that answers the rate, block size, time and latencies only for the AEffect its entry
    // returned (as Ardour does), or one that answers every call alike.
    bool ardourLike = false;
    double sampleRate = 48000.0;
    int blockSize = 512;
    // The host asks for the editor (its size, an idle) before it opens the plug-in.
    bool editorFirst = false;
    // The host answers its rate and block size only from its effOpen on (0 before), as a scanner
    // or a host without its audio set up yet: what a plug-in opened early gets then differs from
    // what it gets at the host's effOpen.
    bool rateFromOpen = false;

    std::string name() const;
};

struct SweepRun
{
    bool loaded = false;
    std::string error;
    // Every output channel, all blocks one after another.
    std::vector<std::vector<float>> output;
    // The plug-in's calls of the host, one a line (opcode, index, value, opt of
    // audioMasterAutomate, asked text, the kind of AEffect passed, the host's answer), with a line
    // that names each phase where it starts; then the events its audioMasterProcessEvents calls
    // carried.
    std::vector<std::string> calls;
    // The answers to the editor's opcodes before effOpen (editorFirst only).
    std::string editorAnswers;
    // What the AEffect shows once resumed: pins, delay, counts, flags (without the editor's flag:
    // the wrapper always has an editor of its own), unique ID.
    std::string fields;
};

// Runs the plug-in at `path` once with this setting.
SweepRun runOnce(const std::string& path, const SweepSetting& setting);

} // namespace nelvo::bench
