#pragma once

#include "CLogData.h"
#include "SLogDataEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <deque>
#include <set>

namespace Nelvo
{
// The table of one instance's in-memory log: ID, time, type, text, source file and line of each
// record, coloured by level, sorted by the clicked columns, filtered by a right-click menu of
// levels. It reads the log only through the log's own locked reads, on the message thread.
class CLogTable : public juce::Component, public juce::TableListBoxModel, public juce::ActionListener
{
public:
    enum ColumnId : std::uint8_t
    {
        idColumn = 1,
        timeColumn = 2,
        typeColumn = 3,
        textColumn = 4,
        fileColumn = 5,
        lineColumn = 6
    };

    struct SortKey
    {
        std::uint8_t column;
        bool descending;
        bool operator==(const SortKey&) const = default;
    };

    // lastSeenNumber: the newest record Number that the previous view of this instance had taken
    // (0 for the first view); previousBlink: whether the bar was blinking for unseen warnings.
    CLogTable(CLogData& logData, std::int64_t lastSeenNumber, bool previousBlink);
    ~CLogTable() override;

    // Takes the records added since the last take; makeParentVisible on "LogDataAdded".
    void TakeNewRecords(bool makeParentVisible);

    // Whether a record of level Warning or worse has arrived that no view has shown yet.
    bool HasUnseenWarning() const { return unseenWarning; }
    void ClearUnseenWarning() { unseenWarning = false; }
    // The newest record Number taken so far, for the next view.
    std::int64_t GetLastTakenNumber() const { return lastTakenNumber; }

    // The shown records in display order, the sort keys and the hidden levels.
    const std::deque<const SLogDataEntry*>& GetShownEntries() const { return shown; }
    const std::deque<SortKey>& GetSortKeys() const { return sortKeys; }
    const std::set<std::uint8_t>& GetHiddenLevels() const { return hiddenLevels; }

    // Shows or hides a level as the level menu's items do (10 to 60; Error and worse stay shown).
    void ToggleLevel(int level);
    // Opens the level menu at the mouse position (asynchronously).
    void ShowLevelMenu();

    juce::TableListBox& GetTableListBox() { return table; }

    // A cell's text: "ID", "Time", "Type", "Text", "File", "Line".
    static juce::String GetCellText(const SLogDataEntry& entry, int column);
    // The text colour of a level (Info takes the list box's text colour, given here).
    static juce::Colour GetLevelColour(int level, juce::Colour infoColour);
    // Whether a goes before b under the keys.
    static bool Compare(const SLogDataEntry& a, const SLogDataEntry& b, const std::deque<SortKey>& keys);

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height,
                   bool rowIsSelected) override;
    void cellClicked(int row, int column, const juce::MouseEvent& e) override;
    void backgroundClicked(const juce::MouseEvent& e) override;
    void sortOrderChanged(int newSortColumnId, bool isForwards) override;
    int getColumnAutoSizeWidth(int column) override;

    // juce::Component
    void paint(juce::Graphics& g) override;
    void resized() override;

    // juce::ActionListener: "LogDataAdded".
    void actionListenerCallback(const juce::String& message) override;

private:
    void FillFromWholeLog();
    void Sort();
    bool OnlyKeyIsIdColumn() const;
    void ShowSourceColumns();
    void WidenTypeColumnToFit();
    void Refresh();

    std::deque<SortKey> sortKeys{{idColumn, true}};
    std::set<std::uint8_t> hiddenLevels{SLogEntry::Verbose};
    CLogData& logData;
    std::deque<const SLogDataEntry*> shown;
    juce::Font cellFont{12.0f, juce::Font::plain};
    juce::TableListBox table;
    int outlineThickness = 1;
    std::uint8_t warningLevel = SLogEntry::Warning;
    std::int64_t lastTakenNumber = 0;
    bool unseenWarning = false;

    JUCE_DECLARE_NON_COPYABLE(CLogTable)
};
} // namespace Nelvo
