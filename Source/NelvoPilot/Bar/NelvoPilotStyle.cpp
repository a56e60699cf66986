/*
 * Styles and wires the control bar. BuildGUI takes the layout's style for the bar and for each of
 * its twelve filter, preset and general controls, and applies it through ApplyButtonStyle or
 * ApplyLabelStyle. Each control whose style is visible is then added as a child. Skin images,
 * tooltips, and the click, mouse and rename handlers are attached only while a plug-in is wrapped.
 * Both helpers copy font, justification and gaps only when they differ and repaint at most once
 * for them, then copy the border fields unconditionally.
 */
#include "NelvoPilot.h"

#include "CGuiLayout.h"
#include "COptions.h"
#include "NelvoDb.h"
#include "SkinAllowance.h"


void NelvoPilot::ApplyButtonStyle(CImageButtonEx& button, const CControlStyle& style)
{
    // The text is set on every call, and only the three fields below are compared, so a style that
    // changes only borders, bounds or colours triggers no explicit repaint here.
    button.setButtonText(style.text);
    bool changed = false;
    if (button.font != style.font)
    {
        button.font = style.font;
        changed = true;
    }
    if (button.justification != style.justification)
    {
        button.justification = style.justification;
        changed = true;
    }
    if (button.gaps != style.gaps)
    {
        button.gaps = style.gaps;
        changed = true;
    }
    if (changed)
        button.repaint();
    button.allSides = style.borderThickness;
    button.top = style.sideBorders[CControlStyle::top];
    button.bottom = style.sideBorders[CControlStyle::bottom];
    button.left = style.sideBorders[CControlStyle::left];
    button.right = style.sideBorders[CControlStyle::right];
    button.setBounds(style.bounds);
    button.setColour(juce::TextButton::buttonColourId, style.backgroundColour);
    button.setColour(juce::TextButton::textColourOffId, style.textColour);
    button.setColour(juce::ComboBox::outlineColourId, style.borderColour);
}

void NelvoPilot::ApplyLabelStyle(CImageLabelEx& label, const CControlStyle& style)
{
    // As with buttons, the font is set unconditionally while justification and border size are
    // compared; the rest of the style is applied by ApplyComponentStyle at the end.
    label.setFont(style.font);
    const juce::Justification justification(style.justification);
    bool changed = false;
    if (label.getJustificationType() != justification)
    {
        label.setJustificationType(justification);
        changed = true;
    }
    if (label.getBorderSize() != style.gaps)
    {
        label.setBorderSize(style.gaps);
        changed = true;
    }
    if (changed)
        label.repaint();
    label.allSides = style.borderThickness;
    label.top = style.sideBorders[CControlStyle::top];
    label.bottom = style.sideBorders[CControlStyle::bottom];
    label.left = style.sideBorders[CControlStyle::left];
    label.right = style.sideBorders[CControlStyle::right];
    ApplyComponentStyle(label, style);
}

