/*
 * Edits a copy of a bank's name, author and comment, and compares it with a second, untouched
 * copy. The editors and the author box report each change through the listener callbacks. Each
 * callback writes the new value into editedItem and then calls RunTest. RunTest sends "1" (OK
 * enabled) or "0" through SendState. The first state goes out when the component comes on screen.
 */
#include "BankComponent.h"

namespace Nelvo
{
BankComponent::BankComponent(const CDbBank& bank, const std::vector<CDbAuthor>& authors, std::size_t index)
    : DialogExContentComponentBase("BankComponent", 80, 200),
      editedItem(std::make_unique<CDbBank>(bank)),
      initialItem(std::make_unique<CDbBank>(bank)),
      itemIndex(index)
{
    SetUpLabel(nameLabel, "LaName", "Name");
    SetUpSingleLineEditor(nameEditor, "TeName", editedItem->Name);
    SetUpLabel(authorLabel, "LaAuthor", "Author");
    authorBox.setName("CbAuthor");
    // The "<unknown>" row comes first, so it is listed before every author and is the row an
    // authorless bank selects.
    authorBox.addItem("<unknown>", unknownAuthorId);
    for (const auto& author : authors)
    {
        // The "no author" row, and an ID that would stand for "<unknown>", are no choices.
        if (author.ID != 0 && author.ID != unknownAuthorId)
            AddComboItem(authorBox, author.Name, author.ID);
    }
    // Both copies are set to -1. Selecting "<unknown>" then stores the same value as the initial
    // one, so an authorless bank does not count as changed.
    if (editedItem->AuthorID <= 0)
    {
        editedItem->AuthorID = unknownAuthorId;
        initialItem->AuthorID = unknownAuthorId;
    }
    // ComboItemId returns no value for 0 and for IDs outside the int range, and then nothing is
    // selected.
    if (const auto selected = ComboItemId(editedItem->AuthorID))
        authorBox.setSelectedId(*selected, juce::dontSendNotification);
    SetUpLabel(commentLabel, "LaComment", "Comment");
    SetUpCommentEditor(commentEditor, "TeComment", editedItem->Comment);

    // Listeners are added after the set-up, so filling in the initial texts does not run RunTest.
    nameEditor.addListener(this);
    commentEditor.addListener(this);
    authorBox.addListener(this);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(nameEditor);
    addAndMakeVisible(authorLabel);
    addAndMakeVisible(authorBox);
    addAndMakeVisible(commentLabel);
    addAndMakeVisible(commentEditor);
    // With the base widths this is 80 + 10 + 200 = 290 by 5 * 22 + 2 * 5 = 120. Of that, 27 pixels
    // go to the name row and 27 to the author row, and the comment editor gets the remaining 66.
    setSize(labelWidth + gap + editorWidth, 5 * rowHeight + 2 * spacing);
}

BankComponent::~BankComponent()
{
    nameEditor.removeListener(this);
    commentEditor.removeListener(this);
    authorBox.removeListener(this);
}

void BankComponent::resized()
{
    const int h = getHeight();
    const int editorX = labelWidth + gap;
    const int editorW = getWidth() - editorX;
    nameLabel.setBounds(0, 0, labelWidth, rowHeight);
    nameEditor.setBounds(editorX, 0, editorW, rowHeight);
    // The row offsets are clamped to the height, so a component shorter than the rows never places
    // a child below its bottom, and the comment height never goes negative.
    const int y1 = juce::jmin(h, rowHeight + spacing);
    authorLabel.setBounds(0, y1, labelWidth, rowHeight);
    authorBox.setBounds(editorX, y1, editorW, rowHeight);
    const int y2 = y1 + juce::jmin(h - y1, rowHeight + spacing);
    commentLabel.setBounds(0, y2, labelWidth, rowHeight);
    commentEditor.setBounds(editorX, y2, editorW, juce::jmax(0, h - y2));
}

void BankComponent::appearedOnScreen()
{
    // Sends the initial state. It is "0" because nothing has changed yet.
    RunTest();
}

void BankComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor == &nameEditor)
        editedItem->Name = TextOf(editor);
    else if (&editor == &commentEditor)
        editedItem->Comment = TextOf(editor);
    else
        return;
    RunTest();
}

void BankComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &authorBox)
        return;
    // getSelectedId gives 0 when no row is selected, and that 0 is then stored as the AuthorID.
    editedItem->AuthorID = static_cast<long long>(authorBox.getSelectedId());
    RunTest();
}

void BankComponent::RunTest()
{
    const bool changed = editedItem->Name != initialItem->Name
                         || editedItem->AuthorID != initialItem->AuthorID
                         || editedItem->Comment != initialItem->Comment;
    // "1" only when the name is not empty and at least one of the three fields differs from the
    // initial copy.
    SendState(!editedItem->Name.empty(), changed);
}
} // namespace Nelvo
