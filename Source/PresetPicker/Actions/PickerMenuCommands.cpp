/*
 * Carries out the commands chosen from the picker's context menus against the database, then
 * updates the picker's filters, buttons and choosers through the host. Each filter handler finds
 * its single selected record again by ID and switches on the item ID. Opening an edit or colour
 * dialog releases the choosers enabler, so the choosers are not enabled again on return. The
 * presets handler turns the remembered selection into current rows and a set of preset IDs. It
 * then decodes the item ID into a rating, a delete request, or a position in one of the context's
 * tag or author lists.
 */
#include "PickerMenuCommands.h"

#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "CPresetFilter.h"
#include "ListenerList.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "PickerMenus.h"
#include "ScopedChoosersEnabler.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr const char* pickerSource = "Source/PresetPicker/PresetPicker";

// The one item of a selection of one row as it is now, or null when it is gone.
template <typename T>
const T* currentItem(const std::vector<T>& rows, const MenuSelection& selection, std::size_t& row)
{
    // Edit, delete and colour act on exactly one record, so a selection of zero rows or of several
    // rows gives null.
    if (selection.size() != 1)
        return nullptr;
    const auto found = selection.currentRows(rows);
    if (found.empty())
        return nullptr;
    // row is written only when the record is still listed; on null the caller's initial 0 stays.
    row = found.front();
    return &rows[row];
}

// Deletes one row of a filter table and tells the interface's listeners.
template <typename Container, typename T>
void deleteRow(Nelvo::NelvoDb& db, Container& container, const char* table, const T& item)
{
    // The copy keeps the record valid for the listeners even if one of them changes the rows that
    // item refers into.
    const T copy = item;
    DbError error;
    const bool deleted = db.DeleteRow(table, "ID", copy.ID, error);
    Nelvo::CallListenersLastToFirst(container.Listeners,
                                    [&](Nelvo::IDbInterfaceListener<T>& listener)
                                    {
                                        if (deleted)
                                            listener.Deleted(copy);
                                        else
                                            listener.DeleteFailed(copy, error);
                                    });
}

// A colour dialog for the one item; false when none could be shown.
template <typename T>
bool showColor(IPickerActionsHost& host, PickerItemKind kind, const T& item, std::size_t row)
{
    // The dialog gets the kind, ID, name, colour and row, and the host reports whether it opened.
    return host.showColorDialog({kind, item.ID, item.Name, item.Color, row});
}

void logInternal(IPickerActionsHost& host, const std::string& text, int line)
{
    LogInternalError(text.c_str(), host.bar().GetInstance(), pickerSource, line);
}

// The position's message when it lies outside a list of size entries.
std::string badPositionText(const char* what, long long position, std::size_t size)
{
    // For example, "Add tag: " with position -1 gives "Add tag: Index into vector of tags is < 0
    // (-1).", and position 5 with size 3 gives ">= 3 (5)".
    return std::string(what) + "Index into vector of tags is "
           + (position < 0 ? std::string("< 0 (") : ">= " + std::to_string(size) + " (")
           + std::to_string(position) + ").";
}
} // namespace

// With d = 3 and b = 2 this reads "delete 3 of 5 presets?" followed by a note that 2 presets
// belong to a bank. With d = 1 and b = 0 it reads "delete 1 selected preset?".
juce::String PickerMenuCommands::deletePresetsQuestion(std::size_t d, std::size_t b)
{
    juce::String text = "Are you sure you want to delete " + juce::String(d);
    text << (b > 0 ? " of " + juce::String(d + b) : juce::String(" selected"));
    text << " preset" << (d + b > 1 ? "s" : "") << "?";
    if (b > 0)
    {
        text << "\r\nNote: " << juce::String(b) << " preset" << (b > 1 ? "s" : "")
             << " can not be deleted, because " << (b > 1 ? "they belong" : "it belongs") << " to a bank.";
    }
    return text;
}

