/*
 * Decides on and carries out drops onto the picker's tables. isInterested is asked while a drag
 * hovers: it checks that the source and target tables pair up and that the dragged row is in
 * range. itemDropped checks again, because the tables may have changed since then. It then either
 * writes new sort numbers for tag groups or tags, or hands the dragged presets' IDs to the preset
 * actions for a tag, a rating or an author. authorsShownForDrag records that hovering presets over
 * Banks switched to the Authors page; itemDragExit, dragEnded and a drop on an author settle that
 * switch. paintDropTarget draws the insertion line for reorders, and filesDropped starts an import
 * job.
 */
#include "PickerDropHandler.h"

#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "CPresetFilter.h"
#include "CellTable.h"
#include "CellTableExBase.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "PickerCells.h"
#include "PickerMenus.h"

namespace
{
constexpr const char* pickerSource = "Source/PresetPicker/PresetPicker";

std::string tooBigText(const std::string& table, long long index, std::size_t size)
{
    return "Too big index for " + table + " table received from drag description: Index = "
           + std::to_string(index) + " and current " + table + " table size = " + std::to_string(size) + ".";
}

// Negative cells are refused before the cast, so a cell of -1 cannot wrap to a huge size_t and
// pass.
bool inRange(int cell, std::size_t size)
{
    return cell >= 0 && static_cast<std::size_t>(cell) < size;
}
} // namespace

PickerTable PickerDropHandler::sourceOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    // tableOf is asked about the source's parent, the chooser that holds it. A source component
    // that is already gone gives None.
    auto* source = details.sourceComponent.get();
    if (source == nullptr)
        return PickerTable::None;
    return host.tableOf(source->getParentComponent());
}

long long PickerDropHandler::draggedRow(const juce::var& description, std::size_t size, const char* table,
                                        int line)
{
    // The description's first element is the dragged row. A missing row gives -1. An out-of-range
    // row also gives -1 and is logged with the caller's line; for example, row 5 of a 5-row table
    // is logged and refused.
    if (!description.isArray() || description.size() < 1)
        return -1;
    const auto row = static_cast<long long>(static_cast<juce::int64>(description[0]));
    if (row < 0 || static_cast<unsigned long long>(row) >= size)
    {
        LogInternalError(tooBigText(table, row, size).c_str(), host.bar().GetInstance(), pickerSource, line);
        return -1;
    }
    return row;
}

bool PickerDropHandler::isInterested(CellTableExBase* table, int cell,
                                     const juce::DragAndDropTarget::SourceDetails& details)
{
    // No drop is offered while an import runs, or while a menu or dialog keeps the choosers
    // disabled.
    if (host.bar().IsImportJobRunning() || !host.areChoosersEnabled())
        return false;
    const auto target = host.tableOf(table);
    const auto source = sourceOf(details);
    const auto& description = details.description;
    if (!description.isArray() || source == PickerTable::None)
        return false;

    auto& groups = host.bar().GetTagGroups();
    auto& tags = host.bar().GetTags();
    auto& authors = host.bar().GetAuthors();
    auto& banks = host.bar().GetBanks();
    switch (target)
    {
        case PickerTable::TagGroups:
        {
            // Tag groups accept only tag groups, which is a reorder. Dropping a row onto its own
            // cell is no move.
            if (source != PickerTable::TagGroups)
                return false;
            const auto row = draggedRow(description, groups.Rows.size(), "tag groups", 1943);
            return row >= 0 && row != cell;
        }
        case PickerTable::Tags:
            // When presets are dropped on a tag, the cell must hold a real tag. A row with ID 0
            // takes no presets.
            if (source == PickerTable::Presets)
                return inRange(cell, tags.Rows.size()) && tags.Rows[static_cast<std::size_t>(cell)].ID != 0;
            // Tags are reordered by dragging only while exactly one tag group is selected in the
            // filter.
            if (source == PickerTable::Tags && host.bar().GetPresetFilter().selectedTagGroupRows.size() == 1)
            {
                const auto row = draggedRow(description, tags.Rows.size(), "tags", 2011);
                return row >= 0 && row != cell;
            }
            return false;
        // Any non-negative rating cell is offered here; the range is checked only on the drop.
        case PickerTable::Ratings: return source == PickerTable::Presets && cell >= 0;
        case PickerTable::Authors:
            return source == PickerTable::Presets && inRange(cell, authors.Rows.size())
                   && authors.Rows[static_cast<std::size_t>(cell)].ID != 0;
        case PickerTable::Banks:
            if (source != PickerTable::Presets)
                return false;
            // The first hover of presets over Banks switches to the Authors page without
            // notifying, so the filter stays as it was. The flag lets showBanksAgain undo the
            // switch. The bank cell itself counts only when isVirtualBank holds for its ID.
            if (!authorsShownForDrag)
            {
                authorsShownForDrag = true;
                host.showAuthorsTab(true, false);
            }
            return inRange(cell, banks.Rows.size())
                   && PickerMenus::isVirtualBank(banks.Rows[static_cast<std::size_t>(cell)].ID);
        default: return false;
    }
}

