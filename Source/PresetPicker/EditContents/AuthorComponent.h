#pragma once

#include "CDbAuthor.h"
#include "DialogExContentComponentBase.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace Nelvo
{
// Adds or edits an author: name, first, middle and last name, company and a comment. OK is
// enabled while the name is not empty and any of the six texts changed.
class AuthorComponent : public DialogExContentComponentBase, public juce::TextEditor::Listener
{
public:
    static constexpr std::size_t rowCount = 6;

    // index: the author's row in its container when edited, 0 when added (kept for the caller).
    AuthorComponent(const CDbAuthor& author, std::size_t index);
    ~AuthorComponent() override;

    void resized() override;
    void appearedOnScreen() override;
    void textEditorTextChanged(juce::TextEditor& editor) override;

    const std::unique_ptr<CDbAuthor> editedItem;
    const std::unique_ptr<CDbAuthor> initialItem;
    const std::size_t itemIndex;

    // Row by row: Name, First name, Middle name, Last name, Company, Comment (multi-line).
    std::array<juce::Label, rowCount> labels;
    std::array<juce::TextEditor, rowCount> editors;

    // The field of the record that row writes.
    static std::string& FieldOf(CDbAuthor& author, std::size_t row);

private:
    void RunTest();
};
} // namespace Nelvo
