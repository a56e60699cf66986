/*
 * Carries out the picker's commands on chosen presets. Each method performs one database write,
 * logs success with logInfo or failure with failureText and logError, and then refreshes the views
 * the change reaches through host and host.bar(). BusyScope ties the wait cursor to a scope, so
 * early returns also clear it. deleteSelectedPresets consumes presetsToDelete, which must be
 * filled before it is called.
 */
#include "PresetActions.h"

#include "AutoTagType.h"
#include "CDbAuthorContainer.h"
#include "COptions.h"
#include "CPresetFilter.h"
#include "LogFunctions.h"
#include "NelvoDb.h"

namespace
{
void logInfo(IPickerActionsHost& host, const std::string& text)
{
    LogInfo(text.c_str(), host.bar().GetInstance());
}
void logError(IPickerActionsHost& host, const std::string& text)
{
    LogError(text.c_str(), host.bar().GetInstance());
}

std::string failureText(const std::string& what, const DbError& error)
{
    // Example: "The following error occurred when deleting 3 presets: " followed by the error's
    // own text.
    return "The following error occurred when " + what + ": " + error.ToString();
}

// Shows the wait cursor for the life of the scope.
class BusyScope
{
public:
    // Sets busy on construction and clears it in the destructor, so every exit from the scope
    // resets the cursor.
    explicit BusyScope(IPickerActionsHost& host) : host(host) { host.setBusy(true); }
    ~BusyScope() { host.setBusy(false); }

private:
    IPickerActionsHost& host;
};
} // namespace

std::string PresetActions::presetsText(std::size_t n)
{
    // Gives "1 preset", and "0 presets" or "5 presets" for other counts.
    return std::to_string(n) + (n == 1 ? " preset" : " presets");
}

std::string PresetActions::alreadyAssignedNote(std::size_t k)
{
    if (k == 0)
        return {};
    // Example: k 2 gives " (2 were already assigned!)".
    return " (" + std::to_string(k) + (k == 1 ? " was" : " were") + " already assigned!)";
}

void PresetActions::deleteSelectedPresets(bool cancelled)
{
    std::set<long long> ids;
    // Swapping empties the member first, so it is empty after a cancel, an empty set or a failed
    // delete as well.
    ids.swap(presetsToDelete);
    if (cancelled || ids.empty())
        return;

    const std::string what = "deleting " + presetsText(ids.size());
    // Created after the cancel check, so the wait cursor shows only for an actual delete.
    BusyScope busy(host);
    DbError error;
    // The set is ordered, so its first element is the smallest ID; checking it covers the whole
    // set.
    if (*ids.begin() < 1)
    {
        // ID 0 stands for rows that are no stored preset (and for "every preset" in the database).
        error.SetOwnFailure(1,
                            "Only stored presets can be deleted (ID " + std::to_string(*ids.begin()) + ")");
        logError(host, failureText(what, error));
        return;
    }
    if (!host.bar().GetDb().DeletePresets(ids, error))
    {
        logError(host, failureText(what, error));
        return;
    }
    logInfo(host, "Successfully deleted " + presetsText(ids.size()) + ".");
    // A delete changes the list and the author, tag and rating counts, so each of them is
    // refreshed.
    host.updatePresetsChooser(false, false);
    host.bar().GetAuthors().Refresh();
    host.bar().UpdateFilterButtonsForAuthors();
    host.bar().UpdateTagsForFilterTagGroups();
    host.bar().UpdateFilterButtonsForTags();
    // Repainted: the deleted presets leave the counts shown in the ratings list.
    host.updateRatingsChooser(true);
    host.bar().UpdateFilterButtonsForRatings();
}

void PresetActions::autoAssignTypes(const std::set<std::size_t>& rows)
{
    BusyScope busy(host);
    const auto& presets = host.bar().GetShownPresets();
    std::vector<Nelvo::PresetIdAndName> named;
    // Rows beyond the shown list or without a stored ID (≤ 0) are skipped; with none left nothing
    // is written, but the refreshes below still run.
    for (const auto row : rows)
        if (row < presets.size() && presets[row].ID > 0)
            named.push_back({presets[row].ID, presets[row].Name});

    if (!named.empty())
    {
        Nelvo::PresetTagsMap guessed;
        Nelvo::AutoTagType(named, guessed);
        if (!guessed.empty())
        {
            DbError error;
            if (!host.bar().GetDb().InsertPresetsTags(guessed, error))
                logError(host, failureText("assigning types to " + presetsText(guessed.size()), error));
        }
    }

    // The colour bar and the rows are redrawn only when the colour bar uses that source.
    if (host.bar().GetOptions().colorBarSource == -1) // the built-in tag group "Category"
    {
        host.bar().UpdateColorBarPresets();
        host.repaintPresetRows(rows);
    }
    host.bar().UpdateTagsForFilterTagGroups();
    host.updatePropertiesPanel();
}

