#include "QuestionBox.h"

namespace Nelvo
{

void QuestionBox::Ask(const Texts& texts, juce::MessageBoxIconType icon, juce::Component* associated,
                      juce::Component::SafePointer<juce::AlertWindow>& holder,
                      std::function<void(bool)> answered)
{
    delete holder.getComponent();
    auto* alert = new juce::AlertWindow(texts.title, texts.message, icon, associated);
    alert->addButton(texts.yes, 1, juce::KeyPress(juce::KeyPress::returnKey));
    alert->addButton(texts.no, 0, juce::KeyPress(juce::KeyPress::escapeKey));
    holder = alert;
    alert->enterModalState(true,
                           juce::ModalCallbackFunction::create([answered = std::move(answered)](int result)
                                                               { answered(result == 1); }),
                           true);
}

} // namespace Nelvo
