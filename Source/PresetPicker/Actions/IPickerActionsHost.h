#pragma once

#include "CDbAuthor.h"
#include "CDbBank.h"
#include "CDbTag.h"
#include "CDbTagGroup.h"
#include "IPickerBarServices.h"
#include "PickerItemKind.h"
#include "PickerTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>

// What the picker's menus, commands, dialogs and drops need of the picker window: its lists,
// refreshes, dialogs and questions, and the control bar behind it. The window implements it; the
// actions hold no SQL of their own and reach the database through NelvoDb's operations and the
// containers.
class IPickerActionsHost
{
public:
    // An edit dialog to show: a copy of the record (ID 0 when adding), its row in its container
    // (0 when adding), the title and the OK button's text.
    struct EditRequest
    {
        std::variant<Nelvo::CDbTagGroup, Nelvo::CDbTag, Nelvo::CDbAuthor, Nelvo::CDbBank> item;
        std::size_t index = 0;
        juce::String title;
        juce::String okText;
    };

    // A colour dialog to show for the item of that ID at row of its container.
    struct ColorRequest
    {
        PickerItemKind kind = PickerItemKind::Tag;
        long long id = 0;
        std::string name;
        std::optional<std::int32_t> color;
        std::size_t row = 0;
    };

    virtual ~IPickerActionsHost() = default;

    // The control bar that owns the picker window: its database, containers, lists and options.
    virtual IPickerBarServices& bar() = 0;

    // ---- What the actions read of the window ---------------------------------------------

    // The picker window and its choosers take input.
    virtual bool areChoosersEnabled() = 0;
    // Which of the picker's tables a component is (a chooser, not its inner cell table).
    virtual PickerTable tableOf(const juce::Component* chooser) = 0;

    // ---- The picker's refreshes ----------------------------------------------------------

    virtual void updatePresetsChooser(bool notifyPilot, bool refreshColorBars) = 0;
    virtual void updateRatingsChooser(bool repaint) = 0;
    virtual void repaintPresetRows(const std::set<std::size_t>& rows) = 0;
    virtual void repaintPresetsChooser() = 0;
    // Shows the selected presets' stored values in the properties panel again.
    virtual void updatePropertiesPanel() = 0;
    virtual void setChoosersEnabled(bool enabled) = 0;
    // Shows or hides the wait cursor.
    virtual void setBusy(bool busy) = 0;
    // Shows the "Authors" (or "Banks") page of the authors-and-banks tabs; with notify the
    // picker's tab handler follows as for a click on the tab, without it the filter stays.
    virtual void showAuthorsTab(bool authors, bool notify) = 0;

    // ---- Dialogs and questions -----------------------------------------------------------

    virtual void showEditDialog(const EditRequest& request) = 0;
    // False when the item's cell is not on screen (no dialog is shown then).
    virtual bool showColorDialog(const ColorRequest& request) = 0;
    // Asks "Delete presets?" with message; the answer goes to the preset actions'
    // deleteSelectedPresets.
    virtual void askDeletePresets(const juce::String& message) = 0;
};
