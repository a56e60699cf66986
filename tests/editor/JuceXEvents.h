// JUCE's handling of X events, apart from the rest of the loop.
#pragma once

namespace nelvo::test
{
// Lets JUCE handle the X events that have come in on its connection so far, and nothing else of
// the loop (no timer, no posted message): for a test that has JUCE read a state of the server
// that lasts only for that moment.
void handleJuceXEventsOnly();

// Lets JUCE's loop handle what has come in on every connection to the X server that it watches
// (JUCE's, and any the program's own code asked it to watch: those only when something came in on
// them, as the loop itself does), and nothing else of the loop (no timer, no posted message).
void handleXEventsOnly();
} // namespace nelvo::test
