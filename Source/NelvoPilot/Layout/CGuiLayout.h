#pragma once

#include "CControlStyle.h"
#include "ControlType.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>

// The control bar's layout: one style per control type, the wrapped editor's size it was made
// for, and the layout XML file ("<stem>-GUI.xml") it is read from and written to. Without a
// readable file, FitControlsToWidth makes a layout for the editor's width.
class CGuiLayout
{
public:
    static constexpr const char* version = "1.1.4";

    CGuiLayout(const juce::String& id, const juce::String& filePath);
    // Writes nothing.
    ~CGuiLayout();

    void CreateDefaultStyles();
    static int GetDefaultEditorWidth();
    void FitControlsToWidth(bool extraShrink, bool bottomBorder);

    // Reads the file into the editor size and the styles. A file that is no XML, or cannot be
    // read, is moved aside (".xml" -> ".xmi", never over an existing file) and its parse error
    // handed out; when it cannot be moved, it is kept and never written over (keepFile). So is a
    // file that could not be parsed at all (no thread to parse it): it is not set aside.
    bool ReadFile(bool& versionDiffers, juce::String& parseError);
    // Writes the file when write is true, writing is enabled and no unread file is kept there;
    // true when it was written. The file is replaced only by one that ReadFile would read back and
    // that was written whole: otherwise (its reader's bounds, a full disk) the file stays as it
    // was. Both, and a folder that could not be synced after the rename, are told in a warning
    // for instance.
    bool WriteFile(bool write);

    juce::String id;
    juce::String filePath;
    std::map<ControlType, CControlStyle> styles;
    int editorWidth = 0;
    int editorHeight = 0;
    bool writeEnabled = true;
    // A file that ReadFile could neither read nor move aside, or could not parse at all, lies at
    // filePath.
    bool keepFile = false;
    // The plug-in instance whose log tells of a failed write.
    std::uint16_t instance = 0;
};

// The pieces of the file format (used by CGuiLayout; open for tests).
bool ReadControlElement(CControlStyle& target, const juce::XmlElement& controls, const juce::String& name,
                        const CControlStyle& base);
void WriteControlElement(const CControlStyle& style, juce::XmlElement& controls, const juce::String& name,
                         const CControlStyle* base);
int ParseJustification(const juce::XmlElement* text, const CControlStyle& base);
juce::String ParseTypefaceName(const juce::XmlElement* font, const CControlStyle& base);
int ParseFontStyle(const juce::XmlElement* font, const CControlStyle& base);
// A C atoi (leading blanks, optional sign, decimal digits; no number gives 0) that saturates
// instead of overflowing, limited to the range given.
int SaturatingAtoi(const juce::String& text, int lowest, int highest);
