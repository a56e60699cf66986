#include "CColorPicker.h"

namespace Nelvo
{
CColorPicker::CColorPicker(const std::string& kind, const std::set<std::size_t>& rows,
                           const std::optional<std::int32_t>& initial, long long id)
    : juce::ColourSelector(juce::ColourSelector::showColourspace, 4, 7),
      itemIndexes(rows),
      initialColour(initial),
      itemId(id)
{
    setCurrentColour(juce::Colours::white, juce::dontSendNotification);
    setName(juce::String::fromUTF8(kind.c_str()));
    // Told asynchronously, after the picker has started listening: the item's colour is applied
    // once as a preview.
    if (initialColour.has_value())
        setCurrentColour(
            juce::Colour(static_cast<juce::uint32>(*initialColour)).withAlpha(static_cast<juce::uint8>(0xff)),
            juce::sendNotification);
    for (const juce::uint32 argb :
         {0xff00ff00u, 0xffffffffu, 0xffff0000u, 0xffffc0cbu, 0xffffff00u, 0xff00ffffu})
        swatchColours.add(juce::Colour(argb));
    // A light ground, so that the white swatch (no colour) stands out.
    setColour(juce::ColourSelector::backgroundColourId, juce::Colour(0xffe4e4e4u));
    setSize(200, 300);
}

CColorPicker::~CColorPicker() = default;

int CColorPicker::getNumSwatches() const
{
    return swatchColours.size();
}

juce::Colour CColorPicker::getSwatchColour(int index) const
{
    if (index < 0 || index >= swatchColours.size())
        return juce::Colour(0x00000000u);
    return swatchColours[index];
}

void CColorPicker::setSwatchColour(int index, const juce::Colour& colour)
{
    if (index >= 0 && index < swatchColours.size())
        swatchColours.set(index, colour);
}
} // namespace Nelvo
