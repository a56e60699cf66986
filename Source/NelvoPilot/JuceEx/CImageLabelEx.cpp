/*
 * Paints the label through PaintControlEx in place of Label's own drawing. It passes the label's
 * text, font, justification and border size, with its image and side thicknesses.
 */
#include "CImageLabelEx.h"

#include "PaintControlEx.h"

CImageLabelEx::CImageLabelEx(const juce::String& name, const juce::String& text, const juce::String& toolTip)
    : juce::Label(name, text)
{
    if (toolTip.isNotEmpty())
        setTooltip(toolTip);
}

CImageLabelEx::~CImageLabelEx() = default;

void CImageLabelEx::paint(juce::Graphics& g)
{
    PaintControlEx(g, *this, image, getText(), getFont(), juce::Label::textColourId,
                   getJustificationType().getFlags(), getBorderSize(), juce::Label::backgroundColourId,
                   juce::Label::outlineColourId, allSides, top, bottom, left, right);
}
