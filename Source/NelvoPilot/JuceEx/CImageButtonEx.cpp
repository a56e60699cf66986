#include "CImageButtonEx.h"

#include "PaintControlEx.h"

CImageButtonEx::CImageButtonEx(const juce::String& name, const juce::String& toolTip)
    : juce::ImageButton(name)
{
    if (toolTip.isNotEmpty())
        setTooltip(toolTip);
}

CImageButtonEx::~CImageButtonEx() = default;

void CImageButtonEx::mouseDown(const juce::MouseEvent& e)
{
    if (leftButtonOnly && !e.mods.isLeftButtonDown())
    {
        NotDownForOtherButtons();
        return;
    }
    juce::Button::mouseDown(e);
}

void CImageButtonEx::mouseDrag(const juce::MouseEvent& e)
{
    if (leftButtonOnly && !e.mods.isLeftButtonDown())
    {
        NotDownForOtherButtons();
        return;
    }
    juce::Button::mouseDrag(e);
}

void CImageButtonEx::mouseUp(const juce::MouseEvent& e)
{
    // A release forwarded from another component (a child of the bar, say) goes on.
    if (leftButtonOnly && !e.mods.isLeftButtonDown() && e.originalComponent == this)
    {
        NotDownForOtherButtons();
        return;
    }
    juce::Button::mouseUp(e);
}

void CImageButtonEx::NotDownForOtherButtons()
{
    // JUCE's button looks at the mouse again when the click gives it the keyboard focus, and
    // would then stay down after a right or middle click.
    if (getState() == buttonDown)
        setState(isMouseOver(true) ? buttonOver : buttonNormal);
}

void CImageButtonEx::paintButton(juce::Graphics& g, bool, bool)
{
    PaintControlEx(g, *this, getNormalImage(), getButtonText(), font, juce::TextButton::textColourOffId,
                   justification, gaps, juce::TextButton::buttonColourId, juce::ComboBox::outlineColourId,
                   allSides, top, bottom, left, right);
}
