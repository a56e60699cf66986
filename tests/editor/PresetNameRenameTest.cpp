// The rename field of the bar's preset name, through the X server: opened by a right click on the
// name or by Preset > "Rename preset...", it is the same field. It opens focused in a host that
// keeps the keyboard to its own window (the field asks for the keyboard itself), takes typing, and
// no right press that reaches it (a window manager may hand the press of the same click on to the
// window under the pointer once the field is there) opens its Cut/Copy/Paste menu over it. A click
// elsewhere ends it without renaming, and the name works again.
#include "EditorHarness.h"
#include "HostWindow.h"
#include "PilotCommands.h"
#include "ScreenProbe.h"

#include <FixturePaths.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{
bool ClickAt(EditorHarness& h, juce::Point<int> point, int button)
{
    return nelvo::test::fakeMouseMove(point.x, point.y)
           && h.PumpUntil([&] { return juce::Desktop::getMousePosition() == point; })
           && nelvo::test::fakeMouseButton(button, true) && nelvo::test::fakeMouseButton(button, false);
}

bool Type(const char* key)
{
    return nelvo::test::fakeKey(key, true) && nelvo::test::fakeKey(key, false);
}

struct Opener
{
    const char* name;
    std::function<bool(EditorHarness&, NelvoPilot&)> open;
};

const Opener openers[] = {
    {"a right click on the name", [](EditorHarness& h, NelvoPilot& bar)
     { return ClickAt(h, bar.presetDisplay.getScreenBounds().getCentre(), 3); }},
    {"Preset > Rename preset...", [](EditorHarness&, NelvoPilot& bar)
     { return bar.commandManager.invokeDirectly(PilotCommands::PresetRename, false); }},
};
} // namespace

TEST(PresetNameRename, TheFieldOpensFocusedAloneAndAClickElsewhereEndsIt)
{
    for (const auto& opener : openers)
    {
        SCOPED_TRACE(opener.name);
        EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
        auto* editor = h.Open(200, 200);
        ASSERT_NE(editor, nullptr);
        auto& bar = editor->GetPilot();
        auto& label = bar.presetDisplay;
        ASSERT_TRUE(h.PumpUntil([&] { return label.isShowing() && label.isEnabled(); }));
        // The host keeps the keyboard in a window of its own.
        nelvo::test::HostWindow hostsOwn(120, 80);
        ASSERT_TRUE(hostsOwn.valid());
        ASSERT_TRUE(nelvo::test::setKeyboardFocus(hostsOwn.handle()));
        const juce::String before = label.getText();

        ASSERT_TRUE(opener.open(h, bar));
        ASSERT_TRUE(h.PumpUntil([&] { return label.getCurrentTextEditor() != nullptr; }))
            << "the rename field opens";
        auto* field = label.getCurrentTextEditor();
        EXPECT_TRUE(h.PumpUntil([&] { return field->hasKeyboardFocus(false); }))
            << "the field has no keyboard";

        ASSERT_TRUE(ClickAt(h, field->getScreenBounds().getCentre(), 3));
        // The press has reached the field once the release has: it takes the pointer back.
        ASSERT_TRUE(
            h.PumpUntil([] { return !juce::Desktop::getInstance().getMainMouseSource().isDragging(); }));
        ASSERT_TRUE(nelvo::test::runPostedMessages());
        EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "a menu opened over the rename field";
        ASSERT_EQ(label.getCurrentTextEditor(), field);

        // Typing goes into the field (where the right click put the caret).
        ASSERT_TRUE(Type("x"));
        EXPECT_TRUE(h.PumpUntil([&] { return field->getText() != before && field->getText().contains("x"); }))
            << field->getText();

        // A click elsewhere in the editor (the filter's name) ends the field and drops the text.
        ASSERT_TRUE(ClickAt(h, bar.filterDisplay.getScreenBounds().getCentre(), 3));
        EXPECT_TRUE(h.PumpUntil([&] { return label.getCurrentTextEditor() == nullptr; }))
            << "the field stays open";
        EXPECT_EQ(before, label.getText());

        // The name works again: the field opens on it, and Return renames.
        ASSERT_TRUE(ClickAt(h, label.getScreenBounds().getCentre(), 3));
        ASSERT_TRUE(h.PumpUntil([&] { return label.getCurrentTextEditor() != nullptr; }));
        field = label.getCurrentTextEditor();
        ASSERT_TRUE(h.PumpUntil([&] { return field->hasKeyboardFocus(false); }));
        ASSERT_TRUE(Type("y") && Type("Return"));
        EXPECT_TRUE(
            h.PumpUntil([&] { return label.getCurrentTextEditor() == nullptr && label.getText() == "y"; }))
            << label.getText();
    }
}
