/*
 * Keeps shown, pointers to the log's records filtered by hiddenLevels and ordered by sortKeys, and
 * serves it to the TableListBox as rows. FillFromWholeLog rebuilds it from the whole log, at
 * construction and on each level toggle. TakeNewRecords adds only the records numbered above
 * lastTakenNumber, when the log sends its added message. sortKeys never empties and ID always
 * stays its last key: a header click puts the clicked column in front of it, so at most two keys
 * apply. Shown records of level Warning or worse set the unseen-warning flag and may show the
 * parent.
 */
#include "CLogTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Nelvo
{
namespace
{
bool ShowsSourcePosition(int level)
{
    return level == SLogEntry::Debug || level == SLogEntry::InternalError;
}

// Negative when a sorts before b ascending, positive after, 0 when equal in that column.
int CompareColumn(const SLogDataEntry& a, const SLogDataEntry& b, int column)
{
    const auto threeWay = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column)
    {
        case CLogTable::idColumn:
            return threeWay(static_cast<std::uint64_t>(a.Number), static_cast<std::uint64_t>(b.Number));
        case CLogTable::timeColumn: return threeWay(a.time, b.time);
        case CLogTable::typeColumn:
            // Orders levels by the text of their names, not by their numeric level.
            return SLogEntry::GetTypeAsString(a.level).compare(SLogEntry::GetTypeAsString(b.level));
        case CLogTable::textColumn: return a.text.compareIgnoreCase(b.text);
        case CLogTable::fileColumn: return a.file.compareIgnoreCase(b.file);
        case CLogTable::lineColumn: return threeWay(a.line, b.line);
        default: return 0;
    }
}
} // namespace

CLogTable::CLogTable(CLogData& data, std::int64_t lastSeenNumber, bool previousBlink)
    : logData(data),
      table("LogTable", this)
{
    setName("LogTable");
    table.setHeaderHeight(20);
    auto& header = table.getHeader();
    const int flags = juce::TableHeaderComponent::defaultFlags;
    const int hiddenFlags = flags & ~juce::TableHeaderComponent::visible;
    // Each column is at least 30 wide with no maximum. File and Line start hidden until a Debug or
    // InternalError record is shown.
    header.addColumn("ID", idColumn, 30, 30, -1, flags);
    header.addColumn("Time", timeColumn, 80, 30, -1, flags);
    header.addColumn("Type", typeColumn, 50, 30, -1, flags);
    header.addColumn("Text", textColumn, 600, 30, -1, flags);
    header.addColumn("File", fileColumn, 180, 30, -1, hiddenFlags);
    header.addColumn("Line", lineColumn, 45, 30, -1, hiddenFlags);
    header.setSortColumnId(idColumn, false);
    addAndMakeVisible(table);

    // This is registered before the fill. A record added after the fill comes through
    // TakeNewRecords, which starts past the fill's lastTakenNumber, so nothing is taken twice.
    logData.AddActionListener(this);

    FillFromWholeLog();
    unseenWarning = previousBlink;
    // Records that arrived while no view existed and that no view has shown.
    for (const auto* entry : shown)
        if (entry->Number > lastSeenNumber && entry->level >= warningLevel)
            unseenWarning = true;
    table.updateContent();
}

CLogTable::~CLogTable()
{
    logData.RemoveActionListener(this);
    // The model is detached so the list box, a member that outlives this body, makes no further
    // calls into the model being destroyed.
    table.setModel(nullptr);
}

bool CLogTable::OnlyKeyIsIdColumn() const
{
    // True for the default order and after the ID header is clicked. In that case new records need
    // no sort, only the right end to go on.
    return sortKeys.size() == 1 && sortKeys.front().column == idColumn;
}

void CLogTable::FillFromWholeLog()
{
    const auto records = logData.GetRecordsAfter(0); // oldest first
    shown.clear();
    // Walked newest first, so shown comes out in the default ID-descending order and only other
    // orders need Sort.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (hiddenLevels.count((*it)->level) == 0)
            shown.push_back(*it);
    if (!records.empty())
        lastTakenNumber = std::max(lastTakenNumber, records.back()->Number);
    if (!(OnlyKeyIsIdColumn() && sortKeys.front().descending))
        Sort();
    // This only ever shows the File and Line columns; hiding levels never hides them again.
    ShowSourceColumns();
    WidenTypeColumnToFit();
}

void CLogTable::WidenTypeColumnToFit()
{
    // 50 pixels hold every level name but "InternalError": widen the column rather than cut it.
    auto& header = table.getHeader();
    const int needed = getColumnAutoSizeWidth(typeColumn);
    if (needed > header.getColumnWidth(typeColumn))
        header.setColumnWidth(typeColumn, needed);
}

