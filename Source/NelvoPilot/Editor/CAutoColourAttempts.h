#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// The attempts to take the bar's colours from a picture of the wrapped editor: the first when
// the editor appears, then 500, 1000 and 2000 ms after the previous one. A picture of one colour
// (an editor that has not painted yet), an empty one or a failed capture is a failed attempt;
// the fourth failed attempt gives up (the bar keeps its default colours).
class CAutoColourAttempts
{
public:
    enum class Outcome
    {
        Found,  // colour holds the wrapped editor's most frequent colour
        Retry,  // try again after retryDelay milliseconds
        GiveUp, // keep the default colours
    };

    struct SResult
    {
        Outcome outcome = Outcome::GiveUp;
        juce::Colour colour;
        int retryDelay = 0;
    };

    SResult Attempt(const juce::Image& snapshot);

    std::uint16_t delay = 500; // before the next attempt; doubles after each failed one
};
