#include "QuestionBox.h"

#include "EditorWindowFollower.h"

namespace Nelvo
{

namespace
{
// A question belongs to the window it is asked over, as every dialog of ours does: above that
// window only, and off the screen while that window is.
class Question : public juce::AlertWindow
{
public:
    Question(const QuestionBox::Texts& texts, juce::MessageBoxIconType icon, juce::Component* associated)
        : juce::AlertWindow(texts.title, texts.message, icon, associated)
    {
    }

    EditorWindowFollower follower{*this};
};
} // namespace

void QuestionBox::Ask(const Texts& texts, juce::MessageBoxIconType icon, juce::Component* associated,
                      juce::Component::SafePointer<juce::AlertWindow>& holder,
                      std::function<void(bool)> answered, const juce::String& field)
{
    delete holder.getComponent();
    auto* alert = new Question(texts, icon, associated);
    if (field.isNotEmpty())
        alert->addTextEditor(field, {}, {}, false);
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
