// The editor in the host's X11 window: size request, opening, the host-driven message loop
// through effEditIdle, and closing. Runs under Xvfb; skipped without a display.
#include "HostWindow.h"
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using nelvo::test::HostWindow;
using nelvo::test::idleEditor;
using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;
namespace fx = nelvo::fixture;

TEST(ShellEditor, TheWrappedEditorAppearsInTheHostWindow)
{
    if (!HostWindow(1, 1).valid())
        GTEST_SKIP() << "no X display";

    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    ASSERT_TRUE(host.load(sandbox.wrap(fp::fixture_effect_params, "Plug"), &error)) << error;
    host.start();

    const auto& config = fp::config::fixture_effect_params::kConfig;
    // The bar's two rows (38 pixels) above the wrapped editor, already in the first answer.
    const int bar = 38;
    const auto size = nelvo::test::askEditorSize(host);
    EXPECT_EQ(size.width, config.editorWidth);
    EXPECT_EQ(size.height, config.editorHeight + bar);

    HostWindow window(config.editorWidth, config.editorHeight + bar);
    ASSERT_TRUE(window.valid());
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, window.handle()), 1);

    // The colours, once the wrapped editor has painted.
    unsigned int left = 0, right = 0;
    EXPECT_TRUE(nelvo::test::idleEditorUntil(host, window,
                                             [&]
                                             {
                                                 return window.pixelAt(20, bar + config.editorHeight / 2, left)
                                                        && window.pixelAt(config.editorWidth - 20,
                                                                          bar + config.editorHeight / 2, right)
                                                        && left == fx::kEditorLeftColour
                                                        && right == fx::kEditorRightColour;
                                             }));
    EXPECT_EQ(left, fx::kEditorLeftColour);
    EXPECT_EQ(right, fx::kEditorRightColour);

    EXPECT_EQ(host.dispatch(effEditClose), 0);
    idleEditor(host, window, 200);

    // Opening again after closing works the same way.
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, window.handle()), 1);
    idleEditor(host, window, 300);
    EXPECT_EQ(host.dispatch(effEditClose), 0);
}

TEST(ShellEditor, WithNothingWrappedTheEditorStillOpens)
{
    if (!HostWindow(1, 1).valid())
        GTEST_SKIP() << "no X display";

    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    ASSERT_TRUE(host.load(sandbox.wrap("", "Missing"), &error)) << error;

    const auto size = nelvo::test::askEditorSize(host);
    ASSERT_GT(size.width, 0);

    HostWindow window(size.width, size.height);
    ASSERT_TRUE(window.valid());
    EXPECT_EQ(host.dispatch(effEditOpen, 0, 0, window.handle()), 1);
    idleEditor(host, window, 300);
    EXPECT_EQ(host.dispatch(effEditClose), 0);
}

// The host moves and sizes its window right after effEditOpen and after audioMasterSizeWindow:
// by then the X server must already know the editor's window, without any effEditIdle.
TEST(ShellEditor, TheServerKnowsTheEditorWindowRightAfterOpeningAndResizing)
{
    if (!HostWindow(1, 1).valid())
        GTEST_SKIP() << "no X display";

    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    ASSERT_TRUE(host.load(sandbox.wrap(fp::fixture_effect_params, "Plug"), &error)) << error;

    const auto& config = fp::config::fixture_effect_params::kConfig;
    // The wrapped editor and the bar's two rows above it.
    const int editorHeight = config.editorHeight + 38;
    HostWindow window(config.editorWidth * 2, editorHeight * 2);
    ASSERT_TRUE(window.valid());
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, window.handle()), 1);

    int width = 0, height = 0;
    bool mapped = false;
    ASSERT_TRUE(window.childWindow(width, height, mapped));
    EXPECT_EQ(width, config.editorWidth);
    EXPECT_EQ(height, editorHeight);

    // A content scale of 1.5 makes the editor larger: the host is asked to size its window, and
    // the editor's own window has the new size on the server at once.
    host.clearRecords();
    EXPECT_EQ(host.dispatch(effVendorSpecific, (int32_t)0x50726553 /* 'PreS' */, 0x41654373 /* 'AeCs' */,
                            nullptr, 1.5f),
              1);
    const auto sizes = host.calls(audioMasterSizeWindow);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().index, config.editorWidth * 3 / 2);
    EXPECT_EQ(sizes.back().value, editorHeight * 3 / 2);
    ASSERT_TRUE(window.childWindow(width, height, mapped));
    EXPECT_EQ(width, config.editorWidth * 3 / 2);
    EXPECT_EQ(height, editorHeight * 3 / 2);

    // The scaled size stays once the host idles and the window's late configure events arrive.
    idleEditor(host, window, 300);
    ASSERT_TRUE(window.childWindow(width, height, mapped));
    EXPECT_EQ(width, config.editorWidth * 3 / 2);
    EXPECT_EQ(height, editorHeight * 3 / 2);
    EXPECT_EQ(host.calls(audioMasterSizeWindow).back().index, config.editorWidth * 3 / 2);
    EXPECT_EQ(host.dispatch(effEditClose), 0);
}