void PickerMenuCommands::handleTagGroupsMenuResult(int itemId, const MenuSelection& selection)
{
    ScopedChoosersEnabler enabler(&host);
    auto& groups = host.bar().GetTagGroups();
    auto& db = host.bar().GetDb();
    std::size_t row = 0;
    const auto* group = currentItem(groups.Rows, selection, row);
    // 1 adds, 2 edits, 3 deletes and 4 colours; adding needs no selection, and the others do
    // nothing when the group is gone or the rule refuses it.
    switch (itemId)
    {
        case 1:
            enabler.release();
            host.showEditDialog({Nelvo::CDbTagGroup(0, ""), 0, "Add new tag group", "Add"});
            break;
        case 2:
            if (group != nullptr && PickerMenus::canEditTagGroup(*group))
            {
                enabler.release();
                host.showEditDialog({*group, row, "Edit tag group", "Save"});
            }
            break;
        case 3:
            if (group != nullptr && PickerMenus::canDeleteTagGroup(*group))
                deleteRow(db, groups, "TagGroups", *group);
            break;
        case 4:
            // The enabler is released only if the colour dialog actually opened; otherwise the
            // choosers are enabled again when this returns.
            if (group != nullptr && PickerMenus::canEditTagGroup(*group)
                && showColor(host, PickerItemKind::TagGroup, *group, row))
                enabler.release();
            break;
        default: break;
    }
}

void PickerMenuCommands::handleTagsMenuResult(int itemId, const MenuSelection& selection)
{
    ScopedChoosersEnabler enabler(&host);
    auto& tags = host.bar().GetTags();
    auto& groups = host.bar().GetTagGroups();
    auto& db = host.bar().GetDb();
    std::size_t row = 0;
    const auto* tag = currentItem(tags.Rows, selection, row);
    switch (itemId)
    {
        case 1:
        {
            // Every tag needs a group, so with no tag groups no add dialog is shown.
            if (groups.Rows.empty())
                break;
            // The group of the upper selected tag group, else the first group.
            Nelvo::CDbTag newTag(0, "");
            newTag.TagGroupID = groups.Rows.front().ID;
            for (const auto groupRow : host.bar().GetPresetFilter().selectedTagGroupRows)
            {
                // Selected rows that no longer exist in the groups are skipped.
                if (groupRow < groups.Rows.size())
                {
                    newTag.TagGroupID = groups.Rows[static_cast<std::size_t>(groupRow)].ID;
                    break;
                }
            }
            enabler.release();
            host.showEditDialog({newTag, 0, "Add new tag", "Add"});
            break;
        }
        case 2:
            if (tag != nullptr && PickerMenus::canEditTag(*tag))
            {
                enabler.release();
                host.showEditDialog({*tag, row, "Edit tag", "Save"});
            }
            break;
        case 3:
            if (tag != nullptr && PickerMenus::canDeleteTag(*tag))
            {
                deleteRow(db, tags, "Tags", *tag);
                // After deleting a tag, the groups are reloaded and the colour-bar choice is
                // refilled so both are read again without it.
                groups.Refresh();
                host.bar().FillColorBarsChoice();
            }
            break;
        case 4:
            if (tag != nullptr && PickerMenus::canEditTag(*tag)
                && showColor(host, PickerItemKind::Tag, *tag, row))
                enabler.release();
            break;
        default: break;
    }
}

void PickerMenuCommands::handleAuthorsMenuResult(int itemId, const MenuSelection& selection)
{
    ScopedChoosersEnabler enabler(&host);
    auto& authors = host.bar().GetAuthors();
    auto& db = host.bar().GetDb();
    std::size_t row = 0;
    const auto* author = currentItem(authors.Rows, selection, row);
    switch (itemId)
    {
        case 1:
            enabler.release();
            host.showEditDialog({Nelvo::CDbAuthor(0, ""), 0, "Add new author", "Add"});
            break;
        case 2:
            if (author != nullptr && PickerMenus::canEditAuthor(*author))
            {
                enabler.release();
                host.showEditDialog({*author, row, "Edit author", "Save"});
            }
            break;
        case 3:
            if (author != nullptr && PickerMenus::canDeleteAuthor(*author))
                deleteRow(db, authors, "Authors", *author);
            break;
        case 4:
            // Authors use their own colour rule rather than the edit rule used for tag groups and
            // tags.
            if (author != nullptr && PickerMenus::canColorAuthor(*author)
                && showColor(host, PickerItemKind::Author, *author, row))
                enabler.release();
            break;
        default: break;
    }
}

