// The picker's reactions to the user: selections in its lists, a click on a preset, the simple
// search, the Or/And toggles and the Authors/Banks tabs.

#include "PresetPicker.h"

#include "AuthorsChooser.h"
#include "BanksChooser.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "CFilterBanksAuthorsPanel.h"
#include "CFilterConcertina.h"
#include "CInfoComponent.h"
#include "COptions.h"
#include "CPresetFilter.h"
#include "CTagsComponent.h"
#include "FilterDisplayRules.h"
#include "NelvoDb.h"
#include "NelvoLookAndFeel.h"
#include "PickerReadFailure.h"
#include "PresetsChooser.h"
#include "RatingsChooser.h"
#include "TabbedComponentEx.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
// The selected cells that are rows of the list, ascending.
template <typename Chooser>
CPresetFilter::Rows selectedRows(Chooser& chooser, bool onlyValid)
{
    CPresetFilter::Rows rows;
    const auto cells = chooser.getTable().getSelectedCells();
    for (int i = 0; i < cells.getNumRanges(); ++i)
    {
        const auto range = cells.getRange(i);
        for (int cell = juce::jmax(0, range.getStart()); cell < range.getEnd(); ++cell)
            if (!onlyValid || chooser.isValidRow(cell))
                rows.insert(rows.end(), static_cast<CPresetFilter::Row>(cell));
    }
    return rows;
}

// The row set of a list into the state, the values of its valid rows into a new set; true when
// that set differs from the state's.
template <typename Chooser, typename Value>
bool takeSelection(Chooser& chooser, CPresetFilter::Rows& stateRows, std::set<std::int64_t>& stateValues,
                   Value valueOf)
{
    stateRows = selectedRows(chooser, false);
    std::set<std::int64_t> values;
    for (const auto row : stateRows)
        if (row < chooser.getRecords().size())
            values.insert(valueOf(chooser.getRecords()[static_cast<std::size_t>(row)]));
    if (values == stateValues)
        return false;
    stateValues = std::move(values);
    return true;
}
} // namespace

void PresetPicker::cellTableExSelectionChanged(CellTableExBase* table, std::optional<int>,
                                               CellTableModel::SelectionCause cause)
{
    if (table == presetsChooser.get())
        presetsSelectionChanged(cause);
    else if (table == tagGroupsChooser.get())
        tagGroupsSelectionChanged();
    else if (table == tagsChooser.get())
    {
        if (!refillingTags && getSelectedTagIDs())
            updatePresetsChooser(true, false);
    }
    else if (table == ratingsChooser.get())
    {
        if (getSelectedRatings())
            updatePresetsChooser(true, false);
    }
    else if (table == authorsChooser.get())
    {
        if (getSelectedAuthorIDs())
            updatePresetsChooser(true, false);
    }
    else if (table == banksChooser.get())
    {
        if (getSelectedBankIDs())
            updatePresetsChooser(true, false);
    }
}

void PresetPicker::updatePropertiesPanel()
{
    presetsSelectionChanged(CellTableModel::SelectionCause::Program);
}

// A selection the program set (a refill of the list, a selection restored from the state) never
// loads: only the user's own click or key does, so that a delete or a refresh cannot replace the
// sound in the plug-in with another preset.
void PresetPicker::presetsSelectionChanged(CellTableModel::SelectionCause cause)
{
    auto& f = *presetFilter;
    auto& table = presetsChooser->getTable();
    auto& rows = *rowsOfView();
    auto selection = selectedRows(*presetsChooser, true);
    auto& current = currentRowOfView();

    if (selection.empty() && current.has_value())
    {
        if (*current < rows.size())
        {
            table.selectCell(static_cast<int>(*current), true, true, false, true);
            return;
        }
    }

    Nelvo::CPresetsPropertiesComponent::Presets presets;
    presets.reserve(selection.size());
    std::vector<long long> idList;
    idList.reserve(selection.size());
    for (const auto row : selection)
    {
        const auto& preset = rows[static_cast<std::size_t>(row)];
        presets.emplace_back(static_cast<long long>(row), &preset);
        idList.push_back(preset.ID);
    }
    const auto ids = Nelvo::NelvoDb::WeighPresetIds(idList);
    // One query for the comments of the whole selection. Without a presets file there is no
    // comment; one that cannot be read is shown as not shared (never as an empty comment that
    // the presets would share), and the failure is logged.
    std::optional<std::string> sharedComment;
    DbError error;
    if (pilot->GetDb().Handle == nullptr)
        sharedComment = std::string();
    else if (!pilot->GetDb().SelectSharedComment(ids, sharedComment, error))
        LogPickerReadFailure(pilot->GetInstance(), "PresetPicker::presetsSelectionChanged",
                             "SelectSharedComment", error);
    infoComponent->setEditingAllowed(!isInternalBankView());
    infoComponent->showPresets(presets, sharedComment);
    f.selectedPresetRows = std::move(selection);

    if (f.selectedPresetRows.size() == 1 && cause == CellTableModel::SelectionCause::User)
        loadPresetOfRow(*f.selectedPresetRows.begin());
    updatePresetsCountText();
}

