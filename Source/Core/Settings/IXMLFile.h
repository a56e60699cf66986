#pragma once

#include "OutsideTextParser.h"
#include "RegularFileReader.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <cstdio>

namespace Nelvo
{

// An XML settings file whose content is a T. The file's root element carries an "Id" and a
// "Version" attribute; the derived class reads and writes the content below the root.
template <typename T>
class IXMLFile
{
public:
    using Version = std::array<std::uint8_t, 4>;

    // Reads the content from the root element; false with errorText filled on failure.
    virtual bool ReadFromXml(const juce::XmlElement& root, juce::String& errorText) = 0;
    // Adds the content to the element.
    virtual void WriteToXml(juce::XmlElement& element) = 0;

    // The path is not empty and names a file (not a folder) longer than 0 bytes.
    bool IsFileUsable() const
    {
        return path.isNotEmpty() && juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile()
               && juce::File(path).getSize() > 0;
    }

    // Reads the file. A file that does not parse, or has a foreign root element or "Id", is set
    // aside (renamed so that its extension ends in "i") and false is returned; a file of a newer
    // version is left as it is and not read (false); an older one is read and flagged.
    bool Load(bool& older, juce::String& errorText)
    {
        older = false;
        errorText.clear();

        if (!IsFileUsable())
            return false;

        // Outside input: only a regular file of bounded size, parsed within the bounds of
        // OutsideTextParser; a file that cannot be read is left as it is.
        juce::MemoryBlock bytes;
        const auto read = RegularFileReader::Read(path, bytes, maxFileSize);
        if (read == RegularFileReader::Outcome::NotRegular || read == RegularFileReader::Outcome::Failed)
            return false;
        std::unique_ptr<juce::XmlElement> root;
        if (read == RegularFileReader::Outcome::TooLarge)
            errorText = "The file is larger than " + juce::String(maxFileSize) + " bytes.";
        else
        {
            bool parsed = true;
            root = OutsideTextParser::ParseXml(
                juce::MemoryInputStream(bytes, false).readEntireStreamAsString(), errorText, &parsed);
            if (!parsed)
                return false; // nothing is known of the file: it is left as it is
        }

        if (root == nullptr)
            return SetFileAside();

        if (!IsAcceptedRootName(root->getTagName()))
            return SetFileAside();

        const auto id = root->getStringAttribute("Id", missingIdMarker);

        if (id == missingIdMarker || (checkId && !id.equalsIgnoreCase(expectedId)))
            return SetFileAside();

        const auto fileVersion = ParseVersion(root->getStringAttribute("Version", "0.0.0"));

        for (size_t i = 0; i < fileVersion.size(); ++i)
        {
            if (fileVersion[i] < version[i])
            {
                older = true;
                break;
            }

            if (fileVersion[i] > version[i])
                return false;
        }

        return ReadFromXml(*root, errorText);
    }

    // "a.b.c.d", each 0 to 255; numbers that are missing count as 0.
    static Version ParseVersion(const juce::String& text)
    {
        unsigned char v[4] = {};
        std::sscanf(text.toRawUTF8(), "%hhu.%hhu.%hhu.%hhu", &v[0], &v[1], &v[2], &v[3]);
        return {v[0], v[1], v[2], v[3]};
    }

    // The largest file that is read.
    static constexpr std::size_t maxFileSize = 1u << 20;

    T data{};
    juce::String rootName;
    Version version{};
    bool checkId = true;
    juce::StringArray furtherRootNames;
    juce::String path;
    juce::String expectedId;

protected:
    IXMLFile(const juce::String& root, const Version& fileVersion, bool checkIdAttribute,
             const juce::String& expectedIdValue)
        : rootName(root),
          version(fileVersion),
          checkId(checkIdAttribute),
          expectedId(expectedIdValue)
    {
    }

    IXMLFile(const IXMLFile&) = default;
    IXMLFile& operator=(const IXMLFile&) = default;
    // Not virtual: objects are never deleted through this base.
    ~IXMLFile() = default;

private:
    // What a missing "Id" attribute reads as; it is never accepted.
    static inline const juce::String missingIdMarker = juce::String::fromUTF8("@!\xc2\xa7\xc3\xbc");

    bool IsAcceptedRootName(const juce::String& name) const
    {
        if (name.equalsIgnoreCase(rootName))
            return true;

        for (const auto& further : furtherRootNames)
            if (name.equalsIgnoreCase(further))
                return true;

        return false;
    }

    // Moves the file to the same name with the last character of its extension replaced by "i",
    // replacing a file of that name. Always false, the result of the load.
    bool SetFileAside() const
    {
        const juce::File file(path);
        const auto name = file.getFileName();

        if (name.isNotEmpty())
            file.moveFileTo(file.getSiblingFile(name.dropLastCharacters(1) + "i"));

        return false;
    }
};

} // namespace Nelvo
