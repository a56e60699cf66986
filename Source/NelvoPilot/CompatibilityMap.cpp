#include "CompatibilityMap.h"

#include "ConvertUIDStringToInt.h"
#include "LogFunctions.h"

#include <limits>

namespace
{

// JUCE's JSON parser descends once per nested array or object and adds the digits of a number
// in 64 bits without checking for overflow: a text that nests too deeply or holds an overlong
// number is refused before it gets there.
bool IsSafeForJuceParser(const juce::String& text)
{
    constexpr int maxDepth = 64;
    constexpr int maxDigits = 18;
    int depth = 0;
    int digits = 0;
    bool inString = false;
    bool escaped = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
        if (digits > maxDigits)
            return false;
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > maxDepth)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

void LogBadFile(const juce::File& mapFile, const juce::String& reason, std::uint16_t instance)
{
    LogError(
        ("The compatibility file '" + mapFile.getFullPathName() + "' was not used: " + reason).toRawUTF8(),
        instance);
}

} // namespace

bool CompatibilityMap::ToUID(const juce::var& value, std::int32_t& uid)
{
    if (value.isInt())
    {
        uid = static_cast<int>(value);
        return true;
    }
    if (value.isInt64())
    {
        const auto wide = static_cast<juce::int64>(value);
        if (wide < std::numeric_limits<std::int32_t>::min()
            || wide > std::numeric_limits<std::int32_t>::max())
            return false;
        uid = static_cast<std::int32_t>(wide);
        return true;
    }
    if (value.isString())
    {
        const juce::String text = value.toString();
        return ConvertUIDStringToInt(std::string_view(text.toRawUTF8(), text.getNumBytesAsUTF8()), uid);
    }
    return false;
}

void CompatibilityMap::Read(const juce::File& mapFile, std::int32_t ownId,
                            std::vector<std::int32_t>& accepted, std::uint16_t instance)
{
    accepted.push_back(ownId);
    if (mapFile == juce::File() || !mapFile.existsAsFile())
        return;

    if (mapFile.getSize() > maxFileSize)
        return LogBadFile(mapFile, "it is larger than " + juce::String(maxFileSize) + " bytes.", instance);
    juce::MemoryBlock bytes;
    if (!mapFile.loadFileAsData(bytes))
        return LogBadFile(mapFile, "it could not be read.", instance);
    if (!juce::CharPointer_UTF8::isValidString(static_cast<const char*>(bytes.getData()),
                                               static_cast<int>(bytes.getSize())))
        return LogBadFile(mapFile, "it is no UTF-8 text.", instance);
    const juce::String text =
        juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), static_cast<int>(bytes.getSize()));
    if (!IsSafeForJuceParser(text))
        return LogBadFile(mapFile, "it nests too deeply or holds an overlong number.", instance);

    juce::var root;
    const juce::Result parsed = juce::JSON::parse(text, root);
    if (parsed.failed())
        return LogBadFile(mapFile, "it is no valid JSON text (" + parsed.getErrorMessage() + ").", instance);
    if (!root.isObject())
        return LogBadFile(mapFile, "its top level is no JSON object.", instance);

    // "UID" decides whether the file is meant for this plug-in: as a number it must equal the
    // ID, as a text the ID's raw bytes.
    const juce::var uidValue = root.getProperty("UID", juce::var());
    std::int32_t fileUid = 0;
    if (!ToUID(uidValue, fileUid))
        return LogBadFile(mapFile, "its \"UID\" is neither a 32-bit number nor a text of 4 bytes.", instance);
    if (fileUid != ownId)
        return;

    const juce::var list = root.getProperty("Compatible_UIDs", juce::var());
    if (const juce::Array<juce::var>* elements = list.getArray())
        for (const juce::var& element : *elements)
        {
            std::int32_t uid = 0;
            if (ToUID(element, uid) && uid != ownId)
                accepted.push_back(uid);
        }
}
