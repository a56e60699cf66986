#pragma once

#include "IPickerActionsHost.h"
#include "PickerContextMenus.h"
#include "PickerDialogs.h"
#include "PickerDropHandler.h"
#include "PickerMenuCommands.h"
#include "PresetActions.h"

// Everything behind the picker's context menus, dialogs and drops, for one picker window (the
// host). The window forwards its right clicks, drag events and dropped files here and calls
// dialogs.closeAll() first when it goes.
class PickerActions
{
public:
    PickerActions(IPickerActionsHost& host, PickerDialogs::Owner owner)
        : actions(host),
          commands(host, actions),
          drops(host, actions),
          dialogs(host, actions, std::move(owner)),
          menus(host, commands)
    {
    }

    PresetActions actions;
    PickerMenuCommands commands;
    PickerDropHandler drops;
    PickerDialogs dialogs;
    PickerContextMenus menus;
};