void CLogTable::ShowSourceColumns()
{
    const bool needed =
        std::any_of(shown.begin(), shown.end(), [](const auto* e) { return ShowsSourcePosition(e->level); });
    if (!needed)
        return;
    auto& header = table.getHeader();
    header.setColumnVisible(fileColumn, true);
    header.setColumnVisible(lineColumn, true);
}

void CLogTable::Sort()
{
    std::stable_sort(shown.begin(), shown.end(),
                     [this](const SLogDataEntry* a, const SLogDataEntry* b)
                     { return Compare(*a, *b, sortKeys); });
}

bool CLogTable::Compare(const SLogDataEntry& a, const SLogDataEntry& b, const std::deque<SortKey>& keys)
{
    for (const auto& key : keys)
    {
        // The first column that differs decides, and a descending key flips it. For example, with
        // keys {Time ascending, ID descending}, two records with the same time fall to ID, so
        // Number 9 goes before Number 7.
        const int c = CompareColumn(a, b, key.column);
        if (c != 0)
            return key.descending ? c > 0 : c < 0;
    }
    return false;
}

void CLogTable::Refresh()
{
    table.updateContent();
    table.repaint();
    repaint();
}

void CLogTable::TakeNewRecords(bool makeParentVisible)
{
    const auto records = logData.GetRecordsAfter(lastTakenNumber); // oldest first
    if (records.empty())
        return;
    // Advanced past hidden records too: they come back only through FillFromWholeLog, when their
    // level is shown again.
    lastTakenNumber = records.back()->Number;

    bool anyShown = false, warning = false, sourcePosition = false;
    const bool onlyId = OnlyKeyIsIdColumn();
    for (const auto* entry : records)
    {
        if (hiddenLevels.count(entry->level) != 0)
            continue;
        anyShown = true;
        // With ID descending, each record (taken oldest first) goes to the front, so the newest
        // ends up first. With ID ascending, the end keeps the order, so neither case needs Sort.
        if (onlyId && sortKeys.front().descending)
            shown.push_front(entry);
        else
            shown.push_back(entry);
        warning = warning || entry->level >= warningLevel;
        sourcePosition = sourcePosition || ShowsSourcePosition(entry->level);
    }

    if (anyShown)
    {
        if (!onlyId)
            Sort();
        if (sourcePosition)
        {
            table.getHeader().setColumnVisible(fileColumn, true);
            table.getHeader().setColumnVisible(lineColumn, true);
        }
        WidenTypeColumnToFit();
        // Set even when narrower, so the Text column follows the widest shown text.
        const int textWidth = getColumnAutoSizeWidth(textColumn);
        if (textWidth > 0)
            table.getHeader().setColumnWidth(textColumn, textWidth);
        Refresh();
    }

    if (warning)
    {
        unseenWarning = true;
        if (makeParentVisible)
            if (auto* parent = getParentComponent(); parent != nullptr && !parent->isVisible())
                parent->setVisible(true);
    }
}

void CLogTable::actionListenerCallback(const juce::String& message)
{
    if (message == CLogData::addedMessage)
        TakeNewRecords(true);
}

void CLogTable::ToggleLevel(int level)
{
    if (level < SLogEntry::Debug || level > SLogEntry::InternalError)
        return;
    const auto l = static_cast<std::uint8_t>(level);
    // A hidden level is shown again. A shown level is hidden only if it is below Error, so Error
    // and InternalError always stay shown.
    if (hiddenLevels.count(l) != 0)
        hiddenLevels.erase(l);
    else if (l < SLogEntry::Error)
        hiddenLevels.insert(l);
    // Refilled from the whole log, because records of a hidden level were never kept in shown.
    FillFromWholeLog();
    Refresh();
}

void CLogTable::ShowLevelMenu()
{
    juce::PopupMenu menu;
    const std::pair<int, const char*> items[] = {{SLogEntry::Verbose, "Show verbose messages"},
                                                 {SLogEntry::Info, "Show info messages"},
                                                 {SLogEntry::Warning, "Show warning messages"}};
    for (const auto& [level, text] : items)
        menu.addItem(level, text, true, hiddenLevels.count(static_cast<std::uint8_t>(level)) == 0);

    const auto mouse = juce::Desktop::getMousePosition();
    // The menu answers later, and the SafePointer turns null if the table is destroyed before
    // then.
    juce::Component::SafePointer<CLogTable> self(this);
    menu.showMenuAsync(
        juce::PopupMenu::Options().withStandardItemHeight(20).withTargetScreenArea({mouse.x, mouse.y, 1, 1}),
        [self](int result)
        {
            if (self != nullptr && result >= SLogEntry::Debug && result <= SLogEntry::InternalError)
                self->ToggleLevel(result);
        });
}

void CLogTable::cellClicked(int, int, const juce::MouseEvent& e)
{
    // Only a right click without a drag opens the menu, whether on a cell or, through
    // backgroundClicked, on the empty area.
    if (e.mods.isRightButtonDown() && !e.mouseWasDraggedSinceMouseDown())
        ShowLevelMenu();
}

