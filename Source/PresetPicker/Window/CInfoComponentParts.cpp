#include "CInfoComponentParts.h"

namespace Nelvo
{
juce::Image snapshotOfWrappedEditor(juce::Component&)
{
    return {};
}

std::unique_ptr<juce::Component> makeInfoOptionsComponent(NelvoPilot&, const std::vector<std::uint8_t>&)
{
    return nullptr;
}
} // namespace Nelvo
