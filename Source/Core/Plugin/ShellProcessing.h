// The shell's audio processing: how a host's block reaches the wrapped plug-in, or, with nothing
// wrapped, how the host's inputs reach its outputs. Everything here runs on the host's audio thread
// except Prepare, and neither allocates, locks, posts nor logs.
//
// Where it differs from JUCE's stock VST 2.4 client wrapper (which hands every block to the
// processor's processBlock):
// - The wrapped plug-in processes the host's own buffers itself, through its own process functions,
//   apart or in place as the host hands them: no JUCE AudioBuffer, no call of the processor's
//   processBlock or processBlockBypassed, and no hold on the processor's callback lock (the
//   processor has nothing to add to a block and nothing to guard).
// - Where the host's buffers cannot go to the plug-in as they are (no buffer or one buffer twice for
//   an output, other channel counts than the plug-in has, a call the plug-in does not take as made),
//   buffers of the shell's own stand in, made before processing (at construction and at each
//   resume, for the block size the host announced): stock JUCE allocates its temporary channels on
//   the audio thread. A longer block that needs them reaches the plug-in in pieces.
// - The host's deprecated accumulating `process` call exists (for a plug-in without
//   effFlagsCanReplacing, as on the plug-in's own AEffect) and adds the plug-in's output to what the
//   host's outputs hold; stock JUCE offers none.
// - A double-precision block reaches only a plug-in with effFlagsCanDoubleReplacing; for any other
//   its outputs are silence.
// - Outputs the host hands beyond those the plug-in writes are silence (the accumulating call
//   leaves them as they are: it adds nothing to them).
// - There is no suspended state of the processor's own (nothing suspends it): stock JUCE clears the
//   outputs of a suspended processor. Blocks before the host's first resume or after a suspend
//   reach the plug-in as from a plain host (stock JUCE resumes on the first block, on the audio
//   thread, and has freed its channel list after a suspend); the shell's buffers are kept from
//   construction to deletion.
// - A block of 0 frames reaches the plug-in as a call of 0 frames; no block of any size loops. A
//   negative count from the host reaches the plug-in as sent where it takes the host's buffers
//   directly, and as 0 frames where the shell's buffers or the shell's own copying are involved
//   (stock JUCE copies with it as a size).
// - Where the block goes through the shell's buffers, an input the host hands no buffer for is
//   silence; where it goes directly, the plug-in gets the host's input pointers as handed.
// - Bypass, MIDI, the process level and the delay are the plug-in's: it hears effSetBypass and
//   effProcessEvents as the host sends them, asks the host for time and process level itself, and
//   sends its MIDI to the host itself (the shell reads no time info, collects no MIDI and calls no
//   bypassed processing while a plug-in is wrapped).
// - With nothing wrapped, the inputs pass to the outputs in the host's order (the later of two
//   outputs in one buffer wins), only for the channels the host hands by the AEffect's counts; a
//   missing output buffer is skipped (stock JUCE copies into temporary channels).
#pragma once

#include "VstInterface.h"
#include "WrappedBlockAdapter.h"

class ShellProcessing
{
public:
    // Not while processing: buffers for blocks of `blockSize` frames and for the channels of both
    // sides (and more: either may change them while processing).
    void Prepare(const Vst2::AEffect& shown, const Vst2::AEffect& plugin, int blockSize);

    // Audio thread: one host block for the wrapped plug-in. `shown` is the AEffect the host sees
    // (its counts are those the host hands), `addsToOutputs` the host's accumulating call.
    template <typename FloatType>
    void ProcessWrapped(Vst2::AEffect& plugin, const Vst2::AEffect& shown, FloatType** inputs,
                        FloatType** outputs, int numSamples, bool addsToOutputs) noexcept;

    // Audio thread: one host block with nothing wrapped. `channelsIn`/`channelsOut` are those the
    // shell's processor has.
    template <typename FloatType>
    static void PassThrough(const Vst2::AEffect& shown, int channelsIn, int channelsOut, FloatType** inputs,
                            FloatType** outputs, int numSamples) noexcept;

private:
    template <typename FloatType>
    static bool processDirectly(Vst2::AEffect& plugin, const Vst2::AEffect& shown, FloatType** inputs,
                                FloatType** outputs, int numSamples, bool addsToOutputs) noexcept;

    template <typename FloatType>
    WrappedBlockAdapter<FloatType>& adapter() noexcept;

    WrappedBlockAdapter<float> floatAdapter;
    WrappedBlockAdapter<double> doubleAdapter;
};
