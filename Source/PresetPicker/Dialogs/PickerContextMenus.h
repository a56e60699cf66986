#pragma once

#include "IPickerActionsHost.h"
#include "PickerMenuCommands.h"
#include "PickerMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>
#include <vector>

// Shows the context menu of a chooser at the mouse, asynchronously, and hands the chosen item
// with what the menu was built for to the commands. Menus come only in the database presets view;
// the ratings table has none. The four filter menus disable the choosers while they are open. A
// menu answered after this object has gone does nothing.
class PickerContextMenus
{
public:
    PickerContextMenus(IPickerActionsHost& host, PickerMenuCommands& commands)
        : host(host),
          commands(commands)
    {
    }

    // A right click on table at cell (-1 for the background) with the table's selected rows.
    // False when no menu is shown.
    bool popup(PickerTable table, int cell, const std::vector<std::size_t>& selectedRows);

    // The JUCE menu of a menu model.
    static juce::PopupMenu toPopupMenu(const PickerMenu& menu);

    // Where the menus go (the default shows them at the mouse); tests take them here instead.
    std::function<void(const PickerMenu&, std::function<void(int)>)> show = showAtMouse;
    static void showAtMouse(const PickerMenu& menu, std::function<void(int)> onResult);

private:
    IPickerActionsHost& host;
    PickerMenuCommands& commands;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PickerContextMenus)
};
