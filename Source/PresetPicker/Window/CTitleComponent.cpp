/*
 * Builds the title bar at the top of the main panel: a red X button at each end and the title
 * button between them. The title text names the current view, and it offers the switch only when
 * the picker's pilot wraps more than one program. Both X buttons hide the picker. The title button
 * toggles the view through the picker, but it listens for clicks only if switching was allowed
 * when the title was built.
 */
#include "CTitleComponent.h"

#include "CPresetFilter.h"
#include "PresetPicker.h"

namespace Nelvo
{
namespace
{
bool hasSeveralPrograms(PresetPicker* picker)
{
    // Null-safe: with no picker or no pilot the title never offers the switch.
    return picker != nullptr && picker->pilot != nullptr && picker->pilot->GetWrappedProgramCount() > 1;
}
} // namespace

CTitleComponent::CTitleComponent(PresetPicker* owner) : juce::Component("PresetPickerGUIMainPanelTitle"), picker(owner)
{
    setTitleForView(picker != nullptr && picker->presetFilter != nullptr && picker->presetFilter->mode != 0);
    for (auto* button : {&leftCloseButton, &rightCloseButton})
    {
        button->setButtonText("X");
        button->setColour(juce::TextButton::textColourOffId, juce::Colour(0xffff0000));
    }
    addAndMakeVisible(leftCloseButton);
    addAndMakeVisible(titleButton);
    addAndMakeVisible(rightCloseButton);
    leftCloseButton.addListener(this);
    rightCloseButton.addListener(this);
    // Decided once, here. setTitleForView checks the program count again on each of its calls.
    canSwitch = hasSeveralPrograms(picker);
    if (canSwitch)
        titleButton.addListener(this);
}

CTitleComponent::~CTitleComponent()
{
    leftCloseButton.removeListener(this);
    rightCloseButton.removeListener(this);
    titleButton.removeListener(this);
}

void CTitleComponent::setTitleForView(bool internalBankView)
{
    juce::String text;
    if (internalBankView)
        text = "Internal bank view - click here to switch to database presets view";
    else
    {
        text = "Database presets view";
        if (hasSeveralPrograms(picker))
            text += " - click here to switch to internal bank view";
    }
    // The text is set and repainted only when it changes, which keeps the calls from every open
    // and view toggle cheap.
    if (titleButton.getButtonText() != text)
    {
        titleButton.setButtonText(text);
        titleButton.repaint();
    }
}

void CTitleComponent::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    // Example with a 300 by 22 title: w = 298 and h = 20. The left X is 20 wide at x = 1, the
    // right X is 20 wide at x = 279, and the title is 256 wide at x = 22, one pixel short of the
    // right X. Under 3 pixels in either direction, every button gets zero size.
    int w = W < 3 || H < 3 ? 0 : W - 2;
    const int h = W < 3 || H < 3 ? 0 : H - 2;
    const int leftWidth = juce::jmin(w, 20);
    leftCloseButton.setBounds(1, 1, leftWidth, h);
    w -= leftWidth;
    const int gap = juce::jmin(w, 1);
    w -= gap;
    const int rightWidth = juce::jmin(w, 20);
    w -= rightWidth;
    rightCloseButton.setBounds(1 + leftWidth + gap + w, 1, rightWidth, h);
    const int titleWidth = juce::jmax(0, w - 1);
    titleButton.setBounds(1 + leftWidth + gap, 1, titleWidth, h);
}

void CTitleComponent::buttonClicked(juce::Button* button)
{
    if (picker == nullptr)
        return;
    if (button == &leftCloseButton || button == &rightCloseButton)
    {
        // Reset to (-1, -1) before hiding; open() sets it again from the mouse position.
        picker->savedMousePosition = {-1, -1};
        picker->setVisible(false);
    }
    else if (button == &titleButton && canSwitch)
    {
        // Only reached when canSwitch was true at construction, because only then does the title
        // button have this listener.
        picker->toggleInternalBankView();
    }
}
} // namespace Nelvo