void PickerMenuCommands::handleBanksMenuResult(int itemId, const MenuSelection& selection)
{
    ScopedChoosersEnabler enabler(&host);
    auto& banks = host.bar().GetBanks();
    std::size_t row = 0;
    const auto* bank = currentItem(banks.Rows, selection, row);
    // Without the one selected bank every item is ignored, and the enabler still re-enables the
    // choosers on return.
    if (bank == nullptr)
        return;
    switch (itemId)
    {
        case 2:
            if (PickerMenus::canEditBank(*bank))
            {
                enabler.release();
                // The title becomes "Edit 'virtual' bank" for a virtual bank and "Edit bank"
                // otherwise.
                const juce::String title = juce::String("Edit")
                                           + (PickerMenus::isVirtualBank(bank->ID) ? " 'virtual' " : " ")
                                           + "bank";
                host.showEditDialog({*bank, row, title, "Save"});
            }
            break;
        case 3:
        case 4:
            if (PickerMenus::canEditBank(*bank))
                removeBank(Nelvo::CDbBank(*bank), itemId == 4);
            break;
        case 5:
            if (PickerMenus::canColorBank(*bank) && showColor(host, PickerItemKind::Bank, *bank, row))
                enabler.release();
            break;
        default: break;
    }
}

void PickerMenuCommands::removeBank(const Nelvo::CDbBank& bank, bool withPresets)
{
    auto& db = host.bar().GetDb();
    auto& banks = host.bar().GetBanks();
    host.setBusy(true);
    DbError error;
    bool done = false;
    // The two paths report differently: deleting with presets logs its outcome and reloads the
    // banks, while a plain delete tells the bank listeners.
    if (withPresets)
    {
        done = db.DeleteBankWithPresets(bank.ID, error);
    }
    else
    {
        done = db.DeleteBank(bank.ID, error);
        Nelvo::CallListenersLastToFirst(banks.Listeners,
                                        [&](Nelvo::IDbInterfaceListener<Nelvo::CDbBank>& listener)
                                        {
                                            if (done)
                                                listener.Deleted(bank);
                                            else
                                                listener.DeleteFailed(bank, error);
                                        });
    }
    if (done)
    {
        if (withPresets)
        {
            const std::string text = "Successfully deleted bank '" + bank.Name + "' and all its presets.";
            LogInfo(text.c_str(), host.bar().GetInstance());
        }
        // Removing a bank can change which tags, authors and ratings still occur, so their lists
        // and filter buttons are rebuilt.
        host.bar().UpdateTagsForFilterTagGroups();
        host.bar().UpdateFilterButtonsForTags();
        host.bar().GetAuthors().Refresh();
        host.bar().UpdateFilterButtonsForAuthors();
        host.updateRatingsChooser(false);
        host.bar().UpdateFilterButtonsForRatings();
        if (withPresets)
        {
            banks.Refresh();
            // With no bank row selected the presets chooser lists presets of every bank, so the
            // deleted presets must leave it.
            if (host.bar().GetPresetFilter().selectedBankRows.empty())
                host.updatePresetsChooser(false, false);
        }
    }
    else if (withPresets)
    {
        const std::string text = "The following error occurred when deleting bank '" + bank.Name
                                 + "' and all its presets: " + error.ToString();
        LogError(text.c_str(), host.bar().GetInstance());
    }
    // The busy state is cleared on every path, success or failure.
    host.setBusy(false);
}

