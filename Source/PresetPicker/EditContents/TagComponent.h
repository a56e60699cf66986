#pragma once

#include "CDbTag.h"
#include "CDbTagGroup.h"
#include "DialogExContentComponentBase.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Nelvo
{
// Adds or edits a tag: its group (chosen among the given groups, in their order) and its name. OK
// is enabled while the name is not empty and the name or the group changed. With fewer than two
// groups to choose from, the group box is disabled.
class TagComponent : public DialogExContentComponentBase,
                     public juce::TextEditor::Listener,
                     public juce::ComboBox::Listener
{
public:
    // index: the tag's row in its container when edited, 0 when added (kept for the caller).
    TagComponent(const CDbTag& tag, const std::vector<CDbTagGroup>& groups, std::size_t index);
    ~TagComponent() override;

    void resized() override;
    void appearedOnScreen() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    const std::unique_ptr<CDbTag> editedItem;
    const std::unique_ptr<CDbTag> initialItem;
    const std::size_t itemIndex;

    juce::Label groupLabel;
    juce::ComboBox groupBox;
    juce::Label nameLabel;
    juce::TextEditor nameEditor;

private:
    void RunTest();
    bool listensToGroupBox = false;
};
} // namespace Nelvo
