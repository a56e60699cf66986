/*
 * Holds the shared pieces of the edit dialog contents. The static helpers map record IDs to combo
 * box item IDs and convert between std::string (UTF-8) and juce::String. SendState turns a
 * valid/changed pair into the "1" or "0" action message. The SetUp helpers give labels and editors
 * the same settings in every dialog. The AppearsOnScreenDetector base is given this component to
 * watch, so derived classes can act in appearedOnScreen.
 */
#include "DialogExContentComponentBase.h"

#include <limits>

namespace Nelvo
{
DialogExContentComponentBase::DialogExContentComponentBase(const juce::String& componentName,
                                                           std::uint8_t labelWidthIn,
                                                           std::uint8_t editorWidthIn)
    : juce::Component(componentName),
      AppearsOnScreenDetector(static_cast<juce::Component&>(*this)),
      labelWidth(labelWidthIn),
      editorWidth(editorWidthIn)
{
}

DialogExContentComponentBase::~DialogExContentComponentBase() = default;

juce::String DialogExContentComponentBase::StateMessage(bool valid, bool changed)
{
    return valid && changed ? "1" : "0";
}

std::optional<int> DialogExContentComponentBase::ComboItemId(long long id)
{
    // 0 is excluded because a juce::ComboBox uses item ID 0 for "nothing selected". For example,
    // the ID 4294967297 would become 1 if cast to int, so it gets no item instead. Negative IDs
    // such as -1 that fit in an int are kept.
    if (id == 0 || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(id);
}

bool DialogExContentComponentBase::AddComboItem(juce::ComboBox& box, const std::string& text, long long id)
{
    const auto itemId = ComboItemId(id);
    if (text.empty() || !itemId.has_value())
        return false;
    // The length is passed explicitly, so the conversion takes exactly the string's bytes.
    box.addItem(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), *itemId);
    return true;
}

std::string DialogExContentComponentBase::TextOf(const juce::TextEditor& editor)
{
    return editor.getText().toStdString();
}

void DialogExContentComponentBase::SendState(bool valid, bool changed)
{
    sendActionMessage(StateMessage(valid, changed));
}

void DialogExContentComponentBase::SetUpLabel(juce::Label& label, const juce::String& name,
                                              const juce::String& text)
{
    label.setName(name);
    label.setText(text, juce::dontSendNotification);
    // A scale of 1.0 means the label text is never squeezed horizontally to fit.
    label.setMinimumHorizontalScale(1.0f);
    // No inset left and right: the label column's width is all text ("Middle name" fits).
    label.setBorderSize(juce::BorderSize<int>(1, 0, 1, 0));
}

void DialogExContentComponentBase::SetUpSingleLineEditor(juce::TextEditor& editor, const juce::String& name,
                                                         const std::string& text)
{
    editor.setName(name);
    // Return and Escape go on to the dialog's OK and Cancel.
    editor.setEscapeAndReturnKeysConsumed(false);
    // false: setting the initial text sends no change notification.
    editor.setText(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), false);
}

void DialogExContentComponentBase::SetUpCommentEditor(juce::TextEditor& editor, const juce::String& name,
                                                      const std::string& text)
{
    editor.setName(name);
    // Multi-line with word wrap, and Return inserts a new line there instead of going on to the
    // dialog's OK.
    editor.setMultiLine(true, true);
    editor.setReturnKeyStartsNewLine(true);
    editor.setText(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), false);
}
} // namespace Nelvo
