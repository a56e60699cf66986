/*
 * Builds the framed panels that CPresetPickerGUI places side by side. Each panel paints a frame
 * `border` pixels wide in its border colour and fills the inside with a background colour. That
 * background is read once, at construction, from the ListBox background colour. Side panels
 * stretch their one child over the inside. The main panel stacks its title over the presets list
 * and lays the log view over the list's lower part. Children are held by raw pointer and only
 * added here as child components; a null child is skipped both when the panel is built and when it
 * is laid out.
 */
#include "CPresetPickerGUIPanels.h"

#include "NelvoLookAndFeel.h"

namespace Nelvo
{
CPresetPickerGUIPanelBase::CPresetPickerGUIPanelBase(const juce::String& name)
    : juce::Component(name),
      backgroundColour(findColour(juce::ListBox::backgroundColourId))
{
}

CPresetPickerGUIPanelBase::~CPresetPickerGUIPanelBase() = default;

void CPresetPickerGUIPanelBase::paint(juce::Graphics& g)
{
    g.setColour(borderColour);
    g.drawRect(getLocalBounds(), border);
    g.setColour(backgroundColour);
    // jmax keeps the fill from going negative: a 100 by 50 panel with border 1 fills (1, 1, 98,
    // 48), and a panel 1 pixel wide fills nothing.
    g.fillRect(border, border, juce::jmax(0, getWidth() - 2 * border), juce::jmax(0, getHeight() - 2 * border));
}

CPresetPickerGUISidePanel::CPresetPickerGUISidePanel(const juce::String& name, juce::Component* panelChild,
                                                     const juce::String& childId)
    : CPresetPickerGUIPanelBase(name),
      child(panelChild)
{
    if (child == nullptr)
        return;
    child->setComponentID(childId);
    addAndMakeVisible(child);
}

CPresetPickerGUISidePanel::~CPresetPickerGUISidePanel() = default;

void CPresetPickerGUISidePanel::resized()
{
    if (child != nullptr)
        child->setBounds(border, border, juce::jmax(0, getWidth() - 2 * border),
                         juce::jmax(0, getHeight() - 2 * border));
}

CPresetPickerGUILeftPanel::CPresetPickerGUILeftPanel(juce::Component* filterConcertina)
    : CPresetPickerGUISidePanel("NelvoPresetPickerGUILeftPanel", filterConcertina, "NelvoPresetPickerFilter")
{
}

CPresetPickerGUIRightPanel::CPresetPickerGUIRightPanel(juce::Component* infoPanel)
    : CPresetPickerGUISidePanel("NelvoPresetPickerGUIRightPanel", infoPanel, "NelvoPresetPickerInfo")
{
}

CPresetPickerGUIMainPanel::CPresetPickerGUIMainPanel(PresetPicker* picker, juce::Component* list,
                                                     juce::Component* log)
    : CPresetPickerGUIPanelBase("NelvoPresetPickerGUIMainPanel"),
      title(picker),
      presetsList(list),
      logView(log)
{
    title.setComponentID("NelvoPresetPickerTitle");
    addAndMakeVisible(title);
    if (presetsList != nullptr)
    {
        presetsList->setComponentID("NelvoPresetPickerPresets");
        addAndMakeVisible(presetsList);
    }
    if (logView != nullptr)
    {
        logView->setComponentID("NelvoPresetPickerLog");
        // Added hidden. The picker shows or hides it from the showLogWindow option each time it
        // opens.
        addChildComponent(logView);
    }
}

CPresetPickerGUIMainPanel::~CPresetPickerGUIMainPanel() = default;

void CPresetPickerGUIMainPanel::resized()
{
    const int b = border;
    const int w = juce::jmax(0, getWidth() - 2 * b);
    const int h = juce::jmax(0, getHeight() - 2 * b);
    // Example with border 1 and height 770: h = 768, so the title takes t = 22 at y = 1 and r =
    // 746 is left for the list. A panel shorter than 24 pixels gives all of its inside to the
    // title.
    const int t = juce::jmin(h, 22);
    const int r = h - t;
    title.setBounds(b, b, w, t);
    if (presetsList != nullptr)
        presetsList->setBounds(b, b + t, w, r);
    // The list keeps the full height r. With r = 746 the log view sits at y = 223 and is 546 high;
    // when r is under 200 the log view gets zero height.
    const int listShown = juce::jmin(r, 200);
    if (logView != nullptr)
        logView->setBounds(b, b + t + listShown, w, r - listShown);
}
} // namespace Nelvo
