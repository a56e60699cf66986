#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
class TabbedComponentEx;

// Told when a TabbedComponentEx shows another tab.
class ITabbedComponentExListener
{
public:
    virtual void tabChanged(TabbedComponentEx* component, int newTabIndex) = 0;
    virtual ~ITabbedComponentExListener() = default;
};

// A JUCE tabbed component that tells its listeners (not owned; the last added first) of every
// change of the current tab. Listeners remove themselves before they go.
class TabbedComponentEx : public juce::TabbedComponent
{
public:
    explicit TabbedComponentEx(juce::TabbedButtonBar::Orientation orientation);
    ~TabbedComponentEx() override;

    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    juce::Array<ITabbedComponentExListener*> listeners;
};
} // namespace Nelvo