void PresetPicker::loadPresetOfRow(std::uint64_t row)
{
    auto& f = *presetFilter;
    auto& rows = *rowsOfView();
    auto& current = currentRowOfView();
    if (row >= rows.size())
        return;
    bool marked = false;
    if (isInternalBankView())
    {
        if ((!current.has_value() || *current != row) && pilot->GetWrappedProgramCount() > 0)
        {
            pilot->SelectInternalProgram(static_cast<std::int64_t>(row));
            marked = true;
        }
    }
    else if (f.currentPresetId != 0 && rows[static_cast<std::size_t>(row)].ID == f.currentPresetId)
    {
        // The preset in the wrapped plug-in already: nothing is loaded (unsaved changes of its
        // parameters stay), the row only becomes the current one.
        if (!current.has_value() || *current != row)
        {
            current = row;
            marked = true;
        }
    }
    else
    {
        marked = pilot->LoadDbPresetIntoVST(row);
    }
    if (marked && row < rows.size())
        presetsChooser->setCurrentItem(static_cast<std::size_t>(row));
}

void PresetPicker::tagGroupsSelectionChanged()
{
    // The tag-group list tells of every refill, insert and delete as a selection change: its
    // line count, hint and header follow the rows also when the selection stays the same.
    filterConcertina->updateTagsPanelMaximumSize(true);
    filterConcertina->updateTagGroupsHeaderText();
    auto& f = *presetFilter;
    f.selectedTagGroupRows = selectedRows(*tagGroupsChooser, false);
    std::set<std::int64_t> groupIds;
    for (const auto row : f.selectedTagGroupRows)
        if (row < pilot->GetTagGroups().Rows.size())
            groupIds.insert(pilot->GetTagGroups().Rows[static_cast<std::size_t>(row)].ID);
    if (groupIds == f.selectedTagGroupIds)
        return;
    f.selectedTagGroupIds = groupIds;

    {
        const juce::ScopedValueSetter<bool> refilling(refillingTags, true);
        pilot->UpdateTagsForFilterTagGroups();
    }

    // The selected tags and "no tag of the group" rows that are still listed stay selected; the
    // filter keeps exactly what the list shows selected.
    const bool changed = SelectListedTags(f, pilot->GetTags().Rows);

    auto& tagTable = tagsChooser->getTable();
    tagTable.setSelectedCells({}, juce::dontSendNotification);
    tagsChooser->clearHoveredCell();
    tagTable.updateContent();
    tagTable.repaint();
    juce::SparseSet<int> cells;
    for (const auto row : f.selectedTagRows)
        cells.addRange({static_cast<int>(row), static_cast<int>(row) + 1});
    tagTable.setSelectedCells(cells, juce::dontSendNotification);

    tagsChooser->oneTagGroupSelected = f.selectedTagGroupRows.size() == 1;
    filterConcertina->updateTagsPanelMaximumSize(false);
    filterConcertina->updateTagGroupsHeaderText();
    if (changed)
        updatePresetsChooser(true, false);
}

bool PresetPicker::getSelectedTagIDs()
{
    auto& f = *presetFilter;
    f.selectedTagRows = selectedRows(*tagsChooser, false);
    CPresetFilter::Ids tagIds, excluded;
    CollectSelectedTagIds(tagIds, excluded, f.selectedTagRows, pilot->GetTags().Rows);
    if (tagIds == f.tagIds && excluded == f.excludedTagGroupIds)
        return false;
    f.tagIds = std::move(tagIds);
    f.excludedTagGroupIds = std::move(excluded);
    return true;
}

bool PresetPicker::getSelectedRatings()
{
    return takeSelection(*ratingsChooser, presetFilter->selectedRatingRows, presetFilter->ratings,
                         [](const Nelvo::SRating& rating) { return static_cast<std::int64_t>(rating.ID); });
}

