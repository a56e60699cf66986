#pragma once

#include "CPresetPickerGUIPanels.h"
#include "IFilesDroppedBroadcasterComponent.h"

class PresetPicker;

namespace Nelvo
{
// The content of the picker window: filters, presets list and info panel side by side in black
// framed panels on a band of the frame colour (gold; lime in maintenance mode). Dropped bank and
// preset files go to the listeners. The components inside the panels belong to the picker.
class CPresetPickerGUI : public IFilesDroppedBroadcasterComponent
{
public:
    static constexpr juce::uint32 normalFrameColour = 0xffffd700;

    CPresetPickerGUI(PresetPicker* picker, juce::Component* filterConcertina, juce::Component* presetsList,
                     juce::Component* logView, juce::Component* infoPanel);
    ~CPresetPickerGUI() override;

    // Sizes the GUI and places the panels: 4 pixels of frame around, 2 between them. In the
    // internal bank view only the main panel is placed; the side panels keep their places.
    void layoutPanels(int height, int width, int mainWidth, int leftWidth, int rightWidth);
    // The frame colour, also the background of the title's three buttons.
    void setFrameColour(juce::Colour colour);

    void paint(juce::Graphics& g) override;

    juce::Colour frameColour{normalFrameColour};
    PresetPicker* picker;
    CPresetPickerGUILeftPanel leftPanel;
    CPresetPickerGUIMainPanel mainPanel;
    CPresetPickerGUIRightPanel rightPanel;

private:
    JUCE_DECLARE_NON_COPYABLE(CPresetPickerGUI)
};
} // namespace Nelvo
