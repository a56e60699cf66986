#pragma once

#include "CTitleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetPicker;

namespace Nelvo
{
// A framed panel of the picker: a border around the panel's background colour (the lists'
// background).
class CPresetPickerGUIPanelBase : public juce::Component
{
public:
    explicit CPresetPickerGUIPanelBase(const juce::String& name);
    ~CPresetPickerGUIPanelBase() override;

    void paint(juce::Graphics& g) override;

    int border = 1;
    juce::Colour borderColour{0xff000000};
    juce::Colour backgroundColour;
};

// The left and right panels: one child that fills the panel inside its border.
class CPresetPickerGUISidePanel : public CPresetPickerGUIPanelBase
{
public:
    CPresetPickerGUISidePanel(const juce::String& name, juce::Component* child, const juce::String& childId);
    ~CPresetPickerGUISidePanel() override;

    void resized() override;

    juce::Component* child;
};

// The filters.
class CPresetPickerGUILeftPanel : public CPresetPickerGUISidePanel
{
public:
    explicit CPresetPickerGUILeftPanel(juce::Component* filterConcertina);
};

// The info panel.
class CPresetPickerGUIRightPanel : public CPresetPickerGUISidePanel
{
public:
    explicit CPresetPickerGUIRightPanel(juce::Component* infoPanel);
};

// The title above the presets list; the log view over the list's lower part, from 200 pixels
// below the list's top.
class CPresetPickerGUIMainPanel : public CPresetPickerGUIPanelBase
{
public:
    CPresetPickerGUIMainPanel(PresetPicker* picker, juce::Component* presetsList, juce::Component* logView);
    ~CPresetPickerGUIMainPanel() override;

    void resized() override;

    CTitleComponent title;
    juce::Component* presetsList;
    juce::Component* logView;
};
} // namespace Nelvo
