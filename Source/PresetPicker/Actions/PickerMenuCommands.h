#pragma once

#include "IPickerActionsHost.h"
#include "PickerMenu.h"
#include "PresetActions.h"

#include <cstddef>

// The commands behind the picker's context menus. Each handler gets the chosen item ID (0 when
// the menu was dismissed) and what the menu was built for; the records are found again by their
// IDs, so a command never acts on a row that has meanwhile come to hold another record. The
// four filter handlers enable the choosers again at their end unless a dialog was opened (its
// result does it then). Message thread only.
class PickerMenuCommands
{
public:
    PickerMenuCommands(IPickerActionsHost& host, PresetActions& actions) : host(host), actions(actions) {}

    void handleTagGroupsMenuResult(int itemId, const MenuSelection& selection);
    void handleTagsMenuResult(int itemId, const MenuSelection& selection);
    void handleAuthorsMenuResult(int itemId, const MenuSelection& selection);
    void handleBanksMenuResult(int itemId, const MenuSelection& selection);
    void handlePresetsMenuResult(int itemId, const PresetsMenuContext& context);

    // The question before deleting: d presets can go, b belong to a bank.
    static juce::String deletePresetsQuestion(std::size_t d, std::size_t b);

private:
    void removeBank(const Nelvo::CDbBank& bank, bool withPresets);
    void askDeletePresets(const std::set<long long>& presetIds);
    void removeTagFromPresets(long long tagId, const std::set<long long>& presetIds,
                              const std::set<std::size_t>& rows);
    void removeAuthorFromPresets(long long authorId, const std::set<long long>& presetIds);

    IPickerActionsHost& host;
    PresetActions& actions;
};
