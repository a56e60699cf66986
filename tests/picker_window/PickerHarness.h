#pragma once

#include "BarHarness.h"
#include "CSettings.h"
#include "PresetPicker.h"

#include <memory>
#include <string>
#include <vector>

// A control bar over the fixture plug-in with a presets file and a local settings file in a
// temporary folder, and its picker (built, not opened).
class PickerHarness
{
public:
    explicit PickerHarness(std::uint16_t instance);
    ~PickerHarness();

    // Fills the presets file: tag groups "Mood" and "Era" besides the built-in ones, tags, two
    // authors, a bank file's bank and a virtual bank, and count presets with ratings, tags,
    // authors and banks. Then the bar reloads its lists.
    void Fill(int count);
    // Builds the picker as the bar does.
    PresetPicker& MakePicker();
    // Opens the picker (PresetPicker::open) and waits until the X server shows it and the
    // messages its opening posted have been handled; false when that does not happen.
    static bool Open(PresetPicker& picker, juce::Point<int> anchor, bool fromPresetLabel = false,
                     bool showLogWindow = false);
    // Selects cells of a list as the user does, with one change that the list tells as the
    // user's: the cells but the last are taken as chosen before, the last comes with a Ctrl click
    // (which selects it alone where the list takes one cell at a time). For no cell, a Ctrl click
    // takes away the one selected cell that is left.
    template <typename Chooser>
    static void Select(Chooser& chooser, std::initializer_list<int> cells)
    {
        auto& table = chooser.getTable();
        juce::SparseSet<int> before;
        int clicked = -1;
        for (int cell : cells)
        {
            if (clicked >= 0)
                before.addRange({clicked, clicked + 1});
            clicked = cell;
        }
        if (clicked < 0)
        {
            clicked = table.getSelectedCell();
            if (clicked < 0)
                return;
            before.addRange({clicked, clicked + 1});
        }
        table.setSelectedCells(before, juce::dontSendNotification);
        table.selectCellsBasedOnModifierKeys(
            clicked,
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier),
            true);
    }

    BarHarness h;
    CSettings settings;
    std::unique_ptr<NelvoPilot> bar;
    long long moodGroup = 0, eraGroup = 0;
    std::vector<long long> tagIds;
    long long alice = 0, bob = 0, factoryBank = 0, favouritesBank = 0;
    std::vector<long long> presetIds;
};
