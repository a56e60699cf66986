/*
 * Passes JUCE's currentTabChanged callback on to every registered listener, the last registered
 * first, with this component, the new index and the tab name.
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

void TabbedComponentEx::currentTabChanged(int newIndex, const juce::String& newName)
{
    CallListenersLastToFirst(listeners,
                             [&](ITabbedComponentExListener& l) { l.tabChanged(this, newIndex, newName); });
}
} // namespace Nelvo
