#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
class TabbedComponentEx;

// Told when the current tab of a TabbedComponentEx changed.
class ITabbedComponentExListener
{
public:
    virtual void tabChanged(TabbedComponentEx* tabs, int newIndex, const juce::String& newName) = 0;
    virtual ~ITabbedComponentExListener() = default;
};
} // namespace Nelvo
