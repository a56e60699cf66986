/*
 * Builds the picker's context menus as data, without showing them. The four filter-chooser
 * builders share one path: filterSelection picks the rows to act on, oneItem yields the item only
 * when exactly one row is chosen, and each item's enablement comes from the static can* rules in
 * the header. presetsMenu merges the clicked and selected preset rows and counts ratings from the
 * shown presets and tag and author links from the database. It then builds the Rating, Author and
 * per-tag-group submenus. Their item IDs are 1-based positions into ID lists it writes into
 * context, so the command must read the same context object.
 */
#include "PickerMenus.h"

#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "CPresetFilter.h"
#include "LogFunctions.h"
#include "PickerReadFailure.h"
#include "NelvoDb.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace
{
// The rows a filter menu acts on: the clicked row alone, else the chooser's selection.
template <typename T>
MenuSelection filterSelection(const std::vector<T>& rows, int cell,
                              const std::vector<std::size_t>& selectedRows)
{
    // The clicked cell wins only when it is a real row: on 5 rows, cell 3 gives the selection {3},
    // while cell -1 (the background) or cell 7 falls back to selectedRows.
    if (cell >= 0 && static_cast<std::size_t>(cell) < rows.size())
        return MenuSelection::of<T>({static_cast<std::size_t>(cell)}, rows);
    return MenuSelection::of<T>(selectedRows, rows);
}

// The one item of a selection of one row, else null.
template <typename T>
const T* oneItem(const std::vector<T>& rows, const MenuSelection& selection)
{
    // With no row or several rows the result is null, so the texts carry no name and every item
    // that needs one item is disabled.
    if (selection.size() != 1)
        return nullptr;
    // Each entry of selection.rows pairs a row index (first) with an ID; only the index is used
    // here.
    return &rows[selection.rows.front().first];
}

// Gives the name quoted with a leading space, e.g. " 'Drums'", so "Edit tag group" becomes "Edit
// tag group 'Drums'"; with null the text stays bare.
std::string suffixFor(const std::string* name)
{
    return name != nullptr ? " '" + *name + "'" : std::string();
}

// " (k)" when several presets are chosen and k is to be shown.
std::string countSuffix(std::size_t n, bool show, std::size_t k)
{
    // Example: n 3, show true, k 2 gives " (2)"; with one preset chosen no count is ever shown.
    return n > 1 && show ? " (" + std::to_string(k) + ")" : std::string();
}

void logReadFailure(IPickerActionsHost& host, const char* operation, const DbError& error)
{
    // Every read failure is logged under the same source label, told apart by the operation name.
    LogPickerReadFailure(host.bar().GetInstance(), "PresetPicker::cellTableExPopup", operation, error);
}

// Whether the preset filter shows only presets of chosen banks (not of "<no bank>").
bool filtersByBanks(const CPresetFilter& filter)
{
    // When this holds, every shown preset lies in a bank, so presetsMenu disables Delete without
    // asking the database.
    return !filter.authorsInsteadOfBanks && !filter.bankIds.empty() && filter.bankIds.count(0) == 0;
}
} // namespace

bool PickerMenus::isDbOpen(IPickerActionsHost& host)
{
    // Open is judged only by a non-null handle.
    return host.bar().GetDb().Handle != nullptr;
}

PickerMenus::FilterMenu PickerMenus::tagGroupsMenu(IPickerActionsHost& host, int cell,
                                                   const std::vector<std::size_t>& selectedRows)
{
    FilterMenu result;
    const auto& rows = host.bar().GetTagGroups().Rows;
    // Kept in the result so the command acts on exactly the rows whose name the texts show.
    result.selection = filterSelection(rows, cell, selectedRows);
    const auto* group = oneItem(rows, result.selection);
    const auto suffix = suffixFor(group != nullptr ? &group->Name : nullptr);
    // Shared by Edit and Set color; Delete adds the rule that the group holds no tags.
    const bool editable = group != nullptr && canEditTagGroup(*group);
    // Adding needs only an open database, not a chosen group.
    result.menu.addItem(1, "Add new tag group", isDbOpen(host));
    result.menu.addItem(2, "Edit tag group" + suffix, editable);
    result.menu.addItem(3, "Delete tag group" + suffix, group != nullptr && canDeleteTagGroup(*group));
    result.menu.addItem(4, "Set color for tag group" + suffix, editable);
    return result;
}

