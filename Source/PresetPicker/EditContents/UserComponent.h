#pragma once

#include "CDbUser.h"
#include "DialogEx.h"
#include "DialogExContentComponentBase.h"

#include <memory>

namespace Nelvo
{
// The current user's display name, with a short explanation above it. OK is enabled while the
// display name is not empty and differs from the initial one.
class UserComponent : public DialogExContentComponentBase, public juce::TextEditor::Listener
{
public:
    explicit UserComponent(const CDbUser& user);
    ~UserComponent() override;

    // The explanation shown above the name for a user.
    static juce::String ExplanationFor(const CDbUser& user);
    // The options of the display-name dialog window around this content.
    Qyb_JuceEx::DialogEx::Options windowOptions() const;

    void resized() override;
    void appearedOnScreen() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;

    const std::unique_ptr<CDbUser> editedItem;
    const std::unique_ptr<CDbUser> initialItem;

    juce::TextEditor explanation;
    juce::Label nameLabel;
    juce::TextEditor nameEditor;

private:
    void RunTest();
};
} // namespace Nelvo
