#pragma once

#include "CImageButtonEx.h"

class PresetPicker;

namespace Nelvo
{
// The title bar of the presets list: a close button "X" at each end and between them the view's
// name, which switches the view when clicked (only for a wrapped plug-in with several programs).
class CTitleComponent : public juce::Component, public juce::Button::Listener
{
public:
    explicit CTitleComponent(PresetPicker* picker);
    ~CTitleComponent() override;

    void setTitleForView(bool internalBankView);
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    PresetPicker* picker;
    CImageButtonEx leftCloseButton{"LeftClose", {}};
    CImageButtonEx titleButton{"Title", {}};
    CImageButtonEx rightCloseButton{"RightClose", {}};

private:
    bool canSwitch = false;

    JUCE_DECLARE_NON_COPYABLE(CTitleComponent)
};
} // namespace Nelvo
