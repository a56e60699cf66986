// The bar's rename field in the built plug-in, in a plain host that keeps the keyboard in a window
// of its own: opened from the preset menu, the field takes the typing, although the plug-in's
// window learns that it has the keyboard only after the field took it.
#include "RawHostEditor.h"
#include "ScreenProbe.h"

#include <gtest/gtest.h>

using nelvo::test::idleEditorUntil;
using nelvo::test::RawHostEditor;

namespace
{
void click(int x, int y)
{
    nelvo::test::fakeMouseMove(x, y);
    nelvo::test::fakeMouseButton(1, true);
    nelvo::test::fakeMouseButton(1, false);
}

bool type(const char* key)
{
    return nelvo::test::fakeKey(key, true) && nelvo::test::fakeKey(key, false);
}
} // namespace

TEST(RenameInAPlainHost, TheFieldOpenedFromThePresetMenuTakesTheTyping)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";
    RawHostEditor editor;
    ASSERT_TRUE(editor.setUp()) << editor.failure();
    auto& host = *editor.host;
    auto& window = *editor.window;
    int width = 0, height = 0;
    bool mapped = false;
    ASSERT_TRUE(
        idleEditorUntil(host, window, [&] { return window.childWindow(width, height, mapped) && mapped; }));
    ASSERT_TRUE(nelvo::test::setKeyboardFocus(window.handle()));

    // The preset menu (the menu button at the left of the bar's second row), then its item
    // "Rename preset...", the sixth below the menu's top, after three separators. JUCE's menus take
    // no click in their first quarter second: the click is repeated while the menu is up.
    click(20, 28);
    int x = 0, y = 0, w = 0, h = 0;
    const auto menuShows = [&] { return window.topmostOtherWindow(x, y, w, h) && w < 300; };
    ASSERT_TRUE(idleEditorUntil(host, window, menuShows));
    const int itemX = x + w / 2, itemY = y + 118;
    ASSERT_TRUE(idleEditorUntil(host, window,
                                [&]
                                {
                                    if (!menuShows())
                                        return true;
                                    click(itemX, itemY);
                                    return false;
                                }));
    const auto before = host.programName();

    // Typed keys rename the current program; until they have, the name stays as it was.
    ASSERT_TRUE(idleEditorUntil(host, window,
                                [&]
                                {
                                    if (host.programName() != before)
                                        return true;
                                    type("z");
                                    type("Return");
                                    return false;
                                }));
    EXPECT_EQ("z", host.programName());
}
