/*
 * Frames the log table under a gold header button and ties both children, and the header's
 * listener, to this component's own visibility. Showing it takes the records added since the
 * table's last take and clears the unseen-warning flag. Clicking the header hides it again, and
 * the table shows it on a new warning.
 */
#include "CLogComponent.h"

namespace Nelvo
{
CLogComponent::CLogComponent(CLogData& logData, std::int64_t lastSeenNumber, bool previousBlink)
    : header("LogHeader", {}),
      table(logData, lastSeenNumber, previousBlink)
{
    header.setButtonText("Errors and other information - click anywhere here to hide it!");
    header.setColour(juce::TextButton::buttonColourId, juce::Colour(0xffffd700));
    header.justification = juce::Justification::centred;
    header.allSides = 1;
    addChildComponent(header);
    addChildComponent(table);
    // Both children were added hidden and stay so until visibilityChanged shows them.
    setVisible(false);
}

CLogComponent::~CLogComponent()
{
    header.removeListener(this);
}

void CLogComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ListBox::backgroundColourId));
    g.setColour(juce::Colour(0xffffd700));
    g.drawRect(getLocalBounds(), frameThickness);
}

void CLogComponent::resized()
{
    const int innerWidth = std::max(0, getWidth() - 2 * frameThickness);
    header.setBounds(frameThickness, frameThickness, innerWidth, headerHeight);
    // Here 2 + 22 + 3 = 27, so a view 200 high gives the table 200 - 27 - 2 = 171 in height, and
    // never less than 0.
    const int tableTop = frameThickness + headerHeight + gap;
    table.setBounds(frameThickness, tableTop, innerWidth,
                    std::max(0, getHeight() - tableTop - frameThickness));
}

void CLogComponent::visibilityChanged()
{
    if (isVisible())
    {
        header.setVisible(true);
        table.setVisible(true);
        // It is removed first so the listener is registered once, however often the view is shown.
        header.removeListener(this);
        header.addListener(this);
        table.TakeNewRecords(false);
        table.ClearUnseenWarning();
    }
    else
    {
        header.setVisible(false);
        table.setVisible(false);
        header.removeListener(this);
    }
}

void CLogComponent::buttonClicked(juce::Button* button)
{
    if (button == &header)
        setVisible(false);
}
} // namespace Nelvo
