/*
 * Passes JUCE's current-tab hook on to the public listener array. Each listener gets this
 * component and the new index, from the last added to the first; the tab name is dropped.
 */
#include "TabbedComponentEx.h"

#include "ListenerList.h"

namespace Nelvo
{
TabbedComponentEx::TabbedComponentEx(juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent(orientation)
{
}

TabbedComponentEx::~TabbedComponentEx() = default;

void TabbedComponentEx::currentTabChanged(int newCurrentTabIndex, const juce::String&)
{
    CallListenersLastToFirst(listeners,
                             [this, newCurrentTabIndex](ITabbedComponentExListener& l)
                             { l.tabChanged(this, newCurrentTabIndex); });
}
} // namespace Nelvo
