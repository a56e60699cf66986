/*
 * Edits a copy of a tag group's name. Each edit writes the name into editedItem and runs RunTest,
 * which compares it with the untouched copy and sends the OK state.
 */
#include "TagGroupComponent.h"

namespace Nelvo
{
TagGroupComponent::TagGroupComponent(const CDbTagGroup& group, std::size_t index)
    : DialogExContentComponentBase("TagGroupComponent", 60, 130),
      editedItem(std::make_unique<CDbTagGroup>(group)),
      initialItem(std::make_unique<CDbTagGroup>(group)),
      itemIndex(index)
{
    SetUpLabel(nameLabel, "LaName", "Name");
    SetUpSingleLineEditor(nameEditor, "TeName", editedItem->Name);
    nameEditor.addListener(this);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(nameEditor);
    // 60 + 10 + 130 = 200 wide and one row (22) high.
    setSize(labelWidth + gap + editorWidth, rowHeight);
}

TagGroupComponent::~TagGroupComponent()
{
    nameEditor.removeListener(this);
}

void TagGroupComponent::resized()
{
    nameLabel.setBounds(0, 0, labelWidth, rowHeight);
    const int editorX = labelWidth + gap;
    nameEditor.setBounds(editorX, 0, getWidth() - editorX, rowHeight);
}

void TagGroupComponent::appearedOnScreen()
{
    // Sends the initial state, which is "0" because the name is unchanged.
    RunTest();
}

void TagGroupComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &nameEditor)
        return;
    editedItem->Name = TextOf(editor);
    RunTest();
}

void TagGroupComponent::RunTest()
{
    // The name must be non-empty and differ from the initial name.
    SendState(!editedItem->Name.empty(), editedItem->Name != initialItem->Name);
}
} // namespace Nelvo
