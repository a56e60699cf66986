/*
 * Lets the user change the display name of the current database user. ShowDisplayNameDialog opens
 * a dialog holding a UserComponent. The dialog's close callback finds the bar through its owner
 * and calls UpdateDisplayNameOfCurrentUser. That method writes the edited name to the Users table,
 * keeps CurrentUser in step and refreshes every list that may show the name.
 */
#include "NelvoPilot.h"

#include "DialogEx.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "PresetPicker.h"
#include "UserComponent.h"

namespace
{

// The result callback of the display-name dialog.
void OnDisplayNameDialogClosed(std::uint8_t result, juce::Component* owner,
                               juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog)
{
    // If the owner is not a bar, the result is ignored.
    if (auto* bar = dynamic_cast<NelvoPilot*>(owner))
        bar->UpdateDisplayNameOfCurrentUser(result, dialog.get());
}

} // namespace

void NelvoPilot::ShowDisplayNameDialog()
{
    auto* content = new Nelvo::UserComponent(db->CurrentUser);
    const auto mouse = juce::Desktop::getMousePosition();
    // The window deletes itself (and its content) when it closes.
    new Qyb_JuceEx::DialogEx(content, mouse.x, mouse.y, OnDisplayNameDialogClosed, this, content->windowOptions());
}

void NelvoPilot::UpdateDisplayNameOfCurrentUser(std::uint8_t result, Qyb_JuceEx::DialogEx* dialog)
{
    // Cancel, or a dialog that is already gone, changes nothing.
    if (result == Qyb_JuceEx::DialogEx::resultCancel || dialog == nullptr)
        return;
    auto& container = static_cast<Qyb_JuceEx::DialogEx::ContainerWithButtons&>(dialog->getButtonContainer());
    // The edited record is read back from the dialog's content; any other content type changes
    // nothing.
    const auto* content = dynamic_cast<const Nelvo::UserComponent*>(container.GetContent());
    if (content == nullptr)
        return;
    const std::string oldName = db->CurrentUser.DisplayName;
    const std::string newName = content->editedItem->DisplayName;

    DbError error;
    bool renamed = false;
    // Only the current user's own record may be renamed; a mismatch becomes an error that is
    // logged below.
    if (content->editedItem->ID == db->CurrentUser.ID)
    {
        // The in-memory name changes only after the row update has succeeded.
        renamed = db->UpdateTextColumn("Users", "DisplayName", std::optional<std::string_view>(newName),
                                       {db->CurrentUser.ID}, error, SlotNone, "ID");
        if (renamed)
            db->CurrentUser.DisplayName = newName;
    }
    else
    {
        error.SetOwnFailure(1,
                            "For 'UpdateDisplayNameOfCurrentUser', the ID passed in match match the ID of the "
                            "current user.",
                            "Mismatching user IDs");
    }
    if (!renamed)
    {
        LogError(("Renaming the user display name '" + oldName + "' to '" + newName
                  + "' failed with the following error: " + error.ToString())
                     .c_str(),
                 instanceId);
        return;
    }
    LogVerbose(("Successfully renamed the user display name from '" + oldName + "' to '" + newName + "'.").c_str(),
               instanceId);
    // The containers and presets are refreshed, through the picker when it is visible.
    tagGroups->Refresh();
    tags->Refresh();
    authors->Refresh();
    banks->Refresh();
    if (IsPickerVisible())
        presetPicker->updatePresetsChooser(false, false);
    else
        RefreshDbPresets(false);
}
