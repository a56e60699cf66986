/*
 * Scrolls the table's content and keeps a small pool of CellComponents that show only the lines in
 * view. updateVisibleArea sizes the content to the grid and clamps the scroll offset.
 * updateContents picks the first visible line, grows or shrinks the pool to the lines in view plus
 * two, and hands each component a cell number and its selected state. hasUpdated records that
 * updateContents has run, so code that moves the view can tell whether it still needs calling.
 * visibleAreaChanged links scrolling to both and lays the table out again when the scroll bars
 * change the room.
 */
#include "CellTable.h"

CellTable::TableViewport::TableViewport(CellTable& table) : juce::Viewport("CellTableViewport"), owner(table)
{
    // Passing true makes the viewport own the content component and delete it.
    setViewedComponent(new juce::Component("CellTableViewportViewedContentComponent"), true);
}

CellTable::TableViewport::~TableViewport()
{
    cells.clear();
}

void CellTable::TableViewport::setSingleStepSizes(int stepX, int stepY)
{
    // The steps are kept in singleSteps as well as being passed on.
    singleSteps = {stepX, stepY};
    juce::Viewport::setSingleStepSizes(stepX, stepY);
}

void CellTable::TableViewport::updateVisibleArea(bool makeSureUpdated)
{
    // Reset so that the check at the end can see whether the resize or the move already led to
    // updateContents.
    hasUpdated = false;

    auto* content = getViewedComponent();
    const int width = juce::jmax(0, owner.columns * owner.cellWidth);
    const int height = juce::jmax(0, owner.rows * owner.cellHeight);
    content->setSize(width, height);

    // Keep the scroll offset, but never leave empty room behind the far edge of a content that
    // is larger than the view, and never keep an offset for a content that fits (a list that
    // shrank while scrolled would otherwise show no cells at all).
    int x = content->getX();
    int y = content->getY();
    const int visibleWidth = getMaximumVisibleWidth();
    const int visibleHeight = getMaximumVisibleHeight();
    // Example: content 400 high in a view 300 high, scrolled to y = -200, leaves 100 empty pixels
    // below (y + height = 200), so y becomes -100.
    if (width <= visibleWidth)
        x = 0;
    else if (x + width < visibleWidth)
        x = visibleWidth - width;
    if (height <= visibleHeight)
        y = 0;
    else if (y + height < visibleHeight)
        y = visibleHeight - height;
    content->setTopLeftPosition(x, y);

    if (makeSureUpdated && !hasUpdated)
        updateContents();
}

void CellTable::TableViewport::updateContents()
{
    const CellTable& t = owner;
    // A negative grid or a cell size below 1 would leave nothing to place, or divide by zero, so
    // the pool is left as it is.
    if (t.rows < 0 || t.columns < 0 || t.cellWidth < 1 || t.cellHeight < 1)
        return;

    hasUpdated = true;

    const int lineSize = t.vertical ? t.cellWidth : t.cellHeight;
    const int viewPos = t.vertical ? getViewPositionX() : getViewPositionY();
    const int visible = t.vertical ? getMaximumVisibleWidth() : getMaximumVisibleHeight();
    const int perLine = t.vertical ? t.rows : t.columns;

    const int firstLine = viewPos / lineSize;
    // A first line past a shrunken content leaves nothing to show.
    const int count =
        juce::jmax(0, juce::jmin((visible / lineSize + 2) * perLine, t.totalCells - perLine * firstLine));

    while (cells.size() > count)
        cells.removeLast();
    auto* content = getViewedComponent();
    while (cells.size() < count)
        content->addAndMakeVisible(cells.add(new CellComponent(owner)));

    firstIndex = firstLine;
    // With those numbers, firstWholeIndex = (85 + 39) / 40 = 3, the first line starting at or
    // after the view's edge. lastWholeIndex = 284 / 40 = 7, the line that holds the last visible
    // pixel.
    firstWholeIndex = (viewPos + lineSize - 1) / lineSize;
    lastWholeIndex = (viewPos + visible - 1) / lineSize;

    for (int k = 0; k < count; ++k)
    {
        const int cell = firstLine * perLine + k;
        // While count stays the same, slot cell % count ties each cell number to a fixed
        // component, so a cell that stays in view keeps its component and only the slots of lines
        // that left are reused.
        auto* view = cells[cell % count];
        if (view == nullptr)
            break;
        const auto place = owner.getColumnAndRow(cell);
        // Cells beyond the grid's last line are not placed.
        if ((t.vertical && place.x >= t.columns) || (!t.vertical && place.y >= t.rows))
            break;
        view->setBounds(place.x * t.cellWidth, place.y * t.cellHeight, t.cellWidth, t.cellHeight);
        view->update(cell, t.selection.contains(cell));
    }
}

void CellTable::TableViewport::scrollToEnsureCellIsOnscreen(int cell, int height, int width, bool keyboard)
{
    const CellTable& t = owner;
    if (t.model == nullptr || t.rows < 1 || t.columns < 1 || cell < 0 || cell >= t.model->getNumCells())
        return;

    const int line = t.vertical ? cell / t.rows : cell / t.columns;
    const int lineSize = t.vertical ? width : height;
    const int visible = t.vertical ? getMaximumVisibleWidth() : getMaximumVisibleHeight();
    if (lineSize < 1)
        return;

    int newPos;
    if ((keyboard && line < firstWholeIndex) || line < firstWholeIndex - 1)
        newPos = line * lineSize;
    else if ((keyboard && line >= lastWholeIndex) || line > lastWholeIndex)
        newPos = juce::jmax(0, (line + 1) * lineSize - visible);
    else
        return;

    if (t.vertical)
        setViewPosition(newPos, getViewPositionY());
    else
        setViewPosition(getViewPositionX(), newPos);
}

void CellTable::TableViewport::paint(juce::Graphics& g)
{
    // A viewport that is not opaque leaves its background to whatever is behind it.
    if (isOpaque())
        g.fillAll(owner.findColour(juce::ListBox::backgroundColourId));
}

bool CellTable::TableViewport::keyPressed(const juce::KeyPress& key)
{
    // The table moves its selection with these keys.
    static const int navigationKeys[] = {juce::KeyPress::upKey,     juce::KeyPress::downKey,
                                         juce::KeyPress::leftKey,   juce::KeyPress::rightKey,
                                         juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey,
                                         juce::KeyPress::homeKey,   juce::KeyPress::endKey};
    // Unmodified navigation keys are refused, so they go up to the table instead of scrolling the
    // viewport. With a modifier held, the viewport's own handling applies.
    if (!key.getModifiers().isAnyModifierKeyDown())
        for (const int code : navigationKeys)
            if (key.getKeyCode() == code)
                return false;
    return juce::Viewport::keyPressed(key);
}

void CellTable::TableViewport::visibleAreaChanged(const juce::Rectangle<int>&)
{
    // A scroll bar that came or went changed the room for the lines: lay them out again.
    const juce::Point<int> room(getMaximumVisibleWidth(), getMaximumVisibleHeight());
    // relayingOut stops a relayout from re-entering when the relayout changes the scroll bars
    // again. lastLayoutSize skips the relayout when only the position moved.
    if (!relayingOut && room != lastLayoutSize)
    {
        const juce::ScopedValueSetter<bool> guard(relayingOut, true);
        lastLayoutSize = room;
        owner.updateLayout(false, true);
    }
    updateVisibleArea(true);
    // listWasScrolled is sent on every visible-area change, including a resize.
    if (owner.model != nullptr)
        owner.model->listWasScrolled();
}