PickerMenus::FilterMenu PickerMenus::tagsMenu(IPickerActionsHost& host, int cell,
                                              const std::vector<std::size_t>& selectedRows)
{
    FilterMenu result;
    const auto& rows = host.bar().GetTags().Rows;
    result.selection = filterSelection(rows, cell, selectedRows);
    const auto* tag = oneItem(rows, result.selection);
    const auto suffix = suffixFor(tag != nullptr ? &tag->Name : nullptr);
    // Adding a tag is gated on any tag group existing rather than on the database, and the text
    // then says why it is disabled.
    const bool hasGroups = !host.bar().GetTagGroups().Rows.empty();
    const bool editable = tag != nullptr && canEditTag(*tag);
    result.menu.addItem(1, std::string("Add new tag") + (hasGroups ? "" : " (Create a tag group first!)"),
                        hasGroups);
    result.menu.addItem(2, "Edit tag" + suffix, editable);
    result.menu.addItem(3, "Delete tag" + suffix, tag != nullptr && canDeleteTag(*tag));
    result.menu.addItem(4, "Set color for tag" + suffix, editable);
    return result;
}

PickerMenus::FilterMenu PickerMenus::authorsMenu(IPickerActionsHost& host, int cell,
                                                 const std::vector<std::size_t>& selectedRows)
{
    FilterMenu result;
    const auto& rows = host.bar().GetAuthors().Rows;
    result.selection = filterSelection(rows, cell, selectedRows);
    const auto* author = oneItem(rows, result.selection);
    const auto suffix = suffixFor(author != nullptr ? &author->Name : nullptr);
    result.menu.addItem(1, "Add new author", isDbOpen(host));
    result.menu.addItem(2, "Edit author" + suffix, author != nullptr && canEditAuthor(*author));
    result.menu.addItem(3, "Delete author" + suffix, author != nullptr && canDeleteAuthor(*author));
    result.menu.addItem(4, "Set color for author" + suffix, author != nullptr && canColorAuthor(*author));
    return result;
}

PickerMenus::FilterMenu PickerMenus::banksMenu(IPickerActionsHost& host, int cell,
                                               const std::vector<std::size_t>& selectedRows)
{
    FilterMenu result;
    const auto& rows = host.bar().GetBanks().Rows;
    result.selection = filterSelection(rows, cell, selectedRows);
    const auto* bank = oneItem(rows, result.selection);
    const auto suffix = suffixFor(bank != nullptr ? &bank->Name : nullptr);
    // A bank with an ID above 100000 reads as "'virtual' bank", e.g. "Remove 'virtual' bank
    // 'Pads'".
    const std::string kind =
        std::string(bank != nullptr && isVirtualBank(bank->ID) ? "'virtual' " : "") + "bank";
    const bool editable = bank != nullptr && canEditBank(*bank);
    // The bank menu has no Add item, so its IDs start at 2; Edit, Remove and Delete share the ID ≥
    // 1 rule.
    result.menu.addItem(2, "Edit " + kind + suffix, editable);
    result.menu.addItem(3, "Remove " + kind + suffix, editable);
    result.menu.addItem(4, "Delete " + kind + suffix + " and all its presets", editable);
    // Colouring only excludes ID 0, so it also stays enabled for negative IDs, which editing
    // refuses.
    result.menu.addItem(5, "Set color for bank" + suffix, bank != nullptr && canColorBank(*bank));
    return result;
}

