#pragma once

#include "CDbAuthor.h"
#include "CDbBank.h"
#include "CDbPreset.h"
#include "CDbTag.h"
#include "CDbTagGroup.h"
#include "PickerItemKind.h"
#include "PickerTable.h"
#include "SRating.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

class CPresetFilter;

namespace Nelvo
{
class NelvoDb;
class CDbTagGroupContainer;
class CDbTagContainer;
class CDbAuthorContainer;
class CDbBankContainer;
} // namespace Nelvo

// What the picker's menus, commands, dialogs and drops need of the picker window and of the
// control bar behind it. The window implements it; the actions hold no SQL of their own and
// reach the database through NelvoDb's operations and the containers.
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

    // ---- What the actions read -----------------------------------------------------------

    virtual std::uint16_t getInstance() = 0;
    // The presets database; closed (no handle) while no presets file is open.
    virtual Nelvo::NelvoDb& GetDb() = 0;
    virtual Nelvo::CDbTagGroupContainer* getTagGroups() = 0;
    virtual Nelvo::CDbTagContainer* getTags() = 0;
    virtual Nelvo::CDbAuthorContainer* getAuthors() = 0;
    virtual Nelvo::CDbBankContainer* getBanks() = 0;
    // The presets list of the current view (database presets or internal programs).
    virtual std::vector<Nelvo::CDbPreset>& getPresets() = 0;
    // The six ratings, 0 to 5, with their preset counts.
    virtual std::vector<Nelvo::SRating>& getRatings() = 0;
    virtual CPresetFilter& getFilter() = 0;
    // The colour-bar source option (COptions::colorBarNone, ...Authors, ...Banks or a tag group).
    virtual std::int32_t getColorBarSource() = 0;
    // An import or load job is running.
    virtual bool isJobRunning() = 0;
    // The picker window and its choosers take input.
    virtual bool areChoosersEnabled() = 0;
    // Which of the picker's tables a component is (a chooser, not its inner cell table).
    virtual PickerTable tableOf(const juce::Component* chooser) = 0;

    // ---- The picker's refreshes ----------------------------------------------------------

    virtual void updatePresetsChooser(bool notifyPilot, bool refreshColorBars) = 0;
    virtual void updateRatingsChooser(bool repaint) = 0;
    virtual void repaintPresetRows(const std::set<std::size_t>& rows) = 0;
    virtual void repaintPresetsChooser() = 0;
    virtual void setChoosersEnabled(bool enabled) = 0;
    // Shows or hides the wait cursor.
    virtual void setBusy(bool busy) = 0;
    // Shows the "Authors" (or "Banks") page of the authors-and-banks tabs; with notify the
    // picker's tab handler follows as for a click on the tab, without it the filter stays.
    virtual void showAuthorsTab(bool authors, bool notify) = 0;

    // ---- The control bar -----------------------------------------------------------------

    virtual void updateTagsForFilterTagGroups() = 0;
    virtual void updateFilterButtonsForTags() = 0;
    virtual void updateFilterButtonsForAuthors() = 0;
    virtual void updateFilterButtonsForRatings() = 0;
    virtual void updateColorBarPresets() = 0;
    // True when the colour bars show that tag group and were reloaded.
    virtual bool updateColorBarPresetsForTagGroup(long long tagGroupId) = 0;
    virtual void setItemColor(long long itemId, const std::optional<std::int32_t>& color) = 0;
    // Refills the options' choice of colour-bar source from the tag groups.
    virtual void refillColorBarsChoice() = 0;
    // Starts an import job for files dropped on the picker (the import dialog waits for Start).
    virtual void startImportOfFiles(const juce::StringArray& files) = 0;

    // ---- Dialogs and questions -----------------------------------------------------------

    virtual void showEditDialog(const EditRequest& request) = 0;
    // False when the item's cell is not on screen (no dialog is shown then).
    virtual bool showColorDialog(const ColorRequest& request) = 0;
    // Asks "Delete presets?" with message; the answer goes to the preset actions'
    // deleteSelectedPresets.
    virtual void askDeletePresets(const juce::String& message) = 0;
};
