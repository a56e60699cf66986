#include "QuestionBox.h"

#include "EditorWindowFollower.h"
#include "NativeWindowRelations.h"

namespace Nelvo
{

namespace
{
// A question belongs to the window it is asked over, as every dialog of ours does: above that
// window only, and off the screen while that window is.
class Question : public juce::AlertWindow
{
public:
    Question(const QuestionBox::Texts& texts, juce::MessageBoxIconType icon, juce::Component* associated,
             const juce::String& fieldName)
        : juce::AlertWindow(texts.title, texts.message, icon, associated), field(fieldName)
    {
        if (field.isNotEmpty())
        {
            addTextEditor(field, {}, {}, false);
            // JUCE's field selects all of its text whenever it gets the keyboard, also when the
            // window gets it back after the host hid and showed its window: the next key would
            // replace what was typed. The field starts empty, so nothing is lost by keeping it.
            if (auto* editor = fieldEditor())
                editor->setSelectAllWhenFocused(false);
        }
    }

    // A question with a field hands the keyboard on to the field whenever the window gets it (JUCE
    // gives it to the window itself), so that typing goes there at once.
    void focusGained(FocusChangeType) override
    {
        if (auto* editor = fieldEditor())
            editor->grabKeyboardFocus();
    }

    // The X server takes a window's keyboard only once the window is on the screen, which comes
    // after JUCE's modal state asked for it: the field asks again when its window is mapped
    // (without a window manager nobody else gives it the keyboard). The same holds when the
    // window comes back with the window it belongs to (the host hid and showed that): it takes
    // back the keyboard that nobody holds then; a keyboard that another window took stays there.
    void broughtToFront() override
    {
        juce::AlertWindow::broughtToFront();
        auto* editor = fieldEditor();
        auto* peer = getPeer();
        if (editor == nullptr || peer == nullptr || !isShowing() || !isCurrentlyModal())
            return;
        if (keyboardTaken)
        {
            bool unheld = false;
            if (!Nelvo::ReadKeyboardUnheld(unheld) || !unheld)
                return;
            peer->grabFocus();
        }
        editor->grabKeyboardFocus();
        keyboardTaken = keyboardTaken || editor->hasKeyboardFocus(false);
    }

    EditorWindowFollower follower{*this};

private:
    juce::TextEditor* fieldEditor() { return field.isNotEmpty() ? getTextEditor(field) : nullptr; }

    juce::String field;
    bool keyboardTaken = false;
};
} // namespace

void QuestionBox::Ask(const Texts& texts, juce::MessageBoxIconType icon, juce::Component* associated,
                      juce::Component::SafePointer<juce::AlertWindow>& holder,
                      std::function<void(bool)> answered, const juce::String& field)
{
    delete holder.getComponent();
    auto* alert = new Question(texts, icon, associated, field);
    if (texts.no.isNotEmpty())
    {
        alert->addButton(texts.yes, 1, juce::KeyPress(juce::KeyPress::returnKey));
        alert->addButton(texts.no, 0, juce::KeyPress(juce::KeyPress::escapeKey));
    }
    else
        alert->addButton(texts.yes, 1, juce::KeyPress(juce::KeyPress::returnKey),
                         juce::KeyPress(juce::KeyPress::escapeKey));
    holder = alert;
    // The window manager learns which window the question belongs to before it is mapped.
    alert->follower.Opened(associated);
    alert->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [answered = std::move(answered)](int result)
                               {
                                   if (answered)
                                       answered(result == 1);
                               }),
                           true);
}

} // namespace Nelvo
