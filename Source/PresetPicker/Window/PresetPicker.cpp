#include "PresetPicker.h"

#include "CLogComponent.h"
#include "COptions.h"
#include "NelvoDb.h"
#include "NelvoPilot.h"

namespace
{
Qyb_JuceEx::DialogEx::Options pickerOptions()
{
    Qyb_JuceEx::DialogEx::Options options;
    options.title = "Preset Picker";
    options.hasCloseButton = true;
    options.showOkButton = false;
    options.showCancelButton = false;
    return options;
}
} // namespace

PresetPicker::PresetPicker(NelvoPilot* owner, const SPresetPickerInfo& pickerInfo, juce::Component* editor)
    : Qyb_JuceEx::DialogEx(pickerOptions()),
      bar(owner),
      info(pickerInfo),
      wrappedEditor(editor)
{
    content.setSize(640, 420);
    logView = bar->logComponent.get();
}

PresetPicker::~PresetPicker() = default;

void PresetPicker::open(juce::Point<int> centre, bool fromPresetLabel, bool showLog)
{
    const auto mouse = juce::Desktop::getMousePosition();
    savedMouseX = mouse.x;
    savedMouseY = mouse.y;
    restoreLayout();
    restoreSelections();
    show(&content, centre.x, centre.y, nullptr, bar);
    setTopLeftPosition(centre.x - getWidth() / 2, centre.y - getHeight() / 2);
    if (showLog)
        bar->options->ChangeOption(bar->options->showLogWindow, true, COptions::ShowLogWindow);
    if (logView != nullptr)
        logView->setVisible(bar->options->showLogWindow);
    juce::ignoreUnused(fromPresetLabel);
}

void PresetPicker::saveLayout() {}

void PresetPicker::restoreLayout() {}

void PresetPicker::restoreSelections() {}

void PresetPicker::updatePresetsChooser(bool updateFilterDisplay, bool refreshColorBars)
{
    if (bar->db->Handle == nullptr)
        return;
    bar->RefreshDbPresets(refreshColorBars);
    if (updateFilterDisplay)
        bar->UpdateFilterType();
}

void PresetPicker::updateRatingsChooser(bool) {}

void PresetPicker::setChoosersEnabled(bool) {}