void CLogTable::backgroundClicked(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && !e.mouseWasDraggedSinceMouseDown())
        ShowLevelMenu();
}

void CLogTable::sortOrderChanged(int newSortColumnId, bool isForwards)
{
    const SortKey key{static_cast<std::uint8_t>(newSortColumnId), !isForwards};
    if (sortKeys.empty())
    {
        sortKeys.push_back(key);
    }
    else
    {
        // This keeps at most two keys, with ID last. With {Time, ID}, a Type click drops Time and
        // gives {Type, ID}. A second Time click sets Time's direction, and an ID click drops Time
        // and sets ID's direction.
        if (sortKeys.size() > 1 && sortKeys.front().column != key.column)
            sortKeys.pop_front();
        const auto existing = std::find_if(sortKeys.begin(), sortKeys.end(),
                                           [&](const SortKey& k) { return k.column == key.column; });
        if (existing != sortKeys.end())
            existing->descending = key.descending;
        else
            sortKeys.push_front(key);
    }
    Sort();
    Refresh();
}

int CLogTable::getNumRows()
{
    return static_cast<int>(shown.size());
}

juce::String CLogTable::GetCellText(const SLogDataEntry& entry, int column)
{
    switch (column)
    {
        case idColumn: return juce::String(entry.Number);
        case timeColumn:
        {
            // time is taken as milliseconds since the epoch: 1000 * s + 7 gives the local time of
            // s as "HH:MM:SS:" followed by "007".
            const std::time_t seconds = static_cast<std::time_t>(entry.time / 1000);
            const int milliseconds = static_cast<int>(entry.time % 1000);
            std::tm local{};
            char text[16] = "00:00:00:";
            // On a failed conversion the text falls back to zeros; the 16 bytes hold the nine
            // characters and the terminator.
            if (localtime_r(&seconds, &local) == nullptr
                || std::strftime(text, sizeof text, "%H:%M:%S:", &local) == 0)
                std::snprintf(text, sizeof text, "00:00:00:");
            char millis[4];
            // A negative time gives a negative remainder, which is shown as 000. millis holds
            // three digits and the terminator.
            std::snprintf(millis, sizeof millis, "%03d", milliseconds < 0 ? 0 : milliseconds);
            return juce::String(text) + juce::String(millis);
        }
        case typeColumn: return SLogEntry::GetTypeAsString(entry.level);
        case textColumn: return entry.text;
        case fileColumn: return entry.file;
        // A negative line is left empty, matching getColumnAutoSizeWidth, which skips it.
        case lineColumn: return entry.line < 0 ? juce::String() : juce::String(entry.line);
        default: return {};
    }
}

juce::Colour CLogTable::GetLevelColour(int level, juce::Colour infoColour)
{
    switch (level)
    {
        case SLogEntry::Debug: return juce::Colour(0xff008000);
        case SLogEntry::Verbose: return juce::Colour(0xff008b8b);
        case SLogEntry::Info: return infoColour;
        case SLogEntry::Warning: return juce::Colour(0xffff8c00);
        case SLogEntry::Error: return juce::Colour(0xffff0000);
        default: return juce::Colour(0xff8b0000);
    }
}

void CLogTable::paintRowBackground(juce::Graphics& g, int, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll(findColour(juce::TextEditor::highlightColourId));
}

void CLogTable::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (row < 0 || row >= static_cast<int>(shown.size()))
        return;
    const auto& entry = *shown[static_cast<size_t>(row)];
    g.setColour(GetLevelColour(entry.level, findColour(juce::ListBox::textColourId)));
    g.setFont(cellFont);
    const auto horizontal =
        (column == idColumn || column == lineColumn) ? juce::Justification::right : juce::Justification::left;
    // The text is inset 2 pixels on each side, the 4 pixels that getColumnAutoSizeWidth adds; long
    // text ends in an ellipsis.
    g.drawText(GetCellText(entry, column), 2, 0, width - 4, height,
               juce::Justification(horizontal | juce::Justification::verticallyCentred), true);
}

int CLogTable::getColumnAutoSizeWidth(int column)
{
    // Starting at 26 makes the result at least 30, the minimum width given to every column.
    int widest = 26;
    for (const auto* entry : shown)
    {
        if (column == lineColumn && entry->line < 0)
            continue;
        widest = std::max(
            widest, static_cast<int>(std::ceil(cellFont.getStringWidthFloat(GetCellText(*entry, column)))));
    }
    return widest + 4;
}

void CLogTable::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff555555));
    g.drawRect(getLocalBounds(), outlineThickness);
}

void CLogTable::resized()
{
    table.setBounds(getLocalBounds().reduced(outlineThickness));
}
} // namespace Nelvo
