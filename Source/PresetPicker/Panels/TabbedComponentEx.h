#pragma once

#include "ITabbedComponentExListener.h"

namespace Nelvo
{
// A tabbed component that tells its listeners of every change of the current tab, the last
// registered first. Listeners are not owned.
class TabbedComponentEx : public juce::TabbedComponent
{
public:
    explicit TabbedComponentEx(juce::TabbedButtonBar::Orientation orientation);
    ~TabbedComponentEx() override;

    void addListener(ITabbedComponentExListener* listener) { listeners.addIfNotAlreadyThere(listener); }
    void removeListener(ITabbedComponentExListener* listener) { listeners.removeAllInstancesOf(listener); }

    void currentTabChanged(int newIndex, const juce::String& newName) override;

    juce::Array<ITabbedComponentExListener*> listeners;

private:
    JUCE_DECLARE_NON_COPYABLE(TabbedComponentEx)
};
} // namespace Nelvo
