#pragma once

#include "CControlsEx.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A label with an optional image (cut, not scaled) and the per-side borders of the image
// buttons. It paints with its own font, justification, border size (as gaps) and text, in the
// colours Label::backgroundColourId, Label::textColourId and Label::outlineColourId.
class CImageLabelEx : public juce::Label, public CControlsEx
{
public:
    CImageLabelEx(const juce::String& name, const juce::String& text, const juce::String& toolTip);
    ~CImageLabelEx() override;

    void paint(juce::Graphics& g) override;

    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CImageLabelEx)
};
