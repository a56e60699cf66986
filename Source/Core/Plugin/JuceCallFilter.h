// What JUCE's VST hosting may send the wrapped plug-in: the plug-in receives the host's calls
// only, which the shell hands it itself, and JUCE's own settings and probes stop here.
// - While JUCE creates its instance, JUCE's settings (sample rate, block size, program, pin
//   connections, its second effOpen) stop here, and JUCE's probe for indexed program names is
//   answered yes, so that JUCE never steps through the plug-in's programs. Its questions pass.
// - So does the same probe that JUCE makes after handing over a bank chunk.
// - JUCE's MIDI hand-over with no events (before every block) stops here.
// - Inside a JuceHostingSilenced scope nothing JUCE sends reaches the plug-in (its preparing and
//   releasing: the shell hands the host's own calls to the plug-in itself).
#pragma once

#include "VstInterface.h"

#include <atomic>

class JuceCallFilter
{
public:
    // On this thread, JUCE's hosting reaches the plug-in with nothing.
    struct JuceHostingSilenced
    {
        JuceHostingSilenced();
        ~JuceHostingSilenced();
        JUCE_DECLARE_NON_COPYABLE(JuceHostingSilenced)
    };
    static bool IsJuceHostingSilenced() noexcept;

    // While JUCE creates its instance.
    void SetCreating(bool isCreating) noexcept { creating = isCreating; }

    // Whether JUCE's dispatcher call stops here; `answer` is then JUCE's answer.
    bool StopsHere(juce::int32 opcode, juce::pointer_sized_int value, void* ptr,
                   juce::pointer_sized_int& answer);
    // After a call that reached the plug-in.
    void Passed(juce::int32 opcode, juce::int32 index) noexcept;

private:
    std::atomic<bool> creating{false};
    int opensDuringCreation = 0;
};
