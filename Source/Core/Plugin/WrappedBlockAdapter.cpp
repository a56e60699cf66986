#include "WrappedBlockAdapter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace juce;

template <typename FloatType>
void WrappedBlockAdapter<FloatType>::Prepare(int maxChannels, int framesPerPiece)
{
    channels = std::max(0, maxChannels);
    frames = std::max(1, framesPerPiece);
    scratch.assign((size_t)channels * (size_t)frames, FloatType(0));
    silence.assign((size_t)frames, FloatType(0));
    ins.assign((size_t)channels, nullptr);
    outs.assign((size_t)channels, nullptr);
    copyTo.assign((size_t)channels, nullptr);
}

namespace
{
// Whether the plug-in writes an output into the host's buffer itself: where the buffer is this
// output's alone, or where both the host and the plug-in accumulate (one buffer twice gets both,
// as without the wrapper).
bool directOutput(bool handedBefore, bool pluginAccumulates, bool addToOutputs)
{
    return addToOutputs ? pluginAccumulates : !handedBefore && !pluginAccumulates;
}
} // namespace

template <typename FloatType>
void WrappedBlockAdapter<FloatType>::Process(Vst2::AEffect& plugin, FloatType** inputs, int handedInputs,
                                             FloatType** outputs, int handedOutputs, int numSamples,
                                             bool addToOutputs) noexcept
{
    if (outputs == nullptr)
        handedOutputs = 0;
    if (inputs == nullptr)
        handedInputs = 0;
    numSamples = std::max(0, numSamples);

    const int numIns = plugin.numInputs, numOuts = plugin.numOutputs;
    bool accumulates = false;
    bool canProcess = numIns >= 0 && numOuts >= 0 && numIns <= channels && numOuts <= channels;

    if constexpr (std::is_same_v<FloatType, double>)
        canProcess = canProcess && (plugin.flags & Vst2::effFlagsCanDoubleReplacing) != 0;
    else
        accumulates = (plugin.flags & Vst2::effFlagsCanReplacing) == 0;

    // A block the plug-in can take without a buffer of the adapter's (every input handed, every
    // output written where the host has it) goes in one call, whatever its length; otherwise in
    // pieces no longer than the buffers, each at least one frame, so every call makes progress. A
    // block of 0 frames is one call of 0 frames, as without the wrapper.
    bool needsOwnBuffers = false;
    for (int i = 0; canProcess && i < numIns; ++i)
        needsOwnBuffers = needsOwnBuffers || i >= handedInputs || inputs[i] == nullptr;
    for (int i = 0; canProcess && i < numOuts; ++i)
    {
        FloatType* dest = i < handedOutputs ? outputs[i] : nullptr;
        bool handedBefore = false;
        for (int j = 0; dest != nullptr && j < i; ++j)
            handedBefore = handedBefore || outputs[j] == dest;
        needsOwnBuffers =
            needsOwnBuffers || dest == nullptr || !directOutput(handedBefore, accumulates, addToOutputs);
    }
    if (needsOwnBuffers && frames < 1)
        canProcess = false;
    const int pieceLimit = needsOwnBuffers ? frames : std::max(1, numSamples);

    for (int done = 0; canProcess;)
    {
        const int piece = std::min(pieceLimit, numSamples - done);

        for (int i = 0; i < numIns; ++i)
            ins[(size_t)i] = i < handedInputs && inputs[i] != nullptr ? inputs[i] + done : silence.data();

        for (int i = 0; i < numOuts; ++i)
        {
            FloatType* dest = i < handedOutputs ? outputs[i] : nullptr;
            bool handedBefore = false;

            for (int j = 0; dest != nullptr && j < i; ++j)
                handedBefore = handedBefore || outputs[j] == dest;

            // Directly into the host's buffer, or into the adapter's, which starts from silence
            // (the accumulating call adds to it), and then copied to the host's (the later of two outputs in one buffer
            // wins, as without the wrapper) or added to it.
            if (dest != nullptr && directOutput(handedBefore, accumulates, addToOutputs))
            {
                outs[(size_t)i] = dest + done;
                copyTo[(size_t)i] = nullptr;
            }
            else
            {
                auto* own = scratch.data() + (size_t)i * (size_t)frames;
                FloatVectorOperations::clear(own, piece);
                outs[(size_t)i] = own;
                copyTo[(size_t)i] = dest != nullptr ? dest + done : nullptr;
            }
        }

        if constexpr (std::is_same_v<FloatType, double>)
            plugin.processDoubleReplacing(&plugin, ins.data(), outs.data(), piece);
        else if (accumulates)
            plugin.process(&plugin, ins.data(), outs.data(), piece);
        else
            plugin.processReplacing(&plugin, ins.data(), outs.data(), piece);

        for (int i = 0; i < numOuts; ++i)
            if (auto* dest = copyTo[(size_t)i])
            {
                if (addToOutputs)
                    FloatVectorOperations::add(dest, outs[(size_t)i], piece);
                else
                    std::memcpy(dest, outs[(size_t)i], (size_t)piece * sizeof(FloatType));
            }

        done += piece;
        if (done >= numSamples)
            break;
    }

    // Outputs the plug-in does not write: silence, as from a plug-in that has none for them. After
    // processing: the host may have handed such an output's buffer as an input too.
    for (int i = canProcess ? std::max(0, numOuts) : 0; !addToOutputs && i < handedOutputs; ++i)
        if (outputs[i] != nullptr)
            FloatVectorOperations::clear(outputs[i], numSamples);
}

template class WrappedBlockAdapter<float>;
template class WrappedBlockAdapter<double>;
