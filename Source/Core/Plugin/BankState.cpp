/*
 * Takes and restores a wrapped VST 2 plug-in's whole bank in memory, choosing the plug-in's own
 * chunk or a fixed record layout by the effect's programs-as-chunks flag. The effect comes from
 * the instance's extensions through NelvoProcessor::Visitor; without one, both directions return
 * false. In record form each program is made current in turn, and its name and parameter values
 * are copied into or out of its slot. That is why both functions must see the same program and
 * parameter counts.
 */
#include "BankState.h"

#include "NelvoProcessor.h"

#include <cstring>

using namespace juce;

namespace
{
constexpr size_t nameFieldSize = 64;

Vst2::AEffect* effectOf(AudioPluginInstance& instance)
{
    NelvoProcessor::Visitor visitor;
    instance.getExtensions(visitor);
    return visitor.effect;
}

bool usesChunks(const Vst2::AEffect& effect)
{
    return (effect.flags & Vst2::effFlagsProgramChunks) != 0;
}

// For example, 10 parameters give 64 + 4 × 10 = 104 bytes per program.
size_t recordSize(int numParameters)
{
    return nameFieldSize + sizeof(float) * (size_t)numParameters;
}
} // namespace

bool getBankState(AudioPluginInstance& instance, MemoryBlock& state)
{
    auto* effect = effectOf(instance);

    if (effect == nullptr)
        return false;

    if (usesChunks(*effect))
    {
        // JUCE takes an empty chunk as a chunk; setBankState could not give it back.
        MemoryBlock chunk;

        // The last argument, false, asks JUCE for the bank's chunk, not the current program's.
        if (!VSTPluginFormat::getChunkData(&instance, chunk, false) || chunk.isEmpty())
            return false;

        state.swapWith(chunk);
        return true;
    }

    const int numPrograms = instance.getNumPrograms();

    if (numPrograms <= 0)
        return true;

    const auto& params = instance.getParameters();
    const int numParameters = params.size();
    const auto size = recordSize(numParameters);

    // Passing true zeroes the block, so the name padding and the slot of any null parameter stay
    // as zero bytes.
    state.setSize((size_t)numPrograms * size, true);

    for (int program = 0; program < numPrograms; ++program)
    {
        auto* record = static_cast<char*>(state.getData()) + (size_t)program * size;

        instance.setCurrentProgram(program);
        // copyToUTF8 gets 63 bytes including its NUL, so the 64th byte of the name field stays
        // zero from setSize.
        instance.getProgramName(instance.getCurrentProgram()).copyToUTF8(record, nameFieldSize - 1);

        for (int j = 0; j < numParameters; ++j)
        {
            if (auto* param = params[j])
            {
                const float value = param->getValue();
                std::memcpy(record + nameFieldSize + sizeof(float) * (size_t)j, &value, sizeof(float));
            }
        }
    }

    return true;
}

bool setBankState(AudioPluginInstance& instance, const MemoryBlock& state)
{
    auto* effect = effectOf(instance);

    if (effect == nullptr)
        return false;

    if (usesChunks(*effect))
    {
        if ((int32)state.getSize() < 1 || state.getSize() > (size_t)std::numeric_limits<int32>::max())
            return false;

        return VSTPluginFormat::setChunkData(&instance, state.getData(), (int)state.getSize(), false);
    }

    if (state.isEmpty())
        return false;

    const int numPrograms = instance.getNumPrograms();

    if (numPrograms <= 0)
        return true;

    const auto& params = instance.getParameters();
    const int numParameters = params.size();
    // For example, 3 programs with 10 parameters need exactly 3 × 104 = 312 bytes; any other size
    // is refused below.
    const auto size = recordSize(numParameters);

    // Records carry no counts: a block made for other counts would be read wrongly.
    if (state.getSize() != (size_t)numPrograms * size)
        return false;

    for (int program = 0; program < numPrograms; ++program)
    {
        const auto* record = static_cast<const char*>(state.getData()) + (size_t)program * size;
        // strnlen stops at the first NUL or after 64 bytes, so a name field without a NUL still
        // gives a bounded name.
        const auto nameLength = strnlen(record, nameFieldSize);

        instance.setCurrentProgram(program);
        instance.changeProgramName(instance.getCurrentProgram(), String::fromUTF8(record, (int)nameLength));

        for (int j = 0; j < numParameters; ++j)
        {
            if (auto* param = params[j])
            {
                float value = 0.0f;
                // The four bytes are copied as stored, in this machine's byte order, without
                // reading through a cast pointer.
                std::memcpy(&value, record + nameFieldSize + sizeof(float) * (size_t)j, sizeof(float));
                param->setValue(value);
            }
        }
    }

    return true;
}