bool PickerDropHandler::upperHalf(CellTableExBase* table, int cell, juce::Point<int> position)
{
    auto* cells = CellTableOf(table);
    // Without an inner cell table, the upper half is assumed.
    if (cells == nullptr)
        return true;
    const auto bounds = cells->getCellPosition(cell);
    // For example, for a cell at y 40 that is 20 high, a mouse at y 49 is in the upper half (9 <
    // 10) and one at y 50 is in the lower half.
    return position.y - bounds.getY() < bounds.getHeight() / 2;
}

void PickerDropHandler::itemDropped(CellTableExBase* table, int cell,
                                    const juce::DragAndDropTarget::SourceDetails& details)
{
    // A negative cell, a running import or disabled choosers end the drop before anything is read.
    if (cell < 0 || host.bar().IsImportJobRunning() || !host.areChoosersEnabled())
        return;
    const auto target = host.tableOf(table);
    const auto source = sourceOf(details);
    const auto& description = details.description;
    if (!description.isArray() || source == PickerTable::None)
        return;

    auto& db = host.bar().GetDb();
    if (target == PickerTable::TagGroups && source == PickerTable::TagGroups)
    {
        auto& groups = host.bar().GetTagGroups();
        if (description.size() < 1)
            return;
        // The table may have changed since the drag was offered: check the row again.
        const auto row = static_cast<long long>(static_cast<juce::int64>(description[0]));
        // Both the dragged row and the target cell must still be inside the groups. A stale row
        // ends the drop silently here, without the logging done for presets.
        if (row < 0 || static_cast<std::size_t>(row) >= groups.Rows.size()
            || static_cast<std::size_t>(cell) >= groups.Rows.size())
            return;
        std::vector<long long> ids;
        for (const auto& group : groups.Rows)
            ids.push_back(group.ID);
        const auto order = moved(ids, static_cast<std::size_t>(row), static_cast<std::size_t>(cell),
                                 upperHalf(table, cell, details.localPosition));
        // An unchanged order writes nothing. After a successful write, the groups are read again
        // so their rows follow the new sort numbers; a failed write leaves the cache as it was.
        if (order == ids)
            return;
        DbError error;
        if (db.UpdateTagGroupsSortNo(order, error))
            groups.Refresh();
        return;
    }
    if (target == PickerTable::Tags && source == PickerTable::Tags)
    {
        auto& tags = host.bar().GetTags();
        if (description.size() < 1)
            return;
        const auto row = static_cast<long long>(static_cast<juce::int64>(description[0]));
        if (row < 0 || static_cast<std::size_t>(row) >= tags.Rows.size()
            || static_cast<std::size_t>(cell) >= tags.Rows.size())
            return;
        // Each pair gives UpdateTagsSortNo a tag's ID together with its group ID, in the order the
        // rows would have after the move.
        std::vector<std::pair<long long, long long>> pairs;
        for (const auto& tag : tags.Rows)
            pairs.emplace_back(tag.ID, tag.TagGroupID);
        const auto order = moved(pairs, static_cast<std::size_t>(row), static_cast<std::size_t>(cell),
                                 upperHalf(table, cell, details.localPosition));
        if (order == pairs)
            return;
        DbError error;
        if (db.UpdateTagsSortNo(order, error))
            tags.Refresh();
        return;
    }
    // Apart from the two reorders, only presets dropped on tags, ratings or authors are carried
    // out. Every other pairing ends here.
    if (source != PickerTable::Presets
        || (target != PickerTable::Tags && target != PickerTable::Ratings && target != PickerTable::Authors))
        return;

    std::set<long long> presetIds;
    std::set<std::size_t> rows;
    // Every dragged row must lie within the shown presets, and one bad row refuses the whole drop.
    // rows collects the dragged row numbers for assignTag and assignRating.
    if (!validateDragIndex(host.bar().GetInstance(), *description.getArray(), host.bar().GetShownPresets(),
                           "presets", presetIds, &rows))
        return;

    const auto& filter = host.bar().GetPresetFilter();
    if (target == PickerTable::Tags)
    {
        auto& tags = host.bar().GetTags();
        const std::size_t size = tags.Rows.size();
        // The target cell is checked against the live tag list again and logged when it is too
        // big, because isInterested ran against an older state.
        if (static_cast<std::size_t>(cell) >= size)
        {
            LogInternalError(tooBigText("tags", cell, size).c_str(), host.bar().GetInstance(), pickerSource,
                             2207);
            return;
        }
        const auto tag = tags.Rows[static_cast<std::size_t>(cell)];
        // A tag row with ID 0 takes no presets, as in isInterested.
        if (tag.ID == 0)
            return;
        actions.assignTag(presetIds, tag.ID, tag.Name, tag.TagGroupID, rows);
        // When the presets list is filtered by tags, the new tag may change which presets it
        // shows, so the list is rebuilt with its colour bars.
        if (!filter.selectedTagRows.empty())
            host.updatePresetsChooser(false, true);
    }
    else if (target == PickerTable::Ratings)
    {
        const auto& ratings = host.bar().GetRatings();
        if (static_cast<std::size_t>(cell) >= ratings.size())
        {
            LogInternalError(tooBigText("ratings", cell, ratings.size()).c_str(), host.bar().GetInstance(),
                             pickerSource, 2223);
            return;
        }
        const auto rating = ratings[static_cast<std::size_t>(cell)];
        // The rating's ID is narrowed to 8 bits for assignRating, and its text is passed along
        // with it.
        actions.assignRating(presetIds, static_cast<std::uint8_t>(rating.ID), rating.ToString(), rows);
    }
    else
    {
        auto& authors = host.bar().GetAuthors();
        const std::size_t size = authors.Rows.size();
        if (static_cast<std::size_t>(cell) >= size)
        {
            LogInternalError(tooBigText("authors", cell, size).c_str(), host.bar().GetInstance(),
                             pickerSource, 2236);
            return;
        }
        const auto author = authors.Rows[static_cast<std::size_t>(cell)];
        if (author.ID == 0)
            return;
        actions.assignAuthor(presetIds, author.ID, author.Name);
        // Dropped on an author: the Authors page stays, and now filters as if chosen by hand.
        if (authorsShownForDrag)
        {
            authorsShownForDrag = false;
            host.showAuthorsTab(true, true);
        }
        // The list is rebuilt only when the authors page is filtering, with at least one author
        // selected.
        if (host.bar().GetPresetFilter().authorsInsteadOfBanks
            && !host.bar().GetPresetFilter().selectedAuthorRows.empty())
            host.updatePresetsChooser(false, true);
    }
}

