#include "CompatibilityMap.h"

#include "ConvertUIDStringToInt.h"
#include "OutsideTextParser.h"
#include "RegularFileReader.h"

#include <limits>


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

void CompatibilityMap::Read(const juce::File& mapFile, std::int32_t ownId, std::vector<std::int32_t>& accepted)
{
    accepted.push_back(ownId);
    if (mapFile == juce::File())
        return;

    // Only a regular file of at most maxFileSize bytes of UTF-8 text is parsed, within the bounds
    // of OutsideTextParser; nothing of a file that is missing, unreadable or malformed is
    // logged (it only leaves the plug-in's own ID accepted).
    juce::MemoryBlock bytes;
    if (RegularFileReader::Read(mapFile.getFullPathName(), bytes, maxFileSize) != RegularFileReader::Outcome::Read)
        return;
    if (!juce::CharPointer_UTF8::isValidString(static_cast<const char*>(bytes.getData()),
                                               static_cast<int>(bytes.getSize())))
        return;
    const juce::String text =
        juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), static_cast<int>(bytes.getSize()));
    juce::var root;
    if (!OutsideTextParser::ParseJson(text, root) || !root.isObject())
        return;

    // "UID" decides whether the file is meant for this plug-in: as a number it must equal the
    // ID, as a text the ID's raw bytes.
    std::int32_t fileUid = 0;
    if (!ToUID(root.getProperty("UID", juce::var()), fileUid) || fileUid != ownId)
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
