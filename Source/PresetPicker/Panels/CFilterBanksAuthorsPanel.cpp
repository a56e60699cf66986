/*
 * Lays out the Or/And toggles in the first line and the tabs below it, using the whole width. The
 * tabs component is only pointed to. It is added as a child, but this panel never deletes it.
 */
#include "CFilterBanksAuthorsPanel.h"

#include "TabbedComponentEx.h"

namespace Nelvo
{
CFilterBanksAuthorsPanel::CFilterBanksAuthorsPanel(const juce::String& name, bool anded,
                                                   TabbedComponentEx* tabsComponent, std::uint8_t height)
    : juce::Component(name),
      toggles("BanksAuthorsOrAnd", anded, "Or", "And"),
      tabs(tabsComponent),
      lineHeight(height)
{
    addAndMakeVisible(toggles);
    if (tabs != nullptr)
        addAndMakeVisible(tabs);
}

CFilterBanksAuthorsPanel::~CFilterBanksAuthorsPanel() = default;

void CFilterBanksAuthorsPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The toggles are at most 16 high and centred in the first line. For example, a lineHeight of
    // 22 puts them at y 3 with height 16.
    const int s = juce::jmin<int>(lineHeight, 16);
    toggles.setBounds(0, (lineHeight - s) / 2, w, s);
    // Clamped to the height, so the tabs never get a negative height.
    const int m = juce::jmin<int>(h, lineHeight);
    if (tabs != nullptr)
        tabs->setBounds(0, m, w, h - m);
}
} // namespace Nelvo
