/*
 * Thin helpers for the info panel. One captures a picture of the wrapped plug-in's editor, and the
 * other asks the bar for the options panel of the given option ids.
 */
#include "CInfoComponentParts.h"

#include "ComponentOrNativeChildSnapshot.h"
#include "IPresetPickerBar.h"

namespace Nelvo
{
juce::Image snapshotOfWrappedEditor(juce::Component& wrappedEditor)
{
    return createSnapshotOfComponentOrNativeChild(wrappedEditor);
}

std::unique_ptr<juce::Component> makeInfoOptionsComponent(IPresetPickerBar& pilot,
                                                          const std::vector<std::uint8_t>& ids)
{
    return pilot.MakeOptionsPanel(ids);
}
} // namespace Nelvo