void PresetActions::assignRating(const std::set<long long>& presetIds, std::uint8_t rating,
                                 const std::string& ratingText, const std::set<std::size_t>& rows)
{
    const std::string what = "assigning rating '" + ratingText + "' to " + presetsText(presetIds.size());
    DbError error;
    // Writes the Rating column of the Presets table for every ID in presetIds, matched on its ID
    // column.
    if (!host.bar().GetDb().UpdateUInt8Column("Presets", "Rating", rating, presetIds, error, "ID"))
    {
        logError(host, failureText(what, error));
        return;
    }
    logInfo(host,
            "Successfully assigned rating '" + ratingText + "' to " + presetsText(presetIds.size()) + ".");
    if (!rows.empty())
    {
        const auto& filter = host.bar().GetPresetFilter();
        // When the list is filtered by banks, or the new rating falls outside a rating filter, the
        // list is reloaded; otherwise the shown rows are patched in place. Example: filter ratings
        // {5}, new rating 3 reloads, so the rows drop out.
        const bool byBanks = !filter.authorsInsteadOfBanks && !filter.bankIds.empty();
        const bool leavesRatingFilter = !filter.ratings.empty() && filter.ratings.count(rating) == 0;
        if (byBanks || leavesRatingFilter)
        {
            host.updatePresetsChooser(false, false);
        }
        else
        {
            auto& presets = host.bar().GetShownPresets();
            std::set<std::size_t> changed;
            for (const auto row : rows)
            {
                // Rows beyond the shown list are ignored and not repainted.
                if (row < presets.size())
                {
                    presets[row].Rating = rating;
                    changed.insert(row);
                }
            }
            host.repaintPresetRows(changed);
        }
    }
    // Rating counts change whether or not rows were given, so these run on every success.
    host.updateRatingsChooser(true);
    host.bar().UpdateFilterButtonsForRatings();
    host.updatePropertiesPanel();
}

void PresetActions::assignTag(const std::set<long long>& presetIds, long long tagId,
                              const std::string& tagName, long long tagGroupId,
                              const std::set<std::size_t>& rows)
{
    const std::string n = presetsText(presetIds.size());
    DbError error;
    std::set<long long> already;
    // already collects the presets that had the tag; only its size reaches the log.
    if (!host.bar().GetDb().InsertPresetsTag(presetIds, tagId, error, &already))
    {
        logError(host, failureText("assigning tag '" + tagName + "' to " + n, error));
        return;
    }
    logInfo(host, "Successfully assigned tag '" + tagName + "' to " + n + "."
                      + alreadyAssignedNote(already.size()));
    // Rows are repainted only when the colour bar for that tag group reports a change.
    if (host.bar().UpdateColorBarPresetsForTagGroup(tagGroupId))
        host.repaintPresetRows(rows);
    host.bar().UpdateTagsForFilterTagGroups();
    host.bar().UpdateFilterButtonsForTags();
    host.updatePropertiesPanel();
}

void PresetActions::assignAuthor(const std::set<long long>& presetIds, long long authorId,
                                 const std::string& authorName)
{
    const std::string n = presetsText(presetIds.size());
    DbError error;
    std::set<long long> already;
    if (!host.bar().GetDb().InsertPresetsAuthor(presetIds, authorId, error, &already))
    {
        logError(host, failureText("assigning author '" + authorName + "' to " + n, error));
        return;
    }
    logInfo(host, "Successfully assigned author '" + authorName + "' to " + n + "."
                      + alreadyAssignedNote(already.size()));
    // Refreshed because the author's preset count changed.
    host.bar().GetAuthors().Refresh();
    host.bar().UpdateFilterButtonsForAuthors();
    host.updatePropertiesPanel();
}
