// The picker's context menus, edit and colour dialogs, preset actions and drag and drop. Each
// entry point below is called by the window; this file holds their first, empty form.

#include "PresetPicker.h"

#include "CPresetPickerGUI.h"

// A right click on a list's cell (cell) or on its background (cell -1).
void PresetPicker::cellTableExPopup(CellTableExBase*, int, const juce::MouseEvent&) {}

// The colour picker of the colour dialog.
void PresetPicker::changeListenerCallback(juce::ChangeBroadcaster*) {}

// The closing window itself (a click outside: the pointer stays where it is) or an edit dialog.
void PresetPicker::handleDialogResult(std::uint8_t, juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog)
{
    if (dialog.get() == this)
        savedMousePosition = {-1, -1};
}

// The answer to "Delete presets?": deletes presetsToDelete unless onlyForget, then forgets them.
void PresetPicker::deleteSelectedPresets(bool)
{
    presetsToDelete.clear();
}

void PresetPicker::cellTableExIsInterestedInDragSource(CellTableExBase*, int,
                                                       const juce::DragAndDropTarget::SourceDetails&,
                                                       bool& isInterested)
{
    isInterested = false;
}

void PresetPicker::cellTableExItemDropped(CellTableExBase*, int, const juce::DragAndDropTarget::SourceDetails&) {}

void PresetPicker::cellTableExItemDragExit(CellTableExBase*, const juce::DragAndDropTarget::SourceDetails&) {}

void PresetPicker::cellTableExPaintDropTarget(CellTableExBase*, juce::Graphics&, const SDropTargetPaintInfo&,
                                              bool& painted)
{
    painted = false;
}

// Bank and preset files dropped on the window. JUCE delivers drops also to a disabled window:
// nothing happens while the window or its lists are disabled or a job runs.
void PresetPicker::filesDropped(Nelvo::IFilesDroppedBroadcasterComponent*, const juce::StringArray&, int, int)
{
    if (!isEnabled() || !areChoosersEnabled() || jobRunning)
        return;
}
