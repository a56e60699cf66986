#pragma once

#include "IPickerActionsHost.h"
#include "PresetActions.h"
#include "SDropTargetPaintInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class CellTableExBase;

// What the picker does with drags between its tables and with files dropped on it: presets
// dragged onto a tag, a rating or an author get it; a tag group, or a tag of the one selected
// group, dragged within its table is moved; dropped bank and preset files start an import.
// Every other drag is refused, and so is every drag while a job runs or the choosers are
// disabled. Message thread only.
class PickerDropHandler
{
public:
    PickerDropHandler(IPickerActionsHost& host, PresetActions& actions) : host(host), actions(actions) {}

    // table is the chooser under the drag; cell the row under the mouse or -1.
    bool isInterested(CellTableExBase* table, int cell,
                      const juce::DragAndDropTarget::SourceDetails& details);
    void itemDropped(CellTableExBase* table, int cell, const juce::DragAndDropTarget::SourceDetails& details);
    void itemDragExit(CellTableExBase* table, const juce::DragAndDropTarget::SourceDetails& details);
    // The drag ended, wherever (the picker's drag container reports it).
    void dragEnded();
    // Paints the insertion bar of a move; false leaves the table's own marker.
    bool paintDropTarget(CellTableExBase* table, juce::Graphics& g, const SDropTargetPaintInfo& info);
    // Files dropped on the picker's frame.
    void filesDropped(const juce::StringArray& files);

    // Checks every row of a presets drag description against list; collects the presets' IDs
    // and, when rows is given, the rows. The first row beyond the list is logged and gives false.
    static bool validateDragIndex(std::uint16_t instance, const juce::Array<juce::var>& description,
                                  const std::vector<Nelvo::CDbPreset>& list, const juce::String& tableName,
                                  std::set<long long>& presetIds, std::set<std::size_t>* rows);

    // The order of ids after moving the one at row from onto row to, before it (upper half) or
    // after it.
    template <typename Id>
    static std::vector<Id> moved(std::vector<Id> ids, std::size_t from, std::size_t to, bool upperHalf)
    {
        if (from >= ids.size() || to >= ids.size() || from == to)
            return ids;
        const Id dragged = ids[from];
        const Id target = ids[to];
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(from));
        auto at = std::find(ids.begin(), ids.end(), target);
        if (!upperHalf)
            ++at;
        ids.insert(at, dragged);
        return ids;
    }

    // Whether a drag of presets has switched the authors-and-banks tabs to "Authors".
    bool authorsShownForDrag = false;

private:
    PickerTable sourceOf(const juce::DragAndDropTarget::SourceDetails& details);
    // The dragged row of a move, or -1 after logging a row beyond the table.
    long long draggedRow(const juce::var& description, std::size_t size, const char* table, int line);
    bool upperHalf(CellTableExBase* table, int cell, juce::Point<int> position);
    void showBanksAgain();

    IPickerActionsHost& host;
    PresetActions& actions;
};
