/*
 * Makes the shared look-and-feel JUCE's default for as long as its holder lives.
 */
#include "SharedLookAndFeel.h"

namespace Nelvo
{
SharedLookAndFeel::Holder::Holder() : lookAndFeel(juce::LookAndFeel_V4::getLightColourScheme())
{
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
}

SharedLookAndFeel::Holder::~Holder()
{
    // A default that someone else set in the meantime is left as it is.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
} // namespace Nelvo
