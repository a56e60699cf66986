/*
 * Edits a copy of the current user's display name. A read-only explanation above it says what the
 * name is used for and shows the Name@MachineName form. Edits of the name run RunTest, which sends
 * the OK state. windowOptions describes the dialog around this content and takes its minimum size
 * from the component's size, so it must be called after the constructor.
 */
#include "UserComponent.h"

namespace Nelvo
{
UserComponent::UserComponent(const CDbUser& user)
    : DialogExContentComponentBase("UserComponent", 60, 130),
      editedItem(std::make_unique<CDbUser>(user)),
      initialItem(std::make_unique<CDbUser>(user))
{
    explanation.setName("TeExplanation");
    explanation.setMultiLine(true, true);
    explanation.setReadOnly(true);
    explanation.setBorder(juce::BorderSize<int>(0, 2, 0, 2));
    // The explanation gets no listener. Its text is built from the initial copy and is never
    // updated while editing.
    explanation.setText(ExplanationFor(*editedItem), true);
    SetUpLabel(nameLabel, "LaName", "Display name");
    SetUpSingleLineEditor(nameEditor, "TeName", editedItem->DisplayName);

    nameEditor.addListener(this);
    addAndMakeVisible(explanation);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(nameEditor);
    // 60 + 60 + 130 + 10 = 260 by 4 * 22 + 3 * 5 = 103.
    setSize(labelWidth + 60 + editorWidth + gap, 4 * rowHeight + 3 * spacing);
}

UserComponent::~UserComponent()
{
    nameEditor.removeListener(this);
}

juce::String UserComponent::ExplanationFor(const CDbUser& user)
{
    // For example, Name "u" and MachineName "m" give "u@m".
    const std::string original = user.Name + "@" + user.MachineName;
    juce::String text = "Here you can modify the name which gets ";
    text << "displayed for you as user. "
         << "\r\n"
         << "E.g. on the info 'Imported by' on presets."
         << "\r\n"
         << (user.DisplayName == original ? "Currently it still is '" : "Originally it was '")
         << juce::String::fromUTF8(original.data(), static_cast<int>(original.size())) << "''.";
    return text;
}

void UserComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At full height the explanation takes 66 pixels, and the name row starts after 5 more, at 71,
    // with a height of 22. Each step is clamped to the remaining space, so in a smaller component
    // the children shrink to zero instead of leaving its bounds.
    const int explanationHeight = juce::jmin(h, 3 * static_cast<int>(rowHeight));
    explanation.setBounds(0, 0, w, explanationHeight);
    int y = explanationHeight;
    y += juce::jmin(h - y, static_cast<int>(spacing));
    const int rowH = juce::jmin(h - y, static_cast<int>(rowHeight));
    // The label column is widened by 35 for "Display name". With labelWidth 60 the label is 95
    // wide, and the editor starts at 105.
    const int labelW = juce::jmin(w, labelWidth + 35);
    nameLabel.setBounds(0, y, labelW, rowH);
    const int editorX = labelW + juce::jmin(w - labelW, static_cast<int>(gap));
    nameEditor.setBounds(editorX, y, w - editorX, rowH);
}

void UserComponent::appearedOnScreen()
{
    // Focus is asked for only while the editor is showing.
    if (nameEditor.isShowing())
        nameEditor.grabKeyboardFocus();
    RunTest();
}

void UserComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor != &nameEditor)
        return;
    editedItem->DisplayName = TextOf(editor);
    RunTest();
}

void UserComponent::RunTest()
{
    // The display name must be non-empty and differ from the initial one.
    SendState(!editedItem->DisplayName.empty(), editedItem->DisplayName != initialItem->DisplayName);
}

Qyb_JuceEx::DialogEx::Options UserComponent::windowOptions() const
{
    Qyb_JuceEx::DialogEx::Options options;
    options.title = "Your display name";
    // With no close button, only Save and Cancel end the dialog.
    options.hasCloseButton = false;
    options.resizable = true;
    options.draggable = true;
    options.deleteOnClose = true;
    options.ownsContent = true;
    options.onFocusLost = 0;
    options.showApplyButton = false;
    options.showOkButton = true;
    options.showCancelButton = true;
    options.okButtonText = "Save";
    options.contentMargin = 10;
    options.borderThickness = 2;
    // The current size becomes the minimum, so resizing can only enlarge the dialog.
    options.minWidth = getWidth();
    options.minHeight = getHeight();
    options.maxWidth = 0;
    options.maxHeight = 0;
    options.grabKeyboardFocus = true;
    options.hasTitleBar = true;
    return options;
}
} // namespace Nelvo
