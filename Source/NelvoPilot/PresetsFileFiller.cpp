/*
 * Brings an opened presets file into the state the editor needs and sets the filter's first
 * choices. Fill runs in order. It records the current user and refreshes the tag groups. For
 * instruments it inserts the built-in tag groups and tags, or migrates an upgraded file's genre
 * tags, and chooses the Category group; otherwise it chooses the first group. It then refreshes
 * authors and banks and adds the user as an author. For an existing file with no current preset,
 * it picks the preset whose data hash matches the wrapped plug-in's current program, or sets the
 * filter mode to 1.
 */
#include "PresetsFileFiller.h"

#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "CPresetFilter.h"
#include "DbTransaction.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "PresetDataBlob.h"

#include <sqlite3.h>

namespace
{

void Error(const std::string& text, std::uint16_t instance)
{
    LogError(text.c_str(), instance);
}
void Verbose(const std::string& text, std::uint16_t instance)
{
    LogVerbose(text.c_str(), instance);
}

// Converts the ARGB value to the signed 32-bit form that is stored. The optional is always set.
std::optional<std::int32_t> ColorOf(std::uint32_t argb)
{
    return static_cast<std::int32_t>(argb);
}

// For a new file, this only reports a user ID already set. For an existing file it inserts the
// user only while no ID of 1 or more is held.
void CurrentUser(PresetsFileFiller::SContext& c)
{
    Nelvo::NelvoDb& db = c.db;
    const std::string who = "('" + c.userName + "@" + c.computerName + "')";
    const std::string inserted = "The current user " + who + " has been inserted into the database.";
    if (!c.existed)
    {
        if (db.CurrentUser.ID > 0)
            Verbose(inserted, c.instance);
        return;
    }
    if (db.CurrentUser.ID >= 1)
        return;
    DbError error;
    bool found = false;
    // The insertion is logged only when no row was found and one was added.
    if (!db.GetOrInsertCurrentUser(c.userName, c.computerName, c.regionCode, found, error))
        Error("Failed to insert the current user " + who
                  + " into the database. The following database error occurred: " + error.ToString(),
              c.instance);
    else if (!found)
        Verbose(inserted, c.instance);
}

// The Category group's record: the stored row, else the built-in definition.
Nelvo::CDbTagGroup CategoryRecord(const Nelvo::CDbTagGroupContainer& tagGroups)
{
    // The stored row is preferred, so its name and colour are used when present.
    for (const Nelvo::CDbTagGroup& row : tagGroups.Rows)
        if (row.ID == Nelvo::CategoryTagGroup->ID)
            return row;
    Nelvo::CDbTagGroup record(Nelvo::CategoryTagGroup->ID, Nelvo::CategoryTagGroup->Name);
    record.Color = ColorOf(Nelvo::CategoryTagGroup->Color);
    return record;
}

void FilterTagsTo(Nelvo::CDbTagContainer& tags, const Nelvo::CDbTagGroup& group)
{
    tags.TagGroupFilter = {group};
    tags.Refresh();
}

void InsertBuiltInGroups(PresetsFileFiller::SContext& c)
{
    Nelvo::DbTransaction transaction(c.db);
    DbError error;
    // A failed BEGIN is not reported: the inserts then stand on their own.
    transaction.Begin(error);
    // A failed insert returns without a commit. Each failure was already logged for its group.
    if (!PresetsFileFiller::InsertBuiltInTagGroup(c.tagGroups, Nelvo::BuiltInTagGroups, error, c.instance))
        return;
    if (transaction.Commit(error))
    {
        Verbose("All built-in tag groups have been inserted into the database.", c.instance);
        return;
    }
    transaction.Rollback();
    Error("Failed to commit the transaction of inserting the built in tag groups: The following database "
          "error occurred: "
              + error.ToString(),
          c.instance);
}

// The built-in tags of a file without Category tags, or the genre tags of an upgraded file. Any
// failure rolls back what this inserted.
void InsertBuiltInTags(PresetsFileFiller::SContext& c, const Nelvo::CDbTagGroup& category,
                       bool noCategoryTags, bool upgraded)
{
    Nelvo::NelvoDb& db = c.db;
    DbError error;
    // migrate is true only for an upgraded file that already has Category tags and only if
    // deferring foreign keys succeeded. If that fails, the delete and rename are skipped, but the
    // genre tags are still inserted.
    bool migrate = false;
    if (upgraded && !noCategoryTags)
        migrate = db.SetDeferForeignKeys(true, error);

    Nelvo::DbTransaction transaction(db);
    if (!transaction.Begin(error))
    {
        Error("Failed to begin the transaction of inserting the built in tags: The following database error "
              "occurred: "
                  + error.ToString(),
              c.instance);
        return;
    }
    // A file without Category tags gets the category and expression tables first. Any failure
    // returns.
    if (noCategoryTags
        && (!PresetsFileFiller::InsertBuiltInTag(c.tags, Nelvo::BuiltInCategoryTags, error, c.instance)
            || !PresetsFileFiller::InsertBuiltInTag(c.tags, Nelvo::BuiltInExpressionTags, error, c.instance)))
        return;
    if (migrate)
    {
        // Removes the old genre rows (group -3, IDs under 300) before the genre table is inserted
        // again below.
        if (!db.DeleteRow("Tags", "TagGroupID", -3, error, "ID<300"))
        {
            Error("Failed to delete all old built in genre tags. The following database error occurred:"
                      + error.ToString(),
                  c.instance);
            return;
        }
        // Groups -1 and -3 are renamed by their IDs, and both renames must succeed.
        if (!db.UpdateTextColumn("TagGroups", "Name", std::string_view("Category"), {-1}, error, SlotNone,
                                 "ID")
            || !db.UpdateTextColumn("TagGroups", "Name", std::string_view("Genre"), {-3}, error, SlotNone,
                                    "ID"))
        {
            Error("Failed to rename tag groups 'Type' and 'Style' to 'Category' and 'Genre'. The following "
                  "database error occurred:"
                      + error.ToString(),
                  c.instance);
            return;
        }
    }
    // The genre tags are inserted both for a new file and for a migration.
    if (!PresetsFileFiller::InsertBuiltInTag(c.tags, Nelvo::BuiltInGenreTags, error, c.instance))
        return;
    if (!transaction.Commit(error))
    {
        transaction.Rollback();
        Error("Failed to commit the transaction of inserting the built in tags: The following database error "
              "occurred: "
                  + error.ToString(),
              c.instance);
        return;
    }
    // Re-filter so that tags.Rows shows the Category group's new rows.
    FilterTagsTo(c.tags, category);
    Verbose(migrate ? "The built-in genre tags have been re-inserted into the database."
                    : "All built-in tags have been inserted into the database.",
            c.instance);
}

// The first tag-group selection of a filter state; a later opening of the file (the editor
// closed and opened again) keeps what the user chose since.
void SelectTagGroupRow(CPresetFilter& filter, std::size_t row, long long id)
{
    // Both the row index and the group ID are recorded, and only on the first choice.
    if (filter.tagGroupsChosen)
        return;
    filter.tagGroupsChosen = true;
    filter.selectedTagGroupRows.insert(static_cast<CPresetFilter::Row>(row));
    filter.selectedTagGroupIds.insert(id);
}

} // namespace

