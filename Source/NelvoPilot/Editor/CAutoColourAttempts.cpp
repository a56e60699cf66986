/*
 * Decides, for each picture of the wrapped editor, whether to use its colour, retry or give up.
 * Only a picture that has pixels and more than one colour is used. After each failure the delay
 * doubles, from 500 to 1000, 2000 and then 4000 ms.
 */
#include "CAutoColourAttempts.h"

#include "FindMostFrequentColour.h"

CAutoColourAttempts::SResult CAutoColourAttempts::Attempt(const juce::Image& snapshot)
{
    SResult result;
    bool oneColour = false;
    const auto colour = FindMostFrequentColour(snapshot, oneColour);
    const bool pictured = snapshot.isValid() && snapshot.getWidth() > 0 && snapshot.getHeight() > 0;
    if (pictured && !oneColour)
    {
        result.outcome = Outcome::Found;
        result.colour = colour;
        return result;
    }
    // Three failures leave delay at 4000, so the fourth failure and every later call give up.
    if (delay <= 2000)
    {
        result.outcome = Outcome::Retry;
        result.retryDelay = delay;
        delay = static_cast<std::uint16_t>(delay * 2);
        return result;
    }
    result.outcome = Outcome::GiveUp;
    return result;
}
