/*
 * Raises a blinking "!" on the general info button when an Error or worse is logged. The logging
 * thread only sets a flag and posts an async update. The message thread then starts a 500 ms
 * toggle timer, unless the picker shows or the button already blinks.
 */
#include "NelvoPilot.h"

#include "PresetPicker.h"

void NelvoPilot::logEntryAdded(const SLogEntry& entry)
{
    // Called on the logging thread with the logger registry locked: decide, then hand over.
    if (entry.level < SLogEntry::Error || pickerShowing.load())
        return;
    attentionRequested = true;
    attentionRequest.triggerAsyncUpdate();
}

void NelvoPilot::CAttentionRequest::handleAsyncUpdate()
{
    if (!bar.attentionRequested.exchange(false))
        return;
    if (bar.wrappedPlugin != nullptr && !bar.IsPickerVisible() && !bar.IsAttentionBlinking())
        bar.StartBlinking();
}

void NelvoPilot::StartBlinking()
{
    SetText(generalInfoButton, "!");
    attentionTimer.startTimer(500);
}

void NelvoPilot::CGrabAttentionOnGeneralInfoTimer::timerCallback()
{
    bar->SetText(bar->generalInfoButton,
                 bar->generalInfoButton.getButtonText() != "!" ? "!" : juce::String());
}