void PickerMenuCommands::handlePresetsMenuResult(int itemId, const PresetsMenuContext& context)
{
    // Item 0 means the menu was dismissed, and there is nothing to act on when nothing was
    // selected.
    if (itemId < 1 || context.selection.empty())
        return;

    const auto& presets = host.bar().GetShownPresets();
    // Both sets filled from sorted lists, each element placed at the end: a whole library is
    // chosen at once.
    auto rowList = context.selection.currentRows(presets);
    // Selected presets that are no longer shown are already left out by currentRows.
    std::sort(rowList.begin(), rowList.end());
    const std::set<std::size_t> rows(rowList.begin(), rowList.end());
    if (itemId == PresetsMenuIds::autoTagType)
    {
        // Type assignment works on rows alone, so it runs before the ID set is built.
        actions.autoAssignTypes(rows);
        return;
    }

    std::vector<long long> idList;
    idList.reserve(rows.size());
    for (const auto row : rows)
        idList.push_back(presets[row].ID);
    std::sort(idList.begin(), idList.end());
    const std::set<long long> presetIds(idList.begin(), idList.end());
    // An empty ID set means none of the remembered presets is shown any more.
    if (presetIds.empty())
        return;

    // For example, item 100000003 gives 100000003 − addTagBase = 3, so position 2 after the −1
    // below, which selects tagIdsToAdd[2].
    const auto positionIn = [](int id, int base) { return static_cast<long long>(id) - base; };
    if (itemId == PresetsMenuIds::delete_)
    {
        askDeletePresets(presetIds);
    }
    else if (itemId >= PresetsMenuIds::ratingFirst && itemId <= PresetsMenuIds::ratingFirst + 5)
    {
        // Items 1 to 6 map to ratings 0 to 5; for example, item 4 gives rating 3. Its text is
        // taken from the bar's ratings when that rating is listed there.
        const auto rating = static_cast<std::uint8_t>(itemId - PresetsMenuIds::ratingFirst);
        std::string text = Nelvo::SRating(rating).ToString();
        for (const auto& entry : host.bar().GetRatings())
            if (entry.ID == rating)
                text = entry.ToString();
        actions.assignRating(presetIds, rating, text, rows);
    }
    else if (itemId > PresetsMenuIds::addTagBase && itemId < PresetsMenuIds::removeTagBase)
    {
        const long long position = positionIn(itemId, PresetsMenuIds::addTagBase) - 1;
        // A position outside the list is logged and the command is dropped.
        if (position < 0 || static_cast<std::size_t>(position) >= context.tagIdsToAdd.size())
        {
            logInternal(host, badPositionText("Add tag: ", position, context.tagIdsToAdd.size()), 1092);
            return;
        }
        const long long tagId = context.tagIdsToAdd[static_cast<std::size_t>(position)];
        std::vector<Nelvo::CDbTag> tags;
        DbError error;
        // If the tags cannot be read, or the tag is no longer among them, nothing is assigned.
        if (!host.bar().GetTags().SelectAllTags(tags, error))
            return;
        for (const auto& tag : tags)
        {
            if (tag.ID != tagId)
                continue;
            actions.assignTag(presetIds, tag.ID, tag.Name, tag.TagGroupID, rows);
            // When tags filter the list, the new tag can change which presets match, so the
            // chooser is rebuilt.
            if (!host.bar().GetPresetFilter().selectedTagRows.empty())
                host.updatePresetsChooser(false, true);
            break;
        }
    }
    else if (itemId > PresetsMenuIds::removeTagBase && itemId < PresetsMenuIds::addAuthorBase)
    {
        const long long position = positionIn(itemId, PresetsMenuIds::removeTagBase) - 1;
        if (position < 0 || static_cast<std::size_t>(position) >= context.tagIdsToRemove.size())
        {
            logInternal(host, badPositionText("Remove tag: ", position, context.tagIdsToRemove.size()), 1066);
            return;
        }
        removeTagFromPresets(context.tagIdsToRemove[static_cast<std::size_t>(position)], presetIds, rows);
    }
    else if (itemId > PresetsMenuIds::addAuthorBase && itemId < PresetsMenuIds::removeAuthorBase)
    {
        // Unlike the tag branches, a bad author position is dropped silently.
        const long long position = positionIn(itemId, PresetsMenuIds::addAuthorBase) - 1;
        if (position < 0 || static_cast<std::size_t>(position) >= context.authorIdsToAdd.size())
            return;
        const long long authorId = context.authorIdsToAdd[static_cast<std::size_t>(position)];
        std::string name;
        // The name stays empty if the author is no longer listed.
        for (const auto& author : host.bar().GetAuthors().Rows)
            if (author.ID == authorId)
                name = author.Name;
        actions.assignAuthor(presetIds, authorId, name);
        const auto& filter = host.bar().GetPresetFilter();
        // The author only affects the shown list when authors, not banks, are filtering and one is
        // selected.
        if (filter.authorsInsteadOfBanks && !filter.selectedAuthorRows.empty())
            host.updatePresetsChooser(false, true);
    }
    else if (itemId > PresetsMenuIds::removeAuthorBase
             && itemId <= PresetsMenuIds::removeAuthorBase + PresetsMenuIds::listCapacity)
    {
        const long long position = positionIn(itemId, PresetsMenuIds::removeAuthorBase) - 1;
        if (position < 0 || static_cast<std::size_t>(position) >= context.authorIdsToRemove.size())
            return;
        removeAuthorFromPresets(context.authorIdsToRemove[static_cast<std::size_t>(position)], presetIds);
    }
}

