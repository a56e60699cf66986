#include "JuceCallFilter.h"

#include <utility>

using namespace juce;

namespace
{
thread_local int tJuceHostingSilencedDepth = 0;
// The filter whose plug-in took a bank chunk from JUCE in the last call on this thread.
thread_local JuceCallFilter* tBankChunkTaken = nullptr;
} // namespace

JuceCallFilter::JuceHostingSilenced::JuceHostingSilenced()
{
    ++tJuceHostingSilencedDepth;
}

JuceCallFilter::JuceHostingSilenced::~JuceHostingSilenced()
{
    --tJuceHostingSilencedDepth;
}

bool JuceCallFilter::IsJuceHostingSilenced() noexcept
{
    return tJuceHostingSilencedDepth > 0;
}

bool JuceCallFilter::StopsHere(int32 opcode, pointer_sized_int value, void* ptr, pointer_sized_int& answer)
{
    answer = 0;

    // JUCE hands MIDI on before every block, also when the host sent none. On the audio thread:
    // decided before any thread-local state is touched (its first use on a thread allocates).
    if (opcode == Vst2::effProcessEvents)
        return ptr == nullptr || static_cast<Vst2::VstEvents*>(ptr)->numEvents <= 0;

    // Right after a bank chunk JUCE probes for indexed names too, and would step through the
    // programs to read their names: answered yes. Only its very next call can be the probe.
    if (std::exchange(tBankChunkTaken, nullptr) == this && opcode == Vst2::effGetProgramNameIndexed
        && value == -1)
    {
        answer = 1;
        return true;
    }

    // A question of JUCE's own that no host asks.
    if (opcode == Vst2::effIdentify)
        return true;

    if (tJuceHostingSilencedDepth > 0)
        return opcode != Vst2::effClose;

    if (!creating)
        return false;

    switch (opcode)
    {
        case Vst2::effOpen: return opensDuringCreation++ > 0;
        case Vst2::effSetSampleRate:
        case Vst2::effSetBlockSize:
        case Vst2::effSetProgram:
        case Vst2::effConnectInput:
        case Vst2::effConnectOutput:
        case Vst2::effMainsChanged:
        case Vst2::effSetSpeakerArrangement:
        case Vst2::effSetProcessPrecision:
        case Vst2::effStartProcess:
        case Vst2::effStopProcess: return true;
        case Vst2::effGetProgramNameIndexed:
            // JUCE's probe (value -1) for indexed names: answered yes, so that it does not step
            // through the programs to read their names.
            if (value == -1)
            {
                answer = 1;
                return true;
            }
            return false;
        default: return false;
    }
}

void JuceCallFilter::Passed(int32 opcode, int32 index) noexcept
{
    if (opcode == Vst2::effSetChunk && index == 0)
        tBankChunkTaken = this;
}
