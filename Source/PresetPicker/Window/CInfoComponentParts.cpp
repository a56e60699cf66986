#include "CInfoComponentParts.h"

#include "ComponentOrNativeChildSnapshot.h"

namespace Nelvo
{
juce::Image snapshotOfWrappedEditor(juce::Component& wrappedEditor)
{
    return createSnapshotOfComponentOrNativeChild(wrappedEditor);
}

std::unique_ptr<juce::Component> makeInfoOptionsComponent(NelvoPilot&, const std::vector<std::uint8_t>&)
{
    return nullptr;
}
} // namespace Nelvo