bool PresetPicker::getSelectedAuthorIDs()
{
    return takeSelection(*authorsChooser, presetFilter->selectedAuthorRows, presetFilter->authorIds,
                         [](const Nelvo::CDbAuthor& author) { return static_cast<std::int64_t>(author.ID); });
}

bool PresetPicker::getSelectedBankIDs()
{
    return takeSelection(*banksChooser, presetFilter->selectedBankRows, presetFilter->bankIds,
                         [](const Nelvo::CDbBank& bank) { return static_cast<std::int64_t>(bank.ID); });
}

void PresetPicker::cellTableExCellClicked(CellTableExBase* table, int cell, const juce::MouseEvent& event)
{
    if (table != presetsChooser.get())
        return;
    if (event.mods.isCtrlDown() || event.mods.isAltDown() || pilot->GetOptions().maintenanceMode)
        return;
    auto& cellTable = presetsChooser->getTable();
    const int selected = cellTable.getSelectedCells().size();
    auto& current = currentRowOfView();
    if (selected > 1 || !current.has_value() || !presetsChooser->getCurrentItem().has_value())
        return;
    if (selected == 1 && presetFilter->selectedPresetRows != CPresetFilter::Rows{static_cast<CPresetFilter::Row>(cell)})
    {
        // The row becomes current only when its preset loads: a preset the plug-in refuses
        // never becomes the current one.
        juce::SparseSet<int> cells;
        cells.addRange({cell, cell + 1});
        cellTable.setSelectedCells(cells, juce::sendNotification);
        loadPresetOfRow(static_cast<CPresetFilter::Row>(cell));
    }
    // The window goes when the button is let go, not while it is held on it: the release then
    // reaches the window it was pressed on, and the hidden window can let go of its native window
    // at once (see setVisible).
    if (event.source.isDragging())
    {
        closeOnRelease.pending = true;
        return;
    }
    setVisible(false);
}

void PresetPicker::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != searchEditor.get())
        return;
    auto& f = *presetFilter;
    f.searchText = editor.getText().toStdString();
    juce::Colour background;
    if (!f.searchText.empty())
    {
        presetsChooser->setSearchText(f.searchText);
        f.namePattern = CPresetFilter::MakeNamePattern(f.searchText);
        background = getLookAndFeel().findColour(Nelvo::NelvoLookAndFeel::selectedCellBackgroundColourId);
    }
    else
    {
        f.namePattern.clear();
        presetsChooser->setSearchText({});
        background = getLookAndFeel().findColour(juce::TextEditor::backgroundColourId);
    }
    editor.setColour(juce::TextEditor::backgroundColourId, background);
    updatePresetsChooser(true, false);
}

void PresetPicker::buttonClicked(juce::Button* button)
{
    auto& f = *presetFilter;
    auto& tagsAnd = tagsComponent->toggles.secondToggle;
    auto& banksAuthorsAnd = banksAuthorsPanel->toggles.secondToggle;
    if (button != &tagsAnd && button != &banksAuthorsAnd)
    {
        Qyb_JuceEx::DialogEx::buttonClicked(button);
        return;
    }
    const bool tags = button == &tagsAnd;
    const bool on = button->getToggleState();
    bool& own = tags ? f.TagsAnded : f.BankOrAuthorsAnded;
    bool& other = tags ? f.BankOrAuthorsAnded : f.TagsAnded;
    if (on == own)
        return;
    const auto activeRows = f.authorsInsteadOfBanks ? f.selectedAuthorRows.size() : f.selectedBankRows.size();
    bool otherChanged = false;
    if (on && other)
    {
        auto& otherToggles = tags ? banksAuthorsPanel->toggles : tagsComponent->toggles;
        otherToggles.secondToggle.removeListener(this);
        other = false;
        otherToggles.firstToggle.setToggleState(true, juce::dontSendNotification);
        otherToggles.secondToggle.addListener(this);
        otherChanged = (tags ? activeRows : f.selectedTagRows.size()) >= 2;
    }
    own = on;
    const bool ownEffect = (tags ? f.selectedTagRows.size() : activeRows) >= 2;
    if (ownEffect || otherChanged)
        updatePresetsChooser(false, false);
}

void PresetPicker::tabChanged(Nelvo::TabbedComponentEx* tabs, int newIndex)
{
    if (tabs != authorsBanksTabs.get())
        return;
    presetFilter->authorsInsteadOfBanks = tabs->getTabNames()[newIndex] == "Authors";
    if (presetFilter->authorsInsteadOfBanks && authorsShownForDrag)
    {
        authorsShownForDrag = false;
        return;
    }
    updatePresetsChooser(false, true);
}
