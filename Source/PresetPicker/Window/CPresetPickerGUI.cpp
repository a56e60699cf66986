#include "CPresetPickerGUI.h"

#include "CPresetFilter.h"
#include "PresetPicker.h"

namespace Nelvo
{
// The picker window's frame, holding three panels: the filters on the left, the presets list with
// title and log in the middle, and the info panel on the right. The side panels start hidden and
// only the main panel is shown. layoutPanels sizes the frame and lays the panels out in a row, and
// paint draws the border in the frame colour that setFrameColour also gives the title buttons.
CPresetPickerGUI::CPresetPickerGUI(PresetPicker* owner, juce::Component* filterConcertina,
                                   juce::Component* presetsList, juce::Component* logView,
                                   juce::Component* infoPanel)
    : IFilesDroppedBroadcasterComponent("NelvoPresetPickerPresetPickerGUI"),
      picker(owner),
      leftPanel(filterConcertina),
      mainPanel(owner, presetsList, logView),
      rightPanel(infoPanel)
{
    leftPanel.setComponentID("NelvoPresetPickerGUILeftPanel");
    // The side panels are added hidden. Their visibility is left to the rest of the program.
    addChildComponent(leftPanel);
    mainPanel.setComponentID("NelvoPresetPickerGUIMainPanel");
    addAndMakeVisible(mainPanel);
    rightPanel.setComponentID("NelvoPresetPickerGUIRightPanel");
    addChildComponent(rightPanel);
    // Applies the initial frame colour to the title buttons as well.
    setFrameColour(frameColour);
}

CPresetPickerGUI::~CPresetPickerGUI() = default;

void CPresetPickerGUI::setFrameColour(juce::Colour colour)
{
    frameColour = colour;
    auto& title = mainPanel.title;
    // The title's three buttons share the frame colour and repaint at once.
    for (auto* button : {&title.leftCloseButton, &title.titleButton, &title.rightCloseButton})
    {
        button->setColour(juce::TextButton::buttonColourId, colour);
        button->repaint();
    }
    repaint();
}

void CPresetPickerGUI::layoutPanels(int height, int width, int mainWidth, int leftWidth, int rightWidth)
{
    setSize(width, height);
    // The panels sit inside a 4-pixel margin on each side, and the sizes are clamped at 0 for tiny
    // windows.
    int iw = juce::jmax(0, width - 8);
    const int ih = juce::jmax(0, height - 8);
    const bool internalBankView = picker != nullptr && picker->presetFilter != nullptr
                                  && picker->presetFilter->mode != 0;
    // In the normal view the left, main and right panels are placed in that order, each taking
    // what is left. For example, a width of 1000 with left 200, main 500 and right 250 gives an
    // inner width of 992 and x positions 4, 206 and 708. When space runs short, the later panels
    // shrink first.
    if (!internalBankView)
    {
        const int lw = juce::jmin(iw, leftWidth);
        iw -= lw;
        const int g1 = juce::jmin(iw, 2);
        iw -= g1;
        leftPanel.setBounds(4, 4, lw, ih);
        const int mw = juce::jmin(mainWidth, iw);
        iw -= mw;
        const int g2 = juce::jmin(iw, 2);
        iw -= g2;
        mainPanel.setBounds(4 + lw + g1, 4, mw, ih);
        rightPanel.setBounds(4 + lw + g1 + mw + g2, 4, juce::jmin(iw, rightWidth), ih);
    }
    else
    {
        // In the internal bank view only the main panel is placed. The side panels keep their
        // positions and only get their sizes.
        leftPanel.setSize(leftWidth, height - 8);
        rightPanel.setSize(rightWidth, height - 8);
        mainPanel.setBounds(4, 4, juce::jmin(mainWidth, iw), ih);
    }
}

void CPresetPickerGUI::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff000000));
    // A 2-pixel black border, with the inside filled in the frame colour.
    g.drawRect(getLocalBounds(), 2);
    g.setColour(frameColour);
    g.fillRect(2, 2, juce::jmax(0, getWidth() - 4), juce::jmax(0, getHeight() - 4));
}
} // namespace Nelvo
