// The picker's context menus, edit and colour dialogs, preset actions and drag and drop: the
// window as the host of PickerActions, and the entry points that hand over to it.

#include "PresetPicker.h"

#include "AuthorsChooser.h"
#include "BanksChooser.h"
#include "COptions.h"
#include "CDbTagGroupContainer.h"
#include "CPresetFilter.h"
#include "CPresetPickerGUI.h"
#include "CellTable.h"
#include "PickerActions.h"
#include "PickerCells.h"
#include "PresetPickerActionsHost.h"
#include "PresetsChooser.h"
#include "RatingsChooser.h"
#include "TabbedComponentEx.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

bool PresetPickerActionsHost::areChoosersEnabled()
{
    return picker.isEnabled() && picker.areChoosersEnabled();
}

PickerTable PresetPickerActionsHost::tableOf(const juce::Component* chooser)
{
    if (chooser == nullptr)
        return PickerTable::None;
    if (chooser == picker.tagGroupsChooser.get())
        return PickerTable::TagGroups;
    if (chooser == picker.tagsChooser.get())
        return PickerTable::Tags;
    if (chooser == picker.ratingsChooser.get())
        return PickerTable::Ratings;
    if (chooser == picker.authorsChooser.get())
        return PickerTable::Authors;
    if (chooser == picker.banksChooser.get())
        return PickerTable::Banks;
    if (chooser == picker.presetsChooser.get())
        return PickerTable::Presets;
    return PickerTable::None;
}

void PresetPickerActionsHost::updatePresetsChooser(bool notifyPilot, bool refreshColorBars)
{
    picker.updatePresetsChooser(notifyPilot, refreshColorBars);
}

void PresetPickerActionsHost::updateRatingsChooser(bool repaint)
{
    picker.updateRatingsChooser(repaint);
}

void PresetPickerActionsHost::repaintPresetRows(const std::set<std::size_t>& rows)
{
    auto& table = picker.presetsChooser->getTable();
    for (const auto row : rows)
        if (row < static_cast<std::size_t>(std::numeric_limits<int>::max()))
            table.repaint(table.getCellPosition(static_cast<int>(row)));
}

void PresetPickerActionsHost::repaintPresetsChooser()
{
    picker.presetsChooser->repaint();
}

void PresetPickerActionsHost::updatePropertiesPanel()
{
    picker.updatePropertiesPanel();
}

void PresetPickerActionsHost::setChoosersEnabled(bool enabled)
{
    picker.setChoosersEnabled(enabled);
}

void PresetPickerActionsHost::setBusy(bool busy)
{
    if (busy)
        juce::MouseCursor::showWaitCursor();
    else
        juce::MouseCursor::hideWaitCursor();
}

void PresetPickerActionsHost::showAuthorsTab(bool authors, bool notify)
{
    auto& tabs = *picker.authorsBanksTabs;
    const int index = authors ? 0 : 1;
    if (tabs.getCurrentTabIndex() == index)
    {
        if (notify)
        {
            pilot.GetPresetFilter().authorsInsteadOfBanks = authors;
            picker.updatePresetsChooser(false, true);
        }
        return;
    }
    // The tab handler keeps the presets list as it is while this mark is set.
    picker.authorsShownForDrag = authors && !notify;
    tabs.setCurrentTabIndex(index);
}

void PresetPickerActionsHost::showEditDialog(const EditRequest& request)
{
    picker.pickerActions->dialogs.showEditDialog(request, juce::Desktop::getMousePosition());
}

bool PresetPickerActionsHost::showColorDialog(const ColorRequest& request)
{
    CellTableExBase* chooser = nullptr;
    switch (request.kind)
    {
        case PickerItemKind::TagGroup: chooser = picker.tagGroupsChooser.get(); break;
        case PickerItemKind::Tag: chooser = picker.tagsChooser.get(); break;
        case PickerItemKind::Author: chooser = picker.authorsChooser.get(); break;
        case PickerItemKind::Bank: chooser = picker.banksChooser.get(); break;
    }
    auto* cells = CellTableOf(chooser);
    auto* anchor = cells != nullptr && request.row < static_cast<std::size_t>(std::numeric_limits<int>::max())
                       ? cells->getComponentForCellNumber(static_cast<int>(request.row))
                       : nullptr;
    if (anchor == nullptr || !anchor->isShowing())
        return false;
    return picker.pickerActions->dialogs.showColorDialog(request, anchor);
}

