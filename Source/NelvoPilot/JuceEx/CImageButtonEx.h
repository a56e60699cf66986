#pragma once

#include "CControlsEx.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An image button with its own text, font, justification, inner gaps and per-side borders. It
// paints its normal image (cut, not scaled), the colours TextButton::buttonColourId (background),
// TextButton::textColourOffId (text) and ComboBox::outlineColourId (borders), and a light overlay
// while the mouse is over it or pressed on it. With leftButtonOnly a right or middle click neither
// presses nor triggers it.
class CImageButtonEx : public juce::ImageButton, public CControlsEx
{
public:
    CImageButtonEx(const juce::String& name, const juce::String& toolTip);
    ~CImageButtonEx() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    juce::Font font;
    int justification = juce::Justification::centred;
    juce::BorderSize<int> gaps;
    bool leftButtonOnly = true;

protected:
    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

private:
    void NotDownForOtherButtons();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CImageButtonEx)
};
