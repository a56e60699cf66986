// A right click on the bar's preset name, given through the X server: the rename field opens,
// focused, and nothing else; no right press that reaches the field (a window manager may hand the
// press of the same click on to the window under the pointer once the field is there) opens the
// field's Cut/Copy/Paste menu over it.
#include "EditorHarness.h"
#include "ScreenProbe.h"

#include <FixturePaths.h>
#include <gtest/gtest.h>

namespace
{
bool RightClickAt(EditorHarness& h, juce::Point<int> point)
{
    return nelvo::test::fakeMouseMove(point.x, point.y)
           && h.PumpUntil([&] { return juce::Desktop::getMousePosition() == point; })
           && nelvo::test::fakeMouseButton(3, true) && nelvo::test::fakeMouseButton(3, false);
}
} // namespace

TEST(PresetNameRename, ARightClickOpensTheRenameFieldAloneAndFocused)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& label = editor->GetPilot().presetDisplay;
    ASSERT_TRUE(h.PumpUntil([&] { return label.isShowing() && label.isEnabled(); }));

    ASSERT_TRUE(RightClickAt(h, label.getScreenBounds().getCentre()));
    ASSERT_TRUE(h.PumpUntil([&] { return label.getCurrentTextEditor() != nullptr; }))
        << "the rename field opens";
    auto* field = label.getCurrentTextEditor();
    ASSERT_TRUE(h.PumpUntil([&] { return field->hasKeyboardFocus(false); }));

    ASSERT_TRUE(RightClickAt(h, field->getScreenBounds().getCentre()));
    // The press has reached the field once the release has: it takes the pointer back.
    ASSERT_TRUE(h.PumpUntil([] { return !juce::Desktop::getInstance().getMainMouseSource().isDragging(); }));
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "a menu opened over the rename field";
    EXPECT_EQ(label.getCurrentTextEditor(), field);
    EXPECT_TRUE(field->hasKeyboardFocus(false)) << "typing goes into the field";
}
