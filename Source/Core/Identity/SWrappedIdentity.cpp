/*
 * Turns a wrapped plug-in's counts, flags and names into settings texts and back, refusing any
 * stored text that is malformed or out of bounds. The counts travel as seven decimals. The names
 * travel as base64 of NUL-terminated UTF-8, each name cut to a byte limit on writing and again on
 * reading.
 */
#include "SWrappedIdentity.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace
{
// Upper bounds of the counts: far above any real plug-in, low enough that the buffers built
// from them stay small.
constexpr std::int64_t kMaxPrograms = 1 << 16;
constexpr std::int64_t kMaxParameters = 1 << 16;
constexpr std::int64_t kMaxChannels = 1 << 10;

// Accepts only digits with an optional leading minus, at most 12 characters, whose value fits in
// 32 bits. "+5", " 5" and a lone "-" are refused; "-2147483648" passes.
bool parseInt32(const juce::String& token, std::int64_t& out)
{
    const auto text = token.toStdString();
    if (text.empty() || text.size() > 12)
        return false;

    for (std::size_t i = 0; i < text.size(); ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (i == 0 && text[i] == '-' && text.size() > 1)))
            return false;

    errno = 0;
    const auto value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < std::numeric_limits<std::int32_t>::min()
        || value > std::numeric_limits<std::int32_t>::max())
        return false;

    out = value;
    return true;
}
} // namespace

juce::String SWrappedIdentity::CutName(const juce::String& name, int maxBytes)
{
    // One extra byte holds the terminating zero. With maxBytes 24, a 30-byte name keeps at most 24
    // bytes and never half a character; a negative maxBytes gives an empty name.
    const auto size = (size_t)juce::jmax(0, maxBytes) + 1;
    juce::HeapBlock<char> bytes(size, true);
    name.copyToUTF8(bytes.get(), size);
    return juce::String::fromUTF8(bytes.get());
}

juce::String SWrappedIdentity::NamesToText(const juce::StringArray& names, int maxNames, int maxBytes)
{
    // Each name's bytes and a NUL, which no name holds.
    juce::MemoryOutputStream bytes;
    for (int i = 0; i < names.size() && i < maxNames; ++i)
    {
        bytes << CutName(names[i], maxBytes);
        // The zero byte ends each name, so an empty name still takes its place in the list.
        bytes.writeByte(0);
    }
    return bytes.getMemoryBlock().toBase64Encoding();
}

juce::StringArray SWrappedIdentity::NamesFromText(const juce::String& text, int maxNames, int maxBytes)
{
    // The longest text the bounds allow: a stored file may hold anything.
    const int maxBytesInAll = maxNames * (maxBytes + 1);
    // For example, 1024 names of 24 bytes allow 25600 bytes and a text of at most 51216
    // characters.
    const int maxTextLength = 16 + maxBytesInAll * 2;
    juce::StringArray names;
    if (text.length() > maxTextLength)
        return names;

    // The text starts with the size of its bytes, for which JUCE makes room before it reads any.
    const auto size = text.upToFirstOccurrenceOf(".", false, false);
    std::int64_t sizeValue = -1;
    // The size is checked before decoding, so a short text announcing a huge size is refused
    // before any room is made.
    if (!parseInt32(size, sizeValue) || sizeValue < 0 || sizeValue > maxBytesInAll)
        return names;

    juce::MemoryBlock bytes;
    if (!bytes.fromBase64Encoding(text))
        return names;

    const auto* data = static_cast<const char*>(bytes.getData());
    std::size_t start = 0;
    // Bytes after the last zero byte form no complete name and are dropped.
    for (std::size_t i = 0; i < bytes.getSize() && names.size() < maxNames; ++i)
        if (data[i] == 0)
        {
            const auto length = (int)(i - start);
            // A name that is not valid UTF-8 becomes empty rather than being skipped, so the later
            // names keep their index.
            names.add(juce::CharPointer_UTF8::isValidString(data + start, length)
                          ? CutName(juce::String::fromUTF8(data + start, length), maxBytes)
                          : juce::String());
            start = i + 1;
        }
    return names;
}

juce::String SWrappedIdentity::ToText() const
{
    return juce::String(uniqueId) + " " + juce::String(version) + " " + juce::String(numPrograms) + " "
           + juce::String(numParameters) + " " + juce::String(numInputs) + " " + juce::String(numOutputs)
           + " " + juce::String(flags);
}

std::optional<SWrappedIdentity> SWrappedIdentity::FromText(const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens(text, " ", "");

    if (tokens.size() != 7)
        return std::nullopt;

    std::array<std::int64_t, 7> values{};
    for (int i = 0; i < 7; ++i)
        if (!parseInt32(tokens[i], values[(std::size_t)i]))
            return std::nullopt;

    const auto within = [](std::int64_t v, std::int64_t max) { return v >= 0 && v <= max; };
    // uniqueId, version and flags may be any 32-bit value, negatives included; only the four
    // counts are bounded, so 70000 programs or -1 inputs are refused.
    if (!within(values[2], kMaxPrograms) || !within(values[3], kMaxParameters)
        || !within(values[4], kMaxChannels) || !within(values[5], kMaxChannels))
        return std::nullopt;

    SWrappedIdentity identity;
    identity.uniqueId = (std::int32_t)values[0];
    identity.version = (std::int32_t)values[1];
    identity.numPrograms = (std::int32_t)values[2];
    identity.numParameters = (std::int32_t)values[3];
    identity.numInputs = (std::int32_t)values[4];
    identity.numOutputs = (std::int32_t)values[5];
    identity.flags = (std::int32_t)values[6];
    return identity;
}
