#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace Nelvo
{
// The content of the picker's colour dialog: the colour space with its hue strip and six
// swatches, opaque white meaning no colour. Its component name is the kind of item it colours
// ("tag group", "tag", "author" or "bank"); it remembers the item's rows and ID and the colour
// the item had when the dialog opened.
class CColorPicker : public juce::ColourSelector
{
public:
    CColorPicker(const std::string& kind, const std::set<std::size_t>& rows,
                 const std::optional<std::int32_t>& initial, long long itemId = 0);
    ~CColorPicker() override;

    int getNumSwatches() const override;
    juce::Colour getSwatchColour(int index) const override;
    void setSwatchColour(int index, const juce::Colour& colour) override;

    juce::Array<juce::Colour> swatchColours;
    std::set<std::size_t> itemIndexes;
    std::optional<std::int32_t> initialColour;
    // The ID of the item coloured: the command finds its row again by it.
    long long itemId = 0;
};
} // namespace Nelvo
