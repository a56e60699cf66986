#include "ShellProcessing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace juce;

namespace
{
// The shell's own buffers: at least this many channels each way, at most this many frames a piece.
constexpr int minAdaptedChannels = 8;
constexpr int maxAdaptedFrames = 1 << 16;
} // namespace

void ShellProcessing::Prepare(const Vst2::AEffect& shown, const Vst2::AEffect& plugin, int blockSize)
{
    const int channels = std::max({minAdaptedChannels, (int)shown.numInputs, (int)shown.numOutputs,
                                   (int)plugin.numInputs, (int)plugin.numOutputs});
    const int frames = jlimit(1, maxAdaptedFrames, blockSize);
    floatAdapter.Prepare(channels, frames);
    doubleAdapter.Prepare(channels, frames);
}

template <>
WrappedBlockAdapter<float>& ShellProcessing::adapter<float>() noexcept
{
    return floatAdapter;
}

template <>
WrappedBlockAdapter<double>& ShellProcessing::adapter<double>() noexcept
{
    return doubleAdapter;
}

template <typename FloatType>
void ShellProcessing::ProcessWrapped(Vst2::AEffect& plugin, const Vst2::AEffect& shown, FloatType** inputs,
                                     FloatType** outputs, int numSamples, bool addsToOutputs) noexcept
{
    if (processDirectly(plugin, shown, inputs, outputs, numSamples, addsToOutputs))
        return;

    const int handedOutputs = outputs != nullptr ? (int)shown.numOutputs : 0;
    adapter<FloatType>().Process(plugin, inputs, (int)shown.numInputs, outputs, handedOutputs, numSamples,
                                 addsToOutputs);
}

template <typename FloatType>
bool ShellProcessing::processDirectly(Vst2::AEffect& plugin, const Vst2::AEffect& shown, FloatType** inputs,
                                      FloatType** outputs, int numSamples, bool addsToOutputs) noexcept
{
    // While the plug-in has the channels the host hands, it processes the host's own buffers as
    // handed, apart or in place, with nothing in between. No buffer of the shell's is used, so this
    // holds for channels the host set while the plug-in was resumed too, as without the wrapper.
    if (plugin.numInputs != shown.numInputs || plugin.numOutputs != shown.numOutputs)
        return false;

    for (int i = 0; i < plugin.numOutputs; ++i)
        if (outputs == nullptr || outputs[i] == nullptr)
            return false;

    if constexpr (std::is_same_v<FloatType, double>)
    {
        if ((plugin.flags & Vst2::effFlagsCanDoubleReplacing) == 0)
            return false;
        plugin.processDoubleReplacing(&plugin, inputs, outputs, numSamples);
    }
    else
    {
        // The host's call as made. Otherwise a plug-in that only accumulates gets the adapter's
        // buffers, which start from silence, and one that replaces adds through them.
        const bool accumulates = (plugin.flags & Vst2::effFlagsCanReplacing) == 0;
        if (accumulates != addsToOutputs)
            return false;
        if (accumulates)
            plugin.process(&plugin, inputs, outputs, numSamples);
        else
            plugin.processReplacing(&plugin, inputs, outputs, numSamples);
    }

    return true;
}

template <typename FloatType>
void ShellProcessing::PassThrough(const Vst2::AEffect& shown, int channelsIn, int channelsOut,
                                  FloatType** inputs, FloatType** outputs, int numSamples) noexcept
{
    // The processor's buses (its default stereo output) may have more channels than the AEffect's
    // counts, which the host hands. Only the channels both have are handed on; outputs beyond are
    // silence.
    numSamples = std::max(0, numSamples);
    const int handedOutputs = outputs != nullptr ? (int)shown.numOutputs : 0;
    const int numIn = inputs != nullptr ? jmin(channelsIn, (int)shown.numInputs) : 0;
    const int numOut = jmin(channelsOut, handedOutputs);

    for (int i = 0; i < numOut; ++i)
    {
        auto* dest = outputs[i];

        if (dest == nullptr)
            continue;

        if (i < numIn && inputs[i] != nullptr)
        {
            if (dest != inputs[i])
                std::memcpy(dest, inputs[i], (size_t)numSamples * sizeof(FloatType));
        }
        else
        {
            FloatVectorOperations::clear(dest, numSamples);
        }
    }

    for (int i = std::max(0, numOut); i < handedOutputs; ++i)
        if (outputs[i] != nullptr)
            FloatVectorOperations::clear(outputs[i], numSamples);
}

template void ShellProcessing::ProcessWrapped<float>(Vst2::AEffect&, const Vst2::AEffect&, float**, float**,
                                                     int, bool) noexcept;
template void ShellProcessing::ProcessWrapped<double>(Vst2::AEffect&, const Vst2::AEffect&, double**,
                                                      double**, int, bool) noexcept;
template void ShellProcessing::PassThrough<float>(const Vst2::AEffect&, int, int, float**, float**,
                                                  int) noexcept;
template void ShellProcessing::PassThrough<double>(const Vst2::AEffect&, int, int, double**, double**,
                                                   int) noexcept;
