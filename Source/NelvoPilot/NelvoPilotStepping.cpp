/*
 * Helpers for the control bar: wrap-around stepping through presets or filters, step sizes from
 * modifier keys, the action for a release on the preset label, and tooltip, maintenance and
 * colour-bar settings derived from options.
 */
#include "NelvoPilot.h"

#include "COptions.h"
#include "LogFunctions.h"

std::int64_t NelvoPilot::CheckControlIndex(std::uint16_t instance, bool presetControl, std::int64_t index,
                                           std::int64_t count, bool previous, std::int64_t step)
{
    // With fewer than two entries there is nothing to step to, and -1 means no move.
    if (count < 2)
        return -1;
    // Clamping the step to count - 1 means one wrap is always enough. With count 5, index 1,
    // previous and step 3: 1 - 3 = -2, plus 5 gives 3. Next from 3 with step 10 is clamped to 4: 7
    // - 5 gives 2.
    step = juce::jlimit<std::int64_t>(1, count - 1, step);
    if (index < 0 || index >= count)
    {
        const juce::String control =
            juce::String(presetControl ? "Preset" : "Filter") + (previous ? "Prev" : "Next");
        const juce::String text =
            index < 0 ? "Index of component '" + control + "' was less than 0 (" + juce::String(index) + ")."
                      : "Index of component '" + control + "' was not less than the number of entries "
                            + juce::String(count) + " (" + juce::String(index) + ").";
        LogInternalError(text.toRawUTF8(), instance, __FILE__, __LINE__);
        return -1;
    }
    if (previous)
    {
        const std::int64_t next = index - step;
        return next < 0 ? next + count : next;
    }
    const std::int64_t next = index + step;
    return next > count - 1 ? next - count : next;
}

std::int64_t NelvoPilot::PresetStepFor(const juce::ModifierKeys& modifiers)
{
    // Without Ctrl the step is 1, whether or not Shift is down.
    if (!modifiers.isCtrlDown())
        return 1;
    return modifiers.isShiftDown() ? 10 : 5;
}

std::int64_t NelvoPilot::FilterStepFor(const juce::ModifierKeys& modifiers)
{
    if (!modifiers.isCtrlDown())
        return 1;
    return modifiers.isShiftDown() ? 3 : 2;
}

NelvoPilot::PresetLabelAction
NelvoPilot::PresetLabelReleaseAction(bool left, bool right, std::int64_t pressTime, std::int64_t releaseTime)
{
    // A left press held for at least 700 ms renames; a pressTime of 0 or less opens the picker.
    if (left)
        return pressTime > 0 && releaseTime - pressTime >= 700 ? PresetLabelAction::Rename
                                                               : PresetLabelAction::OpenPicker;
    return right ? PresetLabelAction::Rename : PresetLabelAction::Nothing;
}

int NelvoPilot::TooltipDelayFor(bool on)
{
    // When off, the delay is the largest int, so a tooltip does not appear in practice.
    return on ? 700 : 0x7fffffff;
}

juce::Colour NelvoPilot::MaintenanceColourFor(bool on)
{
    return juce::Colour(on ? 0xff32cd32 : 0xffffd700);
}

NelvoPilot::ColorBarFlags NelvoPilot::ColorBarFlagsFor(std::int32_t source)
{
    ColorBarFlags flags;
    // presets is on for every source except none; tags is on only for a source that is not
    // authors, banks or none, such as a tag group ID.
    flags.authors = source == COptions::colorBarAuthors;
    flags.banks = source == COptions::colorBarBanks;
    flags.presets = source != COptions::colorBarNone;
    flags.tags = !flags.authors && !flags.banks && flags.presets;
    return flags;
}
