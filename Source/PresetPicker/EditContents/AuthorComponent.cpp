/*
 * Builds the author dialog's content: six label and editor rows, each bound to one text field of
 * an edited copy of the author. Every text change writes the editor's text into that copy through
 * FieldOf. RunTest then reports to the dialog whether the name is filled and whether the copy
 * differs from the untouched initial one.
 */
#include "AuthorComponent.h"

namespace Nelvo
{
namespace
{
// The order must match FieldOf's cases, so that each label sits beside the field its editor
// writes.
const char* const rowLabels[AuthorComponent::rowCount] = {"Name",      "First name", "Middle name",
                                                          "Last name", "Company",    "Comment"};
}

std::string& AuthorComponent::FieldOf(CDbAuthor& author, std::size_t row)
{
    switch (row)
    {
        case 0: return author.Name;
        case 1: return author.FirstName;
        case 2: return author.MiddleName;
        case 3: return author.LastName;
        case 4: return author.Company;
        // The default branch covers row 5 and any larger index, so out-of-range rows write
        // Comment.
        default: return author.Comment;
    }
}

AuthorComponent::AuthorComponent(const CDbAuthor& author, std::size_t index)
    : DialogExContentComponentBase("AuthorComponent", 90, 190),
      editedItem(std::make_unique<CDbAuthor>(author)),
      initialItem(std::make_unique<CDbAuthor>(author)),
      itemIndex(index)
{
    for (std::size_t row = 0; row < rowCount; ++row)
        SetUpLabel(labels[row], {}, rowLabels[row]);
    // All rows except the last are single-line; the last row is the comment editor.
    for (std::size_t row = 0; row + 1 < rowCount; ++row)
        SetUpSingleLineEditor(editors[row], {}, FieldOf(*editedItem, row));
    SetUpCommentEditor(editors[rowCount - 1], {}, FieldOf(*editedItem, rowCount - 1));

    for (auto& editor : editors)
        editor.addListener(this);
    for (std::size_t row = 0; row < rowCount; ++row)
    {
        addAndMakeVisible(labels[row]);
        addAndMakeVisible(editors[row]);
    }
    // Five single rows with five gaps plus a comment editor three rows high: the comment gets h -
    // 5 × (rowHeight + spacing) = 3 × rowHeight.
    setSize(labelWidth + gap + editorWidth, 8 * rowHeight + 5 * spacing);
}

AuthorComponent::~AuthorComponent()
{
    for (auto& editor : editors)
        editor.removeListener(this);
}

void AuthorComponent::resized()
{
    const int h = getHeight();
    const int editorX = labelWidth + gap;
    const int editorW = getWidth() - editorX;
    int y = 0;
    for (std::size_t row = 0; row < rowCount; ++row)
    {
        if (row > 0)
            y += juce::jmin(h - y, rowHeight + spacing);
        labels[row].setBounds(0, y, labelWidth, rowHeight);
        const bool last = row + 1 == rowCount;
        // The last editor takes whatever height is left, never less than 0.
        editors[row].setBounds(editorX, y, editorW,
                               last ? juce::jmax(0, h - y) : static_cast<int>(rowHeight));
    }
}

void AuthorComponent::appearedOnScreen()
{
    // Reports the state of the untouched record as soon as the dialog appears: a new author with
    // an empty name starts with OK disabled.
    RunTest();
}

void AuthorComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    for (std::size_t row = 0; row < rowCount; ++row)
    {
        if (&editor == &editors[row])
        {
            // The row is found by the editor's address, and that row's field is overwritten with
            // the editor's text.
            FieldOf(*editedItem, row) = TextOf(editor);
            RunTest();
            return;
        }
    }
}

void AuthorComponent::RunTest()
{
    SendState(!editedItem->Name.empty(), !(*editedItem == *initialItem));
}
} // namespace Nelvo
