#pragma once

#include "GlobalSettingsData.h"
#include "IXMLFile.h"

namespace Nelvo
{

// The global settings XML file: root element "GlobalSettings", children "LogToFile" and
// "UseSubDirs" with a "V" attribute each. No location is assigned to it, so its values keep
// their defaults.
class GlobalSettings : public IXMLFile<GlobalSettingsData>
{
public:
    explicit GlobalSettings(const juce::String& productName);

    bool ReadFromXml(const juce::XmlElement& root, juce::String& errorText) override;
    void WriteToXml(juce::XmlElement& element) override;
};

} // namespace Nelvo
