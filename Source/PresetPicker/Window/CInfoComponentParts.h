#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class IPresetPickerBar;

namespace Nelvo
{
// A picture of the wrapped plug-in's editor (its native window when it has one); empty when
// nothing can be captured.
juce::Image snapshotOfWrappedEditor(juce::Component& wrappedEditor);

// The options panel of the info panel for the given option ids; null while the bar has none.
std::unique_ptr<juce::Component> makeInfoOptionsComponent(IPresetPickerBar& pilot,
                                                          const std::vector<std::uint8_t>& ids);
} // namespace Nelvo
