/*
 * Stacks a header label, the group chooser with a hint over it, and a 2-pixel bottom resize edge.
 * updateLimits sets the constrainer's range, from the header alone up to the header plus every
 * group line. resized places the children below the header and rewrites the header text, which
 * names the selection once the list is mostly hidden. A double click on the header switches
 * between the header alone and the last expanded height.
 */
#include "CTagGroupsComponent.h"

#include "TagGroupsChooser.h"

namespace Nelvo
{
CTagGroupsComponent::CTagGroupsComponent(const juce::String& name, TagGroupsChooser* chooser,
                                         std::uint8_t height)
    : juce::Component(name),
      tagGroupsChooser(chooser),
      bottomResizer(this, &constrainer, juce::ResizableEdgeComponent::bottomEdge),
      headerHeight(height)
{
    headerLabel.setJustificationType(juce::Justification::centredRight);
    headerLabel.setFont(juce::Font(11.0f, juce::Font::bold));
    // Mouse events from the header are forwarded here so mouseDoubleClick sees them; the
    // destructor removes this listener.
    headerLabel.addMouseListener(this, false);

    // The hint does not take clicks, so they reach the list under it.
    hintLabel.setInterceptsMouseClicks(false, true);
    hintLabel.setFont(juce::Font(12.0f));
    hintLabel.setText("Right click here to add a tag group!", juce::dontSendNotification);

    // The smallest height shows only the header.
    constrainer.setMinimumHeight(headerHeight);
    updateLimits();

    addAndMakeVisible(headerLabel);
    if (tagGroupsChooser != nullptr)
        addAndMakeVisible(tagGroupsChooser);
    bottomResizer.setName("TagGroupsComponentBottomResizer");
    addAndMakeVisible(bottomResizer);
    // The hint starts hidden; updateLimits shows it when there are no group lines.
    addChildComponent(hintLabel);
}

CTagGroupsComponent::~CTagGroupsComponent()
{
    headerLabel.removeMouseListener(this);
}

int CTagGroupsComponent::updateLimits()
{
    int lines = 0;
    int cellHeight = 22;
    if (tagGroupsChooser != nullptr)
    {
        const int columns = juce::jmax(1, tagGroupsChooser->getTable().getColumnCount());
        const auto count = static_cast<int>(tagGroupsChooser->getRecords().size());
        // Rounds up, so 7 groups in 3 columns need 3 lines.
        lines = (count + columns - 1) / columns;
        cellHeight = tagGroupsChooser->getTable().getCellHeight();
    }
    hintLabel.setVisible(lines == 0);
    // At least one line is kept so the empty list has room for the hint. With 0 groups, cells of
    // 22 and a 16-pixel header, the maximum is 38.
    const int listHeight = juce::jmax(lines, 1) * cellHeight;
    constrainer.setMaximumHeight(listHeight + headerHeight);
    expandedHeight = listHeight;
    return listHeight + headerHeight;
}

void CTagGroupsComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The resize strip covers the bottom 2 pixels.
    bottomResizer.setBounds(0, h - 2, w, 2);
    headerLabel.setBounds(headerLabel.getX(), headerLabel.getY(), w, headerHeight);
    // When the component is shorter than its header, the chooser and the hint get zero height.
    const int m = juce::jmin<int>(h, headerHeight);
    if (tagGroupsChooser != nullptr)
        tagGroupsChooser->setBounds(0, m, w, h - m);
    hintLabel.setBounds(0, m, w, h - m);
    updateHeaderText();
}

void CTagGroupsComponent::updateHeaderText()
{
    juce::String text;
    int cellHeight = 22;
    int scrollBar = 0;
    if (tagGroupsChooser != nullptr)
    {
        auto& table = tagGroupsChooser->getTable();
        cellHeight = table.getCellHeight();
        auto& viewport = table.getViewport();
        if (viewport.isHorizontalScrollBarShown())
            scrollBar = viewport.getScrollBarThickness();
    }
    // "Groups" stays while more than two thirds of a cell, plus any horizontal scroll bar, shows
    // below the header. With cells of 22, no scroll bar and a 16-pixel header, that means a height
    // above 30.
    if (2 * cellHeight / 3 + scrollBar + headerHeight < getHeight())
    {
        text = "Groups";
    }
    else if (tagGroupsChooser != nullptr)
    {
        const auto cells = tagGroupsChooser->getTable().getSelectedCells();
        const int selected = cells.size();
        const auto& rows = tagGroupsChooser->getRecords();
        if (selected == 0)
            text = rows.empty() ? "No group" : "All groups";
        else if (selected == 1)
        {
            const int cell = cells[0];
            // A selected cell outside the records gives an empty name.
            const juce::String name = cell >= 0 && static_cast<std::size_t>(cell) < rows.size()
                                          ? juce::String::fromUTF8(rows[static_cast<std::size_t>(cell)].Name.c_str())
                                          : juce::String();
            text = "Group '" + name + "'";
        }
        else
            text = juce::String(selected) + " groups";
    }
    else
        text = "No group";
    headerLabel.setText(text, juce::dontSendNotification);
}

void CTagGroupsComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.eventComponent != &headerLabel)
        return;
    // Collapsed: open to the remembered height. Open: remember the chooser's current height first,
    // so reopening returns to it.
    if (getHeight() == headerHeight)
        setSize(getWidth(), headerHeight + expandedHeight);
    else
    {
        if (tagGroupsChooser != nullptr)
            expandedHeight = tagGroupsChooser->getHeight();
        setSize(getWidth(), headerHeight);
    }
    updateHeaderText();
}
} // namespace Nelvo
