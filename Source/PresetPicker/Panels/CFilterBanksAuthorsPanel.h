#pragma once

#include "CTwoTogglesInGroupComponent.h"

#include <cstdint>

namespace Nelvo
{
class TabbedComponentEx;

// The fourth filter panel: the Or/And switch above the "Authors" and "Banks" tabs.
class CFilterBanksAuthorsPanel : public juce::Component
{
public:
    CFilterBanksAuthorsPanel(const juce::String& name, bool anded, TabbedComponentEx* tabs,
                             std::uint8_t lineHeight);
    ~CFilterBanksAuthorsPanel() override;

    void resized() override;

    CTwoTogglesInGroupComponent toggles;
    TabbedComponentEx* tabs;
    std::uint8_t lineHeight;

private:
    JUCE_DECLARE_NON_COPYABLE(CFilterBanksAuthorsPanel)
};
} // namespace Nelvo
