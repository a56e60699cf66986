#include "AboutComponent.h"

#include "AppendReversedPrintable.h"
#include "CBuildInfo.h"

#include <cstring>
#include <string>

namespace Nelvo
{
juce::String AboutComponent::ReleaseTypeText(int releaseType)
{
    switch (releaseType)
    {
        case 0: return "Intermediate";
        case 1: return "Alpha";
        case 2: return "Beta";
        case 3: return "Demo";
        case 4: return "Release";
        default: return "Unsupported build type (!!!)";
    }
}

juce::String AboutComponent::IdCharacters(std::int32_t id)
{
    std::uint8_t bytes[4];
    // The int's bytes are copied in memory order, so the characters follow the machine's byte
    // order.
    std::memcpy(bytes, &id, sizeof bytes);
    std::string characters;
    AppendReversedPrintable(bytes, bytes + 4, characters);
    return juce::String(characters);
}

std::array<juce::String, AboutComponent::lineCount> AboutComponent::Lines(const SAboutInfo& info)
{
    const auto& own = info.ownDescription;
    const auto* build = info.buildInfo;
    std::array<juce::String, lineCount> lines;
    lines[0] = "Name:       " + own.name;
    lines[1] = "Version:    " + own.version;
    lines[2] = "By:         " + own.manufacturerName;
    lines[3] = "Copyright:  " + (build != nullptr ? build->versionTexts.rights : juce::String());
    // Without build info, -1 reaches the default case.
    lines[4] = "Type:       " + ReleaseTypeText(build != nullptr ? (int)build->releaseType : -1);
    lines[5] = "Build:      "
               + (build != nullptr ? build->configuration + " / " + build->bitness + " bit" : juce::String());
    lines[6] = "Build time: " + (build != nullptr ? build->buildTime.toString(true, true, true, true) : juce::String());
    lines[7] = "Db version: " + juce::String(info.dbVersion);
    // Entry 8 stays empty when the versions match, and entry 9 is always empty, so those labels
    // show blank lines.
    if (info.dbVersion != info.expectedVersion)
        lines[8] = "Db failure: Failed to update to: " + juce::String(info.expectedVersion) + "!";
    lines[10] = "VST Plug-In Technology by Steinberg";
    return lines;
}

AboutComponent::AboutComponent(const SAboutInfo& info) : wrappedId(info.wrappedInfo.uniqueId)
{
    setName("About");
    const auto lines = Lines(info);
    juce::Font font;
    font.setTypefaceName(juce::Font::getDefaultMonospacedFontName());
    for (int i = 0; i < lineCount; ++i)
    {
        labels[(size_t)i].setText(lines[(size_t)i], juce::dontSendNotification);
        labels[(size_t)i].setFont(font);
        addAndMakeVisible(labels[(size_t)i]);
    }
    // Without keyboard focus the component would not receive the key press below.
    setWantsKeyboardFocus(true);
}

AboutComponent::~AboutComponent() = default;

void AboutComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::TextEditor::backgroundColourId));
}

void AboutComponent::resized()
{
    int y = 0;
    for (auto& label : labels)
    {
        // Each label gets up to 22 pixels until the height runs out. For example, a height of 100
        // gives four labels of 22, a fifth of 12 and the rest 0.
        const int h = juce::jmin(getHeight() - y, 22);
        label.setBounds(0, y, getWidth(), juce::jmax(0, h));
        y += juce::jmax(0, h);
    }
}

bool AboutComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    // Either of the two key codes counts, with Ctrl and Alt both held; other modifiers are not
    // checked. Any other key returns false, so it passes on to other handlers.
    if ((code == 73 || code == 105) && mods.isCtrlDown() && mods.isAltDown())
    {
        juce::SystemClipboard::copyTextToClipboard(IdCharacters(wrappedId));
        return true;
    }
    return false;
}
} // namespace Nelvo
