/*
 * Paints one popup row. A hovered row gets the highlight colours. The item's image is drawn
 * centred in a box at the left, and the item's text is fitted on one line after it.
 */
#include "ComboBoxRatingsItem.h"

namespace Nelvo
{
// true makes a click on the row trigger the item like a normal menu entry.
ComboBoxRatingsItem::ComboBoxRatingsItem() : juce::PopupMenu::CustomComponent(true) {}

ComboBoxRatingsItem::~ComboBoxRatingsItem() = default;

void ComboBoxRatingsItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    // The ideal size is 20 by 20 pixels; the popup may lay the row out wider.
    idealWidth = 20;
    idealHeight = 20;
}

void ComboBoxRatingsItem::paint(juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    auto r = getLocalBounds().reduced(1);
    if (isItemHighlighted())
    {
        g.setColour(lf.findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        g.setColour(lf.findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour(lf.findColour(juce::PopupMenu::textColourId));
    }
    auto font = lf.getPopupMenuFont();
    // The font shrinks so that 1.3 times its height fits the row. A row of 18 caps it at about
    // 13.8.
    const float maxFontHeight = static_cast<float>(r.getHeight()) / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight(maxFontHeight);
    g.setFont(font);

    // The icon box is 5/4 of the row height, capped at the width. A height of 18 gives a box 22
    // wide.
    const auto iconArea = r.removeFromLeft(juce::jmin(r.getWidth(), r.getHeight() * 5 / 4));
    const auto* item = getItem();
    if (item != nullptr && item->image != nullptr)
        item->image->drawWithin(g, iconArea.reduced(3).toFloat(),
                                juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                                1.0f);
    r.removeFromRight(3);
    if (item != nullptr)
        g.drawFittedText(item->text, r, juce::Justification::centredLeft, 1);
}
} // namespace Nelvo
