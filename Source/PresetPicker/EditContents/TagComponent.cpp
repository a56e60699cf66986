/*
 * Edits a copy of a tag's group and name against an untouched copy. The name editor and, when
 * enabled, the group box report changes. Each change updates editedItem and runs RunTest, which
 * sends the OK state. Keyboard focus goes to the name when the component appears on screen.
 */
#include "TagComponent.h"

namespace Nelvo
{
TagComponent::TagComponent(const CDbTag& tag, const std::vector<CDbTagGroup>& groups, std::size_t index)
    : DialogExContentComponentBase("TagComponent", 80, 130),
      editedItem(std::make_unique<CDbTag>(tag)),
      initialItem(std::make_unique<CDbTag>(tag)),
      itemIndex(index)
{
    SetUpLabel(groupLabel, "LaGroup", "Tag group");
    groupBox.setName("CbGroup");
    for (const auto& group : groups)
        AddComboItem(groupBox, group.Name, group.ID);
    if (const auto selected = ComboItemId(editedItem->TagGroupID))
        groupBox.setSelectedId(*selected, juce::dontSendNotification);
    SetUpLabel(nameLabel, "LaName", "Name");
    SetUpSingleLineEditor(nameEditor, "TeName", editedItem->Name);

    nameEditor.addListener(this);
    // With fewer than two items the group cannot change. The box is disabled and gets no listener,
    // and listensToGroupBox records whether the destructor must remove one.
    if (groupBox.getNumItems() < 2)
        groupBox.setEnabled(false);
    else
    {
        groupBox.addListener(this);
        listensToGroupBox = true;
    }
    addAndMakeVisible(groupLabel);
    addAndMakeVisible(groupBox);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(nameEditor);
    // 80 + 10 + 130 = 220 by 2 * 22 + 5 = 49, which is the group row, the spacing and the name
    // row.
    setSize(labelWidth + gap + editorWidth, 2 * rowHeight + spacing);
}

TagComponent::~TagComponent()
{
    nameEditor.removeListener(this);
    if (listensToGroupBox)
        groupBox.removeListener(this);
}

void TagComponent::resized()
{
    const int editorX = labelWidth + gap;
    const int editorW = getWidth() - editorX;
    groupLabel.setBounds(0, 0, labelWidth, rowHeight);
    groupBox.setBounds(editorX, 0, editorW, rowHeight);
    // Clamped to the height, so the name row never starts below the component's bottom.
    const int y = juce::jmin(getHeight(), rowHeight + spacing);
    nameLabel.setBounds(0, y, labelWidth, rowHeight);
    nameEditor.setBounds(editorX, y, editorW, rowHeight);
}

void TagComponent::appearedOnScreen()
{
    // Focus is asked for only while the editor is showing.
    if (nameEditor.isShowing())
        nameEditor.grabKeyboardFocus();
    RunTest();
}

void TagComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &nameEditor)
        return;
    editedItem->Name = TextOf(editor);
    RunTest();
}

void TagComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box != &groupBox)
        return;
    // getSelectedId gives 0 when no item is selected.
    editedItem->TagGroupID = static_cast<long long>(groupBox.getSelectedId());
    RunTest();
}

void TagComponent::RunTest()
{
    const bool changed =
        editedItem->Name != initialItem->Name || editedItem->TagGroupID != initialItem->TagGroupID;
    SendState(!editedItem->Name.empty(), changed);
}
} // namespace Nelvo
