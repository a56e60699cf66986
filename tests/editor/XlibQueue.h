// The X events that Xlib has read from JUCE's connection and keeps in its own queue. Whenever JUCE
// waits for an answer of the server (it brings a window to the front, looks for the completion
// of its paints), Xlib reads every event that has arrived before the answer; the connection's
// descriptor is then not readable for them, and JUCE's loop step, which handles the connection
// only when it is, leaves them waiting until the server sends something else: a window's Expose
// among them, the window stays unpainted. The shell handles them at every idle call of the host
// (HostGuiCall::processPendingEvents); tests that drive the editor's windows do so here.
#pragma once

namespace nelvo::test
{
// How many events Xlib holds for JUCE, read and not handled.
int eventsXlibHolds();
// Handles them (a few rounds: what the handlers do may read more), as the shell does at an idle
// call.
void handleEventsXlibHolds();
} // namespace nelvo::test
