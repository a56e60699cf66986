#pragma once

#include "DialogEx.h"
#include "IPickerActionsHost.h"
#include "PresetActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Nelvo
{
class CColorPicker;
}

// The small windows the picker opens: the edit dialogs (add or edit a tag group, tag, author or
// bank), the colour dialogs with their live preview, and the "Delete presets?" question. It keeps
// safe pointers to all of them: closeAll (which the picker calls before it goes) closes each
// dialog as Cancel, restoring a previewed colour, and takes the question away unanswered. Message
// thread only.
class PickerDialogs : private juce::ChangeListener
{
public:
    // What the dialogs need of the picker window: the window (the dialogs' owner; disabled while
    // an edit dialog is open), how a click outside it acts (2, it stays open, while an edit dialog
    // is open) and whether maintenance mode is on (the click-outside setting after a dialog closes).
    struct Owner
    {
        juce::Component* picker = nullptr;
        std::function<void(std::uint8_t)> setClickOutside;
        std::function<bool()> maintenanceMode;
    };

    PickerDialogs(IPickerActionsHost& host, PresetActions& actions, Owner owner);
    ~PickerDialogs() override;

    // An edit dialog for the request, its top-left corner at the screen position.
    void showEditDialog(const IPickerActionsHost::EditRequest& request, juce::Point<int> topLeft);
    // A colour dialog beside anchor (the item's cell); false without an anchor.
    bool showColorDialog(const IPickerActionsHost::ColorRequest& request, juce::Component* anchor);
    // "Delete presets?": "Yes" deletes the presets waiting in the actions, anything else drops them.
    void askDeletePresets(const juce::String& message, juce::Component* associated);

    // Closes every open dialog as Cancel and takes away an open question unanswered.
    void closeAll();

    // The dialogs open now (for the window's tests).
    std::vector<Qyb_JuceEx::DialogEx*> openDialogs() const;
    juce::AlertWindow* openQuestion() const { return question.getComponent(); }

    // The options both kinds of dialog share.
    static Qyb_JuceEx::DialogEx::Options commonOptions();
    // The options of an edit dialog around content, with its title and its OK button's text.
    static Qyb_JuceEx::DialogEx::Options editOptions(const juce::String& title, const juce::String& okText,
                                                     const juce::Component& content);

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void handleResult(std::uint8_t result, Qyb_JuceEx::DialogEx* dialog);
    void applyColor(Nelvo::CColorPicker& picker, bool final, bool cancelled);
    Qyb_JuceEx::DialogEx::ResultCallback resultCallback();

    IPickerActionsHost& host;
    PresetActions& actions;
    Owner owner;
    std::vector<juce::WeakReference<Qyb_JuceEx::DialogEx>> dialogs;
    juce::Component::SafePointer<juce::AlertWindow> question;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PickerDialogs)
};
