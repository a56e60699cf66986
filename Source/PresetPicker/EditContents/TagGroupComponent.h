#pragma once

#include "CDbTagGroup.h"
#include "DialogExContentComponentBase.h"

#include <cstddef>
#include <memory>

namespace Nelvo
{
// Adds or edits a tag group's name. OK is enabled while the name is not empty and changed.
class TagGroupComponent : public DialogExContentComponentBase, public juce::TextEditor::Listener
{
public:
    // index: the group's row in its container when edited, 0 when added (kept for the caller).
    TagGroupComponent(const CDbTagGroup& group, std::size_t index);
    ~TagGroupComponent() override;

    void resized() override;
    void appearedOnScreen() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;

    const std::unique_ptr<CDbTagGroup> editedItem;
    const std::unique_ptr<CDbTagGroup> initialItem;
    const std::size_t itemIndex;

    juce::Label nameLabel;
    juce::TextEditor nameEditor;

private:
    void RunTest();
};
} // namespace Nelvo