void PickerDropHandler::showBanksAgain()
{
    // Only a switch made for a drag is undone. The Banks page comes back without notifying, just
    // as the switch was made.
    if (!authorsShownForDrag)
        return;
    authorsShownForDrag = false;
    host.showAuthorsTab(false, false);
}

void PickerDropHandler::itemDragExit(CellTableExBase* table, const juce::DragAndDropTarget::SourceDetails&)
{
    // Leaving any table but Banks brings the Banks page back. Leaving Banks itself keeps Authors
    // shown while the drag goes on.
    if (host.tableOf(table) != PickerTable::Banks)
        showBanksAgain();
}

void PickerDropHandler::dragEnded()
{
    // However the drag ends, a switch still in force is undone. A drop on an author has already
    // cleared the flag, so its Authors page stays.
    showBanksAgain();
}

bool PickerDropHandler::paintDropTarget(CellTableExBase* table, juce::Graphics& g,
                                        const SDropTargetPaintInfo& info)
{
    const auto target = host.tableOf(table);
    const auto source = sourceOf(info.details);
    // Only reorders get an insertion line: any drag over tag groups, or tags dragged over tags.
    // All other drags are answered with false and nothing is drawn.
    if (target != PickerTable::TagGroups && !(target == PickerTable::Tags && source == PickerTable::Tags))
        return false;

    g.setColour(juce::Colour(0xffff4500));
    // The line sits at the cell's top for the upper half and at its bottom otherwise. A tag row
    // with ID 0 gets no top line.
    if (upperHalf(table, info.cell, info.mousePosition))
    {
        auto& tags = host.bar().GetTags();
        const bool pseudoTag = target == PickerTable::Tags && inRange(info.cell, tags.Rows.size())
                               && tags.Rows[static_cast<std::size_t>(info.cell)].ID == 0;
        if (!pseudoTag)
            g.fillRect(0, 0, info.width - 1, 3);
    }
    else
    {
        g.fillRect(0, info.height - 3, info.width - 1, 3);
    }
    return true;
}