PickerMenu PickerMenus::presetsMenu(IPickerActionsHost& host, int cell,
                                    const std::vector<std::size_t>& selectedRows, PresetsMenuContext& context)
{
    const auto& presets = host.bar().GetShownPresets();
    // Unlike the filter menus, the clicked row is added to the selection rather than replacing it.
    std::vector<std::size_t> rows = selectedRows;
    if (cell >= 0 && static_cast<std::size_t>(cell) < presets.size())
        rows.push_back(static_cast<std::size_t>(cell));
    // Sorting and removing duplicates keep a clicked row that was already selected from counting
    // twice: selected {4, 2} with cell 4 gives {2, 4}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Clears ID lists left by an earlier menu so item positions start again at 1.
    context = {};
    context.selection = MenuSelection::of(rows, presets);

    // Cleared again at the end; every path through this method reaches that line.
    host.setBusy(true);
    const std::size_t n = context.selection.size();
    const bool dbOpen = isDbOpen(host);
    auto& db = host.bar().GetDb();

    // Counting: how many of the chosen presets have each rating, tag and author.
    std::map<long long, std::size_t> ratingCounts;
    // Seeded with every known rating so each menu row has a count; presets with a rating not in
    // the list are not counted.
    for (const auto& rating : host.bar().GetRatings())
        ratingCounts[rating.ID] = 0;

    std::vector<Nelvo::CDbTag> allTags;
    std::map<long long, std::size_t> tagCounts;
    if (dbOpen)
    {
        DbError error;
        // On failure allTags is emptied and tagCounts stays empty, so no tag submenu appears and
        // countLinks skips the tag query.
        if (host.bar().GetTags().SelectAllTags(allTags, error))
        {
            for (const auto& tag : allTags)
                tagCounts[tag.ID] = 0;
        }
        else
        {
            allTags.clear();
            logReadFailure(host, "SelectTags", error);
        }
    }

    std::vector<const Nelvo::CDbAuthor*> authors;
    std::map<long long, std::size_t> authorCounts;
    // Authors with ID 0 are left out of the menu entirely.
    for (const auto& author : host.bar().GetAuthors().Rows)
        if (author.ID != 0)
        {
            authors.push_back(&author);
            authorCounts[author.ID] = 0;
        }

    // Each row counts, so a preset listed twice (in two banks) weighs two, as its rows do.
    std::vector<long long> idOfRow;
    idOfRow.reserve(context.selection.rows.size());
    for (const auto& [row, id] : context.selection.rows)
    {
        const auto& preset = presets[row];
        if (auto it = ratingCounts.find(preset.Rating); it != ratingCounts.end())
            ++it->second;
        idOfRow.push_back(preset.ID);
    }
    const auto chosen = Nelvo::NelvoDb::WeighPresetIds(idOfRow);
    const auto countLinks = [&](std::map<long long, std::size_t>& counts, const char* operation, auto read)
    {
        // Nothing is asked when the database is closed or there is nothing to count, e.g. after
        // the tag read failed.
        if (!dbOpen || counts.empty())
            return;
        std::map<long long, std::size_t> found;
        DbError error;
        if (!read(found, error))
        {
            logReadFailure(host, operation, error);
            return;
        }
        // Only IDs already seeded are updated; IDs the query returns beyond them are dropped, and
        // seeded IDs it does not return keep 0.
        for (const auto& [itemId, presetCount] : found)
            if (auto it = counts.find(itemId); it != counts.end())
                it->second = presetCount;
    };
    countLinks(tagCounts, "CountTagLinksForPresets",
               [&](auto& found, DbError& error) { return db.CountTagLinksForPresets(chosen, found, error); });
    countLinks(authorCounts, "CountAuthorLinksForPresets",
               [&](auto& found, DbError& error) { return db.CountAuthorLinksForPresets(chosen, found, error); });

    PickerMenu menu;
    // The header names the one preset, else reads e.g. "3 selected presets".
    menu.addHeader(n == 1 ? presets[context.selection.rows.front().first].Name
                          : std::to_string(n) + " selected presets");

    PickerMenu ratingMenu;
    const auto& ratings = host.bar().GetRatings();
    // Ratings are listed in reverse order of GetRatings.
    for (auto it = ratings.rbegin(); it != ratings.rend(); ++it)
    {
        const std::size_t c = ratingCounts[it->ID];
        // The item ID is ratingFirst plus the rating ID. The item is disabled and ticked when all
        // n presets have the rating; otherwise the suffix counts those that would change: n 3, c 1
        // gives " (2)".
        ratingMenu.addItem(PresetsMenuIds::ratingFirst + static_cast<int>(it->ID),
                           it->ToString() + countSuffix(n, c < n, n - c), c != n, c == n);
    }
    menu.addSubMenu("Rating", std::move(ratingMenu));
    menu.addSeparator();

    // Authors: "Add" for those not every chosen preset has, "Remove" for those some have.
    PickerMenu authorMenu;
    PickerMenu addAuthors;
    PickerMenu removeAuthors;
    bool anyAuthorToAdd = false;
    for (const auto* author : authors)
    {
        const std::size_t c = authorCounts[author->ID];
        // Item IDs are addAuthorBase plus the 1-based position in authorIdsToAdd: the third author
        // added gets addAuthorBase + 3 and maps back to authorIdsToAdd[2]. At most listCapacity
        // authors can be added.
        if (c != n && context.authorIdsToAdd.size() < static_cast<std::size_t>(PresetsMenuIds::listCapacity))
        {
            context.authorIdsToAdd.push_back(author->ID);
            addAuthors.addItem(PresetsMenuIds::addAuthorBase
                                   + static_cast<int>(context.authorIdsToAdd.size()),
                               author->Name + countSuffix(n, c < n, n - c), true, false);
            anyAuthorToAdd = true;
        }
        else
        {
            // A disabled row under the shared already-assigned ID. It is ticked when every chosen
            // preset has the author, and unticked when only the capacity was reached.
            addAuthors.addItem(PresetsMenuIds::tagAlreadyAssigned, author->Name, false, c == n);
        }
        // Removal is offered when at least one chosen preset has the author, with the count of
        // those that have it: n 3, c 2 gives " (2)".
        if (c > 0
            && context.authorIdsToRemove.size() < static_cast<std::size_t>(PresetsMenuIds::listCapacity))
        {
            context.authorIdsToRemove.push_back(author->ID);
            removeAuthors.addItem(PresetsMenuIds::removeAuthorBase
                                      + static_cast<int>(context.authorIdsToRemove.size()),
                                  author->Name + countSuffix(n, true, c), true, true);
        }
    }
    // The Add submenu appears only with an enabled entry; the Author submenu itself is always
    // added, even when empty.
    if (anyAuthorToAdd)
        authorMenu.addSubMenu("Add", std::move(addAuthors));
    if (!removeAuthors.items.empty())
        authorMenu.addSubMenu("Remove", std::move(removeAuthors));
    menu.addSubMenu("Author", std::move(authorMenu));
    menu.addSeparator();

    // Tags, one submenu per tag group.
    for (const auto& group : host.bar().GetTagGroups().Rows)
    {
        PickerMenu addTags;
        PickerMenu removeTags;
        bool anyTagToAdd = false;
        for (const auto& tag : allTags)
        {
            // Tags whose group is not among the tag-group rows never appear.
            if (tag.TagGroupID != group.ID)
                continue;
            const auto found = tagCounts.find(tag.ID);
            if (found == tagCounts.end())
                continue;
            const std::size_t c = found->second;
            // Same scheme as for authors. The capacity counts over all groups, since the context
            // lists span the whole menu.
            if (c != n && context.tagIdsToAdd.size() < static_cast<std::size_t>(PresetsMenuIds::listCapacity))
            {
                context.tagIdsToAdd.push_back(tag.ID);
                addTags.addItem(PresetsMenuIds::addTagBase + static_cast<int>(context.tagIdsToAdd.size()),
                                tag.Name + countSuffix(n, c < n, n - c), true, false);
                anyTagToAdd = true;
            }
            else
            {
                addTags.addItem(PresetsMenuIds::tagAlreadyAssigned, tag.Name, false, c == n);
            }
            if (c > 0
                && context.tagIdsToRemove.size() < static_cast<std::size_t>(PresetsMenuIds::listCapacity))
            {
                context.tagIdsToRemove.push_back(tag.ID);
                removeTags.addItem(PresetsMenuIds::removeTagBase
                                       + static_cast<int>(context.tagIdsToRemove.size()),
                                   tag.Name + countSuffix(n, true, c), true, true);
            }
        }
        PickerMenu groupMenu;
        if (anyTagToAdd)
            groupMenu.addSubMenu("Add", std::move(addTags));
        if (!removeTags.items.empty())
            groupMenu.addSubMenu("Remove", std::move(removeTags));
        // A group with nothing to add or remove is left out.
        if (!groupMenu.items.empty())
            menu.addSubMenu(group.Name, std::move(groupMenu));
    }

    menu.addSeparator();
    // Auto tag type needs at least one chosen preset and an open database.
    menu.addItem(PresetsMenuIds::autoTagType, "Auto tag type", n > 0 && dbOpen);
    menu.addSeparator();

    // "Delete" only when one of the chosen presets belongs to no bank.
    bool deletable = n > 0 && dbOpen && !filtersByBanks(host.bar().GetPresetFilter());
    if (deletable)
    {
        std::set<long long> inBanks;
        DbError error;
        // Delete is enabled when fewer chosen presets lie in banks than were chosen: of 3 chosen,
        // 2 in banks enables it.
        if (db.SelectPresetsInBanks(chosen, inBanks, error))
            deletable = inBanks.size() < chosen.size();
        else
        {
            // Unknown which presets a bank lists: no delete, and the reason in the log.
            logReadFailure(host, "SelectPresetsInBanks", error);
            deletable = false;
        }
    }
    menu.addItem(PresetsMenuIds::delete_, "Delete", deletable);
    // Clears the busy flag set at the start before the menu is handed back.
    host.setBusy(false);
    return menu;
}
