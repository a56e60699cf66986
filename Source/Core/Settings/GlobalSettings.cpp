/*
 * Reads and writes the two global flags, LogToFile and UseSubDirs, as child elements whose "V"
 * attribute holds "1" or "0"; reading also accepts looser text.
 */
#include "GlobalSettings.h"

namespace Nelvo
{
namespace
{
// A missing child leaves the value as it is; a child without "V" reads false.
void ReadFlag(const juce::XmlElement& root, const char* name, bool& value)
{
    for (auto* child : root.getChildIterator())
    {
        // Tag names match regardless of case, and only the first matching child counts.
        if (child->getTagName().equalsIgnoreCase(name))
        {
            const auto text = child->getStringAttribute("V").trimStart();
            const auto first = text.isEmpty() ? juce::juce_wchar(0) : text[0];
            // Only the first non-space character decides: "Yes", "true" and "1x" read true, while
            // "0", "no" and an empty value read false.
            value = first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
            return;
        }
    }
}
} // namespace

GlobalSettings::GlobalSettings(const juce::String& productName)
    : IXMLFile<GlobalSettingsData>("GlobalSettings", {1, 0, 2, 0}, true, productName)
{
}

bool GlobalSettings::ReadFromXml(const juce::XmlElement& root, juce::String& errorText)
{
    ReadFlag(root, "LogToFile", data.LogToFile);
    ReadFlag(root, "UseSubDirs", data.UseSubDirs);
    // Reading never fails: a missing flag keeps its current value.
    return true;
}

void GlobalSettings::WriteToXml(juce::XmlElement& element)
{
    element.createNewChildElement("LogToFile")->setAttribute("V", data.LogToFile ? "1" : "0");
    element.createNewChildElement("UseSubDirs")->setAttribute("V", data.UseSubDirs ? "1" : "0");
}

} // namespace Nelvo