// Every entry is tried even after an earlier one fails, and error keeps the last insert failure.
// An ID mismatch is logged as an internal error and makes the result false, but it leaves error
// unchanged. The result is true only when every group got its desired ID.
bool PresetsFileFiller::InsertBuiltInTagGroup(Nelvo::CDbTagGroupInterface& groups,
                                              const Nelvo::BuiltInTagGroupTable& table, DbError& error,
                                              std::uint16_t instance)
{
    bool allInserted = true;
    for (const auto& [desired, group] : table)
    {
        long long assigned = 0;
        DbError failure;
        if (!groups.Insert(true, ColorOf(group.Color), group.Name, failure, &assigned))
        {
            Error("Failed to insert tag group '" + group.Name
                      + "'. The following database error occurred: " + failure.ToString(),
                  instance);
            error = failure;
            allInserted = false;
        }
        else if (assigned != desired)
        {
            const std::string text =
                "The tag group '" + group.Name
                + "' was successfully inserted into the database, but it got assigned the ID '"
                + std::to_string(assigned) + "' instead of desired ID '" + std::to_string(desired) + "'.";
            LogInternalError(text.c_str(), instance, __FILE__, __LINE__);
            allInserted = false;
        }
    }
    return allInserted;
}

// Works like InsertBuiltInTagGroup: each tag goes into the group of its Group pointer, and a
// mismatch of the assigned ID counts as a failure.
bool PresetsFileFiller::InsertBuiltInTag(Nelvo::CDbTagInterface& tags, const Nelvo::BuiltInTagTable& table,
                                         DbError& error, std::uint16_t instance)
{
    bool allInserted = true;
    for (const auto& [desired, tag] : table)
    {
        long long assigned = 0;
        DbError failure;
        if (!tags.Insert(true, ColorOf(tag.Color), tag.Name, tag.Group->ID, failure, &assigned))
        {
            Error("Failed to insert tag '" + tag.Name + "' for tag group '" + tag.Group->Name
                      + "'. The following database error occurred: " + failure.ToString(),
                  instance);
            error = failure;
            allInserted = false;
        }
        else if (assigned != desired)
        {
            const std::string text =
                "The tag '" + tag.Name + "' for tag group '" + tag.Group->Name
                + "' was successfully inserted into the database, but it got assigned the ID '"
                + std::to_string(assigned) + "' instead of desired ID '" + std::to_string(desired) + "'.";
            LogInternalError(text.c_str(), instance, __FILE__, __LINE__);
            allInserted = false;
        }
    }
    return allInserted;
}

