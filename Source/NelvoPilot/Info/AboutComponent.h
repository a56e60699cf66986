#pragma once

#include "SAboutInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace Nelvo
{
// The "About" page: product, build and presets-file version, one line per label in a monospaced
// font. Ctrl+Alt+I copies the wrapped plug-in's four-character ID to the clipboard.
class AboutComponent : public juce::Component
{
public:
    static constexpr int lineCount = 11;

    explicit AboutComponent(const SAboutInfo& info);
    ~AboutComponent() override;

    static std::array<juce::String, lineCount> Lines(const SAboutInfo& info);
    static juce::String ReleaseTypeText(int releaseType);
    // The ID's four bytes in memory order, as printable characters.
    static juce::String IdCharacters(std::int32_t id);

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    std::array<juce::Label, lineCount> labels;

private:
    std::int32_t wrappedId = 0;
};
} // namespace Nelvo
