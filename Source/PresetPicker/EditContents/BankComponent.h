#pragma once

#include "CDbAuthor.h"
#include "CDbBank.h"
#include "DialogExContentComponentBase.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Nelvo
{
// Adds or edits a bank: its name, its author ("<unknown>" for none, then the given authors in
// their order) and a comment. OK is enabled while the name is not empty and the name, the author
// or the comment changed. A bank without an author (AuthorID 0 or below) starts at "<unknown>",
// AuthorID -1, in both copies.
class BankComponent : public DialogExContentComponentBase,
                      public juce::TextEditor::Listener,
                      public juce::ComboBox::Listener
{
public:
    static constexpr int unknownAuthorId = -1;

    // index: the bank's row in its container when edited, 0 when added (kept for the caller).
    BankComponent(const CDbBank& bank, const std::vector<CDbAuthor>& authors, std::size_t index);
    ~BankComponent() override;

    void resized() override;
    void appearedOnScreen() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;

    const std::unique_ptr<CDbBank> editedItem;
    const std::unique_ptr<CDbBank> initialItem;
    const std::size_t itemIndex;

    juce::Label nameLabel;
    juce::TextEditor nameEditor;
    juce::Label authorLabel;
    juce::ComboBox authorBox;
    juce::Label commentLabel;
    juce::TextEditor commentEditor;

private:
    void RunTest();
};
} // namespace Nelvo