// EXISTS yields one row holding 0 or 1. A statement that could not be prepared, or a step without
// a row, counts as no preset.
bool PresetsFileFiller::AnyPresetStored(Nelvo::NelvoDb& db)
{
    DbError error;
    DbStatement local;
    const auto statement = db.GetStatement(local, "SELECT EXISTS(SELECT 1 FROM Presets)",
                                           "DoesAtLeastOnePresetExist", SlotNone, error);
    return statement != nullptr && sqlite3_step(statement) == SQLITE_ROW
           && sqlite3_column_int(statement, 0) != 0;
}

// presetId is set to 0 first and stays 0 when nothing matches. The result is false only when the
// query fails. With several matches, the entry with the smallest map key is taken.
bool PresetsFileFiller::FindPresetOfImage(Nelvo::NelvoDb& db, const juce::MemoryBlock& image,
                                          std::int64_t& presetId)
{
    presetId = 0;
    const long long hash =
        PresetDataBlob::Hash(static_cast<const std::uint8_t*>(image.getData()), image.getSize());
    std::map<std::string, std::int64_t> presets;
    DbError error;
    if (!db.SelectPresetsWithHash(hash, presets, error))
        return false;
    if (!presets.empty())
        presetId = presets.begin()->second;
    return true;
}

void PresetsFileFiller::Fill(SContext& c)
{
    CurrentUser(c);
    c.tagGroups.Refresh();

    if (c.isInstrument)
    {
        if (c.tagGroups.Rows.empty())
            InsertBuiltInGroups(c);
        const Nelvo::CDbTagGroup category = CategoryRecord(c.tagGroups);
        // Example: oldVersion 2, with currentDbVersion 3 and dbVersion 3, counts as upgraded. An
        // oldVersion of 0 or a new file never does.
        const bool upgraded = c.existed && c.oldVersion != 0
                              && c.oldVersion < Nelvo::NelvoDb::currentDbVersion
                              && c.oldVersion < c.dbVersion;
        FilterTagsTo(c.tags, category);
        // Only the "<no Category>" row: the group holds no tag yet.
        const bool noCategoryTags = c.tags.Rows.size() <= 1;
        if (noCategoryTags || upgraded)
            InsertBuiltInTags(c, category, noCategoryTags, upgraded);

        // Re-read while the list is still empty, so that the loop below sees any groups just
        // inserted.
        if (c.tagGroups.Rows.empty())
            c.tagGroups.Refresh();
        for (std::size_t row = 0; row < c.tagGroups.Rows.size(); ++row)
            if (c.tagGroups.Rows[row].ID == Nelvo::CategoryTagGroup->ID)
            {
                SelectTagGroupRow(c.filter, row, c.tagGroups.Rows[row].ID);
                break;
            }
    }
    else if (!c.tagGroups.Rows.empty())
    {
        // Without the instrument path, the first group is chosen and the tags are filtered to it.
        SelectTagGroupRow(c.filter, 0, c.tagGroups.Rows[0].ID);
        FilterTagsTo(c.tags, c.tagGroups.Rows[0]);
    }
    // The first opening has chosen, also when it found no group to choose: groups the user makes
    // later are not chosen for him when the editor opens again.
    c.filter.tagGroupsChosen = true;

    c.authors.Refresh();
    DbError error;
    // With an empty user name no author is added. The insert's error is not reported.
    if (!c.userName.empty())
        c.authors.InsertIfMissing(c.userName, error);
    c.banks.Refresh();

    // Stops when a current preset is already set or the file was just created.
    if (c.filter.currentPresetId != 0 || !c.existed)
        return;
    // A file with no presets sets mode 1.
    if (!AnyPresetStored(c.db))
    {
        c.filter.mode = 1;
        return;
    }
    juce::MemoryBlock image;
    // Without an image callback, or when it fails, the filter is left as it is.
    if (!c.currentProgramImage || !c.currentProgramImage(image))
        return;
    std::int64_t presetId = 0;
    // A matching preset becomes the current one. No match or a failed query sets mode 1.
    if (FindPresetOfImage(c.db, image, presetId) && presetId != 0)
        c.filter.currentPresetId = presetId;
    else
        c.filter.mode = 1;
}
