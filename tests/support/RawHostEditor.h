// The built plug-in's editor in a raw host, set up as a host does it: the plug-in wrapped in a
// sandbox of its own (WrapperSandbox.h), loaded and started in a raw host, the editor's size asked
// (effEditGetRect), a host window of that size and effEditOpen into it. setUp() takes every step;
// a test that takes them in another order, or leaves some out, calls the steps itself. Each step
// returns false, with the reason in failure(), when it did not hold.
//
//   if (!nelvo::test::RawHostEditor::hasDisplay())
//       GTEST_SKIP() << "no X display";
//   nelvo::test::RawHostEditor editor;
//   ASSERT_TRUE(editor.setUp()) << editor.failure();
//   idleEditorUntil(*editor.host, *editor.window, ...);
//
// Its end closes the window, then the plug-in (effClose), then removes the sandbox; a test that
// wants another order resets host or window first.
#pragma once

#include "HostWindow.h"
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <memory>
#include <string>

namespace nelvo::test
{

class RawHostEditor
{
public:
    // Whether there is an X display to open a window on (tests of the editor skip without one).
    static bool hasDisplay();

    // Load, start, askSize, showWindow of the told size, open.
    bool setUp();
    // The same without opening the editor.
    bool setUpWindow();

    // Copies `plugin` as <stem>.so and the built plug-in beside it into the sandbox and loads the
    // latter in a new raw host (not started: host->start() does that). The default is the fixture
    // effect with parameters and an editor; an empty plugin wraps nothing.
    bool load(const std::string& plugin = defaultPlugin(), const std::string& stem = "Plug");
    // effEditGetRect: the size the host is told, kept in told; false when it tells none.
    bool askSize();
    // A host window of this size (of the told size without one); false when there is no display.
    bool showWindow(EditorSize size);
    bool showWindow();
    // effEditOpen into the host window; false unless it answers 1.
    bool open();

    const std::string& failure() const { return failure_; }
    // The path of the wrapper that load() loaded.
    const std::string& wrapper() const { return wrapper_; }
    static std::string defaultPlugin();

    WrapperSandbox sandbox;
    std::unique_ptr<RawHost> host;
    std::unique_ptr<HostWindow> window;
    EditorSize told;

private:
    bool fail(std::string reason);

    std::string failure_, wrapper_;
};

} // namespace nelvo::test