void PickerMenuCommands::askDeletePresets(const std::set<long long>& presetIds)
{
    auto& db = host.bar().GetDb();
    host.setBusy(true);
    // The set is cleared first so that a failed read leaves nothing queued for deletion.
    actions.presetsToDelete.clear();
    std::set<long long> inBanks;
    DbError error;
    std::size_t inBank = 0;
    if (!db.SelectPresetsInBanks(Nelvo::NelvoDb::WeighOnceEach(presetIds), inBanks, error))
    {
        host.setBusy(false);
        // Nothing is asked (or deleted) without knowing which presets a bank still lists.
        const std::string text = "The following error occurred when reading which of "
                                 + std::to_string(presetIds.size()) + " presets lie in banks: " + error.ToString();
        LogError(text.c_str(), host.bar().GetInstance());
        return;
    }
    inBank = inBanks.size();
    // Both sets are sorted as std::set requires; for example, IDs {1,2,3,4} with {2,4} in banks
    // queue {1,3} and ask with d = 2 and b = 2.
    std::set_difference(presetIds.begin(), presetIds.end(), inBanks.begin(), inBanks.end(),
                        std::inserter(actions.presetsToDelete, actions.presetsToDelete.end()));
    host.setBusy(false);
    host.askDeletePresets(deletePresetsQuestion(actions.presetsToDelete.size(), inBank));
}

void PickerMenuCommands::removeTagFromPresets(long long tagId, const std::set<long long>& presetIds,
                                              const std::set<std::size_t>& rows)
{
    auto& db = host.bar().GetDb();
    std::vector<Nelvo::CDbTag> tags;
    DbError readError;
    // The tag is looked up only for its name and group. tag points into the local vector, so it
    // stays valid to the end of the method. A failed read leaves it null.
    const Nelvo::CDbTag* tag = nullptr;
    if (host.bar().GetTags().SelectAllTags(tags, readError))
        for (const auto& candidate : tags)
            if (candidate.ID == tagId)
                tag = &candidate;

    DbError error;
    if (!db.DeletePresetsTag(presetIds, tagId, error))
    {
        const std::string text = "The following error occurred when removing tag '"
                                 + (tag != nullptr ? tag->Name : std::to_string(tagId)) + "' from "
                                 + PresetActions::presetsText(presetIds.size()) + ": " + error.ToString();
        LogError(text.c_str(), host.bar().GetInstance());
        return;
    }
    // If the removed tag is a filter tag, those presets may no longer match, so the whole chooser
    // is rebuilt. Otherwise only the given rows are repainted, and only when the tag group's
    // colour bar changed.
    if (host.bar().GetPresetFilter().tagIds.count(tagId) != 0)
        host.updatePresetsChooser(false, false);
    else if (tag != nullptr && host.bar().UpdateColorBarPresetsForTagGroup(tag->TagGroupID))
        host.repaintPresetRows(rows);
    host.bar().UpdateTagsForFilterTagGroups();
    host.bar().UpdateFilterButtonsForTags();
}

void PickerMenuCommands::removeAuthorFromPresets(long long authorId, const std::set<long long>& presetIds)
{
    auto& db = host.bar().GetDb();
    DbError error;
    if (!db.DeletePresetsAuthor(presetIds, authorId, error))
    {
        // The name is needed only for the error text and falls back to the author's ID.
        std::string name = std::to_string(authorId);
        for (const auto& author : host.bar().GetAuthors().Rows)
            if (author.ID == authorId)
                name = author.Name;
        const std::string text = "The following error occurred when removing author '" + name + "' from "
                                 + PresetActions::presetsText(presetIds.size()) + ": " + error.ToString();
        LogError(text.c_str(), host.bar().GetInstance());
        return;
    }
    // When the removed author is filtered on, the presets may drop out of the list. The authors
    // are then reloaded either way.
    if (host.bar().GetPresetFilter().authorIds.count(authorId) != 0)
        host.updatePresetsChooser(false, false);
    host.bar().GetAuthors().Refresh();
}
