#pragma once

#include "AppearsOnScreenDetector.h"
#include "DialogExContentBridge.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <optional>
#include <string>

namespace Nelvo
{
// The base of every edit dialog content: a component that talks to its DialogEx ("1" enables OK
// and Apply, "0" disables them) and learns when it comes on screen. The title bar's close button
// keeps the bridge's default, Cancel. Message thread only.
class DialogExContentComponentBase : public juce::Component,
                                     public Qyb_JuceEx::DialogExContentBridge,
                                     public AppearsOnScreenDetector
{
public:
    DialogExContentComponentBase(const juce::String& componentName, std::uint8_t labelWidth,
                                 std::uint8_t editorWidth);
    ~DialogExContentComponentBase() override;

    const std::uint8_t labelWidth;
    const std::uint8_t editorWidth;
    const std::uint8_t rowHeight = 22;
    const std::uint8_t gap = 10;
    const std::uint8_t spacing = 5;

    // The OK state that goes out: "1" when the edited record is valid and changed, else "0".
    static juce::String StateMessage(bool valid, bool changed);

    // An item ID of a combo box for a record ID: none for 0 and for IDs that do not fit in 32
    // bits (a cut ID would select or store another record).
    static std::optional<int> ComboItemId(long long id);

    // Adds an item unless its text is empty or its ID is not a valid combo item ID; true when
    // added.
    static bool AddComboItem(juce::ComboBox& box, const std::string& text, long long id);

    // The editor's whole text as UTF-8.
    static std::string TextOf(const juce::TextEditor& editor);

protected:
    // Sends the state message of StateMessage.
    void SendState(bool valid, bool changed);

    // Common settings of the children.
    static void SetUpLabel(juce::Label& label, const juce::String& name, const juce::String& text);
    static void SetUpSingleLineEditor(juce::TextEditor& editor, const juce::String& name,
                                      const std::string& text);
    static void SetUpCommentEditor(juce::TextEditor& editor, const juce::String& name,
                                   const std::string& text);

private:
    JUCE_DECLARE_NON_COPYABLE(DialogExContentComponentBase)
};
} // namespace Nelvo
