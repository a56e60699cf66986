/*
 * Handles the preset half of the bar: it loads database rows or switches the wrapped plug-in's
 * programs, steps between presets, and keeps the preset info button and the display text in line
 * with `presetFilter`. Mode 0 means `dbPresets` with `currentDatabaseRow`; any other mode means
 * `internalPresets` with `currentInternalRow`, and each method here chooses its list and row that
 * way. `ApplyBankMode` applies a mode change to the buttons and the selection, then calls
 * `UpdateFilterType`.
 */
#include "NelvoPilot.h"

#include "NelvoDb.h"
#include "NelvoProcessor.h"
#include "PresetPicker.h"
#include "PresetsChooser.h"

bool NelvoPilot::LoadDbPresetIntoVST(std::uint64_t row)
{
    // The wait cursor covers the whole load, and the display shows the row's name only when the
    // load succeeded.
    juce::MouseCursor::showWaitCursor();
    const bool loaded = LoadDbPresetRow(importContext.get(), wrappedPlugin.get(), *presetFilter, dbPresets,
                                        internalPresets, row);
    if (loaded)
        SetDisplayText(presetDisplay,
                       juce::String::fromUTF8(dbPresets[static_cast<std::size_t>(row)].Name.c_str()));
    juce::MouseCursor::hideWaitCursor();
    return loaded;
}

bool NelvoPilot::LoadPresetDataIntoVST(std::int64_t presetId, const juce::String& name, bool* sizeFailure)
{
    return LoadPresetDataIntoVST(importContext.get(), wrappedPlugin.get(), presetId, name, sizeFailure);
}

void NelvoPilot::RefreshDbPresets(bool refreshColorBars)
{
    // Without an open presets file the list and the color bars are left as they are.
    if (db->Handle == nullptr)
        return;
    if (refreshColorBars)
        UpdateColorBarPresets();
    // The step buttons follow the refreshed list only in database mode and only when the refresh
    // succeeded.
    if (RefreshDbPresetList(importContext.get(), *presetFilter, dbPresets) && presetFilter->mode == 0)
    {
        presetPrevButton.setEnabled(dbPresets.size() >= 2);
        presetNextButton.setEnabled(dbPresets.size() >= 2);
    }
}

void NelvoPilot::SelectNextOrPreviousPreset(bool previous)
{
    const bool database = presetFilter->mode == 0;
    const auto& current = database ? presetFilter->currentDatabaseRow : presetFilter->currentInternalRow;
    const std::int64_t index = current.has_value() ? static_cast<std::int64_t>(*current) : -1;
    const std::int64_t length =
        static_cast<std::int64_t>(database ? dbPresets.size() : internalPresets.size());
    // With no current preset yet, Next starts at the first row and Previous at the last.
    const std::int64_t next =
        index < 0 ? (length < 1 ? -1 : (previous ? length - 1 : 0))
                  : CheckControlIndex(true, index, length, previous,
                                      PresetStepFor(juce::ModifierKeys::getCurrentModifiersRealtime()));
    // An empty list, or no step from `CheckControlIndex`, leaves the current preset in place.
    if (next < 0)
        return;
    if (database)
        LoadDbPresetIntoVST(static_cast<std::uint64_t>(next));
    else
        SelectInternalProgram(next);
}

void NelvoPilot::SelectInternalProgram(std::int64_t index)
{
    if (wrappedPlugin == nullptr)
        return;
    // The label is 1-based, so index 0 shows "1:".
    SetText(presetInfoButton, juce::String(index + 1) + ":");
    // The name is shown only for an index inside the list, but the plug-in switches program either
    // way.
    if (static_cast<std::size_t>(index) < internalPresets.size())
        SetDisplayText(presetDisplay,
                       juce::String::fromUTF8(internalPresets[static_cast<std::size_t>(index)].Name.c_str()));
    wrappedPlugin->setCurrentProgram(static_cast<int>(index));
    NelvoProcessor::AnnounceLoad(*wrappedPlugin);
    // The program becomes both the current internal row and the only selected preset.
    presetFilter->currentInternalRow = static_cast<CPresetFilter::Row>(index);
    presetFilter->selectedPresetRows = {static_cast<CPresetFilter::Row>(index)};
}

void NelvoPilot::ApplyBankMode()
{
    const bool database = presetFilter->mode == 0;
    const juce::String text = presetInfoButton.getButtonText();
    // The "F " prefix marks database mode; leaving it strips every 'F' and space, e.g. "F 12:"
    // becomes "12:".
    if (database && !text.startsWith("F"))
        SetText(presetInfoButton, "F " + text);
    else if (!database && text.startsWith("F"))
        SetText(presetInfoButton, text.removeCharacters("F "));

    const auto& current = database ? presetFilter->currentDatabaseRow : presetFilter->currentInternalRow;
    presetFilter->selectedPresetRows.clear();
    if (current.has_value())
        presetFilter->selectedPresetRows.insert(*current);

    // Stepping needs at least two entries in the list of the new mode.
    const bool canStep = (database ? dbPresets.size() : internalPresets.size()) >= 2;
    presetPrevButton.setEnabled(canStep);
    presetNextButton.setEnabled(canStep);
    UpdateFilterType();
}

bool NelvoPilot::RenameCurrentProgram(juce::String* newName)
{
    // `newName` receives the display text even when nothing is renamed.
    const juce::String text = presetDisplay.getText();
    if (newName != nullptr)
        *newName = text;
    if (wrappedPlugin == nullptr)
        return false;
    const int program = wrappedPlugin->getCurrentProgram();
    if (program < 0 || static_cast<std::size_t>(program) >= internalPresets.size())
        return false;
    auto& entry = internalPresets[static_cast<std::size_t>(program)];
    // Answers true only when the stored name of the current program actually changed.
    if (entry.Name == text.toStdString())
        return false;
    entry.Name = text.toStdString();
    return true;
}

void NelvoPilot::ShowCurrentPresetName()
{
    const bool database = presetFilter->mode == 0;
    const auto& current = database ? presetFilter->currentDatabaseRow : presetFilter->currentInternalRow;
    const auto& list = database ? dbPresets : internalPresets;
    // With no current row, or one past the list's end, the display keeps its text.
    if (current.has_value() && static_cast<std::size_t>(*current) < list.size())
        SetDisplayText(presetDisplay,
                       juce::String::fromUTF8(list[static_cast<std::size_t>(*current)].Name.c_str()));
}

void NelvoPilot::RepaintPresetRowsInPicker(const std::set<long long>& presetIds)
{
    if (presetIds.empty() || !IsPickerVisible() || presetPicker->presetsChooser == nullptr)
        return;
    auto& chooser = *presetPicker->presetsChooser;
    const auto& rows = chooser.getRecords();
    std::size_t found = 0;
    // The scan stops once as many rows have matched as there are IDs, and each matching row's cell
    // area is repainted.
    for (std::size_t row = 0; row < rows.size() && found < presetIds.size(); ++row)
    {
        if (presetIds.count(rows[row].ID) == 0)
            continue;
        ++found;
        chooser.getTable().repaint(chooser.getTable().getCellPosition(static_cast<int>(row)));
    }
}
