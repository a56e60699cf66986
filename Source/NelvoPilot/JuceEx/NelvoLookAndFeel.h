#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
class ComboBoxRatingsLabel;

// The system's look-and-feel: JUCE's V4 with a colour scheme, four colour IDs of its own for the
// picker's tables, slim scroll bars, focus outlines, a gold title bar with image buttons, and the
// rating combo box's image label.
class NelvoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Own colour IDs, after JUCE's list-box IDs 0x1002800 to 0x1002820.
    enum ColourIds
    {
        selectedCellBackgroundColourId = 0x1002830,
        currentCellBackgroundColourId = 0x1002840,
        presetNameMarkColourId = 0x1002850,
        presetNameOtherMarkColourId = 0x1002860
    };

    explicit NelvoLookAndFeel(juce::LookAndFeel_V4::ColourScheme scheme);

    int getDefaultScrollbarWidth() override;
    void drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                       bool isMouseDown) override;
    void drawConcertinaPanelHeader(juce::Graphics& g, const juce::Rectangle<int>& area, bool isMouseOver,
                                   bool isMouseDown, juce::ConcertinaPanel& concertina,
                                   juce::Component& panel) override;
    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Label* createComboBoxTextBox(juce::ComboBox& box) override;
    void drawLabel(juce::Graphics& g, juce::Label& label) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                    int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                    bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton(int buttonType) override;
    // A question's or notice's window: its icon whole inside the window, in the room JUCE's
    // alert window leaves left of the text, level with the title.
    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;

    virtual void drawComboBoxRatingsLabel(juce::Graphics& g, ComboBoxRatingsLabel& label);

    // The thumb colour while the mouse is over a scroll bar: each of red, green and blue 20 % of
    // the way to white.
    static juce::Colour HoverThumbColour(juce::Colour thumb);
    // True when the scheme equals JUCE's dark V4 scheme in all nine colours.
    static bool IsDarkScheme(const juce::LookAndFeel_V4::ColourScheme& scheme);
    // Where an alert window's icon is drawn (window coordinates): left of the text, whatever the
    // window's size.
    static juce::Rectangle<int> AlertIconArea();
    // The room JUCE's alert window keeps for the icon left of the text, and the top of the text.
    static constexpr int alertIconColumn = 80, alertTextTop = 30;
};
} // namespace Nelvo