void PickerDropHandler::filesDropped(const juce::StringArray& files)
{
    const auto n = files.size();
    if (n == 0)
        return;
    // One job at a time, and none while a menu or dialog of the picker waits for the user (the
    // lists are disabled then): the drop is not kept for later, and the user is told.
    const char* refusal = host.bar().IsImportJobRunning() ? "another import has not ended yet"
                          : !host.areChoosersEnabled()    ? "a menu or dialog of the picker is open"
                                                          : nullptr;
    if (refusal != nullptr)
    {
        // For example, three files give "3 dropped files were not imported, because another import
        // has not ended yet."
        const std::string text = std::to_string(n) + " dropped file" + (n == 1 ? " was" : "s were")
                                 + " not imported, because " + refusal + ".";
        LogWarning(text.c_str(), host.bar().GetInstance());
        return;
    }
    // With the choosers off, isInterested, itemDropped and this handler refuse drops until the
    // choosers are switched back on.
    host.setChoosersEnabled(false);
    const std::string text =
        "Start importing of " + std::to_string(n) + " dropped file" + (n == 1 ? "" : "s") + ".";
    LogInfo(text.c_str(), host.bar().GetInstance());
    // A job of the picker: the bar switches the picker's lists back on and refreshes them when the
    // job ends. A job that could not start gives them back now.
    if (!host.bar().StartImportJob(files, nullptr, false, 1, {}, false))
        host.setChoosersEnabled(true);
}

bool PickerDropHandler::validateDragIndex(std::uint16_t instance, const juce::Array<juce::var>& description,
                                          const std::vector<Nelvo::CDbPreset>& list,
                                          const juce::String& tableName, std::set<long long>& presetIds,
                                          std::set<std::size_t>* rows)
{
    for (const auto& element : description)
    {
        // Each element is read as a 64-bit row. A negative or too big row logs and refuses the
        // whole description, though the rows before it are already in presetIds and rows.
        const auto row = static_cast<long long>(static_cast<juce::int64>(element));
        if (row < 0 || static_cast<unsigned long long>(row) >= list.size())
        {
            LogInternalError(tooBigText(tableName.toStdString(), row, list.size()).c_str(), instance, "", -1);
            return false;
        }
        if (rows != nullptr)
            rows->insert(static_cast<std::size_t>(row));
        // presetIds is a set, so a row named twice, or two rows of the same preset, add one ID.
        presetIds.insert(list[static_cast<std::size_t>(row)].ID);
    }
    return true;
}
