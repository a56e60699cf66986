#include "CInfoComponentParts.h"

#include "COptionsComponent.h"
#include "ComponentOrNativeChildSnapshot.h"
#include "NelvoPilot.h"

namespace Nelvo
{
juce::Image snapshotOfWrappedEditor(juce::Component& wrappedEditor)
{
    return createSnapshotOfComponentOrNativeChild(wrappedEditor);
}

std::unique_ptr<juce::Component> makeInfoOptionsComponent(NelvoPilot& pilot, const std::vector<std::uint8_t>& ids)
{
    return std::make_unique<COptionsComponent>(*pilot.options, pilot, ids);
}
} // namespace Nelvo