void NelvoPilot::BuildGUI()
{
    auto& styles = guiLayout->styles;
    const bool wrapped = wrappedPlugin != nullptr;
    const juce::String base = SkinBasePath(guiLayout->filePath);
    SkinAllowance skin;
    skin.instance = instanceId;

    ApplyButtonStyle(*this, styles.at(PILOT));
    // Clamps the position to non-negative coordinates and keeps it otherwise, e.g. (-12, 40)
    // becomes (0, 40).
    setTopLeftPosition(juce::jmax(0, getX()), juce::jmax(0, getY()));
    if (wrapped)
        LoadButtonImages(*this, base, {}, "Pilot", ".png", &skin);

    // Toggling needs at least two programs; with only one, both info buttons are disabled below.
    const bool canToggle = wrapped && wrappedPlugin->getNumPrograms() >= 2;
    auto toggleMode = [this]
    {
        // Mode 0 becomes 1 and any other mode becomes 0; GetShownPresets shows the wrapped
        // plug-in's programs for a non-zero mode.
        presetFilter->mode = presetFilter->mode == 0 ? 1 : 0;
        ApplyBankMode();
    };

    struct Control
    {
        ControlType type;
        CImageButtonEx* button;
        CImageLabelEx* label;
        const char* group;
        const char* image;
        const char* tip;
    };
    // Each entry has exactly one of a button or a label; group and image name its skin files, and
    // an empty tip means no tooltip.
    const Control controls[] = {
        {FILTER_MENU, &filterMenuButton, nullptr, "Filter_", "Menu",
         "Click here to open a menu related to banks"},
        {FILTER_INFO, &filterInfoButton, nullptr, "Filter_", "Info", "Displays the current filter type."},
        {FILTER_DISP, nullptr, &filterDisplay, "Filter_", "Disp", "Select a filter here"},
        {FILTER_PREV, &filterPrevButton, nullptr, "Filter_", "Prev", ""},
        {FILTER_NEXT, &filterNextButton, nullptr, "Filter_", "Next", ""},
        {PRESET_MENU, &presetMenuButton, nullptr, "Preset_", "Menu",
         "Click here to open a menu related to presets"},
        {PRESET_INFO, &presetInfoButton, nullptr, "Preset_", "Info", "Displays the current program number."},
        {PRESET_DISP, nullptr, &presetDisplay, "Preset_", "Disp", "Select a preset here"},
        {PRESET_PREV, &presetPrevButton, nullptr, "Preset_", "Prev", ""},
        {PRESET_NEXT, &presetNextButton, nullptr, "Preset_", "Next", ""},
        {GENERAL_MENU, &generalMenuButton, nullptr, "General_", "Menu",
         "Click here to open the general menu"},
        {GENERAL_INFO, &generalInfoButton, nullptr, "General_", "Info",
         "Click here when it is blinking to indicate that an error occurred."},
    };
    for (const auto& c : controls)
    {
        const auto& style = styles.at(c.type);
        // A hidden control gets no style, images, tooltip or ID and is not added as a child.
        if (!style.visible)
            continue;
        juce::Component* component = c.button != nullptr ? static_cast<juce::Component*>(c.button) : c.label;
        if (c.label == &filterDisplay)
        {
            filterDisplay.setEditable(false, false, false);
        }
        // Styling comes before the blink check because ApplyButtonStyle sets the style's text,
        // which would replace the "!".
        if (c.button != nullptr)
            ApplyButtonStyle(*c.button, style);
        else
            ApplyLabelStyle(*c.label, style);
        // A blinking indicator keeps its mark.
        if (c.type == GENERAL_INFO && IsAttentionBlinking())
            SetText(generalInfoButton, "!");
        if (wrapped)
        {
            juce::String tip = c.tip;
            if (c.button != nullptr)
                LoadButtonImages(*c.button, base, c.group, c.image, ".png", &skin);
            else
                LoadLabelImage(*c.label, base, c.group, c.image, ".png", &skin);
            // The two info controls are buttons, so c.button is non-null here; the toggle text is
            // appended only together with the handler.
            if (c.type == FILTER_INFO || c.type == PRESET_INFO)
            {
                if (canToggle)
                {
                    tip += " Click to toggle between internal bank mode and database mode";
                    c.button->onClick = toggleMode;
                }
                else
                {
                    c.button->setEnabled(false);
                }
            }
            // Prev and Next have empty tips and get no tooltip; components that are no
            // SettableTooltipClient are skipped.
            if (auto* tipClient = dynamic_cast<juce::SettableTooltipClient*>(component);
                tipClient != nullptr && tip.isNotEmpty())
                tipClient->setTooltip(tip);
        }
        // The ID is the control type's enum value as decimal text.
        component->setComponentID(juce::String(static_cast<int>(c.type)));
        addAndMakeVisible(component);
    }

    // Runs even for a hidden display: no click or double click opens its editor, and an editor
    // opened otherwise discards its text on loss of focus.
    presetDisplay.setEditable(false, false, true);
    // Without a wrapped plug-in no handlers are attached, so the shown controls react to nothing.
    if (!wrapped)
        return;
    filterDisplay.addMouseListener(this, false);
    presetDisplay.addMouseListener(this, false);
    filterMenuButton.onClick = [this] { ShowBankMenu(); };
    presetMenuButton.onClick = [this] { ShowPresetMenu(); };
    generalMenuButton.onClick = [this] { ShowGeneralMenu(); };
    // true steps to the previous item, false to the next, for filters and presets alike.
    filterPrevButton.onClick = [this] { SelectNextOrPreviousFilterItem(true); };
    filterNextButton.onClick = [this] { SelectNextOrPreviousFilterItem(false); };
    presetPrevButton.onClick = [this] { SelectNextOrPreviousPreset(true); };
    presetNextButton.onClick = [this] { SelectNextOrPreviousPreset(false); };
    generalInfoButton.onClick = [this]
    {
        // Acts only while the attention indicator blinks.
        if (IsAttentionBlinking())
            OpenPresetPicker(false);
    };
    presetDisplay.onTextChange = [this]
    {
        juce::String name;
        // The wrapped plug-in is checked again because this runs later, on a text change; the host
        // is then told the program changed so it refreshes its display.
        if (RenameCurrentProgram(&name) && wrappedPlugin != nullptr)
        {
            wrappedPlugin->changeProgramName(wrappedPlugin->getCurrentProgram(), name);
            wrappedPlugin->updateHostDisplay(
                juce::AudioProcessorListener::ChangeDetails().withProgramChanged(true));
        }
    };
}