void PresetPickerActionsHost::askDeletePresets(const juce::String& message)
{
    picker.pickerActions->dialogs.askDeletePresets(message, picker.presetsChooser.get());
}

void PresetPicker::createActions()
{
    pickerActionsHost = std::make_unique<PresetPickerActionsHost>(*this, *pilot);
    juce::Component::SafePointer<PresetPicker> self(this);
    pickerActions = std::make_unique<PickerActions>(
        *pickerActionsHost,
        PickerDialogs::Owner{this,
                             [self](std::uint8_t value)
                             {
                                 if (self != nullptr)
                                     self->setOnFocusLost(value);
                             },
                             [self]
                             { return self != nullptr && self->pilot->GetOptions().maintenanceMode; }});
}

void PresetPicker::deleteActions()
{
    if (pickerActions != nullptr)
        pickerActions->dialogs.closeAll();
    pickerActions.reset();
    pickerActionsHost.reset();
}

// A right click on a list's cell (cell) or on its background (cell -1).
void PresetPicker::cellTableExPopup(CellTableExBase* table, int cell, const juce::MouseEvent&)
{
    if (pickerActions != nullptr)
        pickerActions->menus.popup(pickerActionsHost->tableOf(table), cell, SelectedRowsOf(table));
}

// The colour pickers of the colour dialogs report to the dialogs themselves.
void PresetPicker::changeListenerCallback(juce::ChangeBroadcaster*) {}

// The closing window itself (a click outside: the pointer stays where it is); the edit and colour
// dialogs report to PickerDialogs.
void PresetPicker::handleDialogResult(std::uint8_t, juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog)
{
    if (dialog.get() == this)
        savedMousePosition = {-1, -1};
}

// The answer to "Delete presets?" (asked by PickerDialogs, which holds the presets waiting).
void PresetPicker::deleteSelectedPresets(bool onlyForget)
{
    presetsToDelete.clear();
    if (pickerActions != nullptr)
        pickerActions->actions.deleteSelectedPresets(onlyForget);
}

void PresetPicker::cellTableExIsInterestedInDragSource(CellTableExBase* table, int cell,
                                                       const juce::DragAndDropTarget::SourceDetails& details,
                                                       bool& isInterested)
{
    isInterested = pickerActions != nullptr && pickerActions->drops.isInterested(table, cell, details);
}

void PresetPicker::cellTableExItemDropped(CellTableExBase* table, int cell,
                                          const juce::DragAndDropTarget::SourceDetails& details)
{
    if (pickerActions != nullptr)
        pickerActions->drops.itemDropped(table, cell, details);
}

void PresetPicker::cellTableExItemDragExit(CellTableExBase* table,
                                           const juce::DragAndDropTarget::SourceDetails& details)
{
    if (pickerActions != nullptr)
        pickerActions->drops.itemDragExit(table, details);
}

void PresetPicker::dragOperationEnded(const juce::DragAndDropTarget::SourceDetails&)
{
    if (pickerActions != nullptr)
        pickerActions->drops.dragEnded();
}

void PresetPicker::cellTableExPaintDropTarget(CellTableExBase* table, juce::Graphics& g,
                                              const SDropTargetPaintInfo& info, bool& painted)
{
    painted = pickerActions != nullptr && pickerActions->drops.paintDropTarget(table, g, info);
}

// Bank and preset files dropped on the window. JUCE delivers drops also to a disabled window: the
// drop handler refuses a drop during a job or while a menu or dialog of the picker is open (the
// lists are disabled then), and tells the user.
void PresetPicker::filesDropped(Nelvo::IFilesDroppedBroadcasterComponent* source,
                                const juce::StringArray& files, int, int)
{
    if (pickerActions == nullptr)
        return;
    if (source == static_cast<Nelvo::IFilesDroppedBroadcasterComponent*>(gui.get()))
        pickerActions->drops.filesDropped(files);
}
