// The editor in the host's X11 window: size request, opening, the host-driven message loop
// through effEditIdle, and closing. Runs under Xvfb; skipped without a display.
#include "RawHostEditor.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>

using nelvo::test::HostWindow;
using nelvo::test::idleEditor;
using nelvo::test::RawHost;
using nelvo::test::RawHostEditor;
namespace fp = nelvo::fixture_paths;
namespace fx = nelvo::fixture;

TEST(ShellEditor, TheWrappedEditorAppearsInTheHostWindow)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    RawHostEditor editor;
    ASSERT_TRUE(editor.load()) << editor.failure();
    RawHost& host = *editor.host;
    host.start();

    const auto& config = fp::config::fixture_effect_params::kConfig;
    // The bar's two rows (38 pixels) above the wrapped editor, already in the first answer.
    const int bar = 38;
    EXPECT_TRUE(editor.askSize()) << editor.failure();
    EXPECT_EQ(editor.told.width, config.editorWidth);
    EXPECT_EQ(editor.told.height, config.editorHeight + bar);

    ASSERT_TRUE(editor.showWindow({config.editorWidth, config.editorHeight + bar})) << editor.failure();
    HostWindow& window = *editor.window;
    EXPECT_TRUE(editor.open()) << editor.failure();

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
    EXPECT_TRUE(editor.open()) << editor.failure();
    idleEditor(host, window, 300);
    EXPECT_EQ(host.dispatch(effEditClose), 0);
}

TEST(ShellEditor, WithNothingWrappedTheEditorStillOpens)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    // Not started.
    RawHostEditor editor;
    ASSERT_TRUE(editor.load("", "Missing")) << editor.failure();
    ASSERT_TRUE(editor.askSize()) << editor.failure();
    ASSERT_TRUE(editor.showWindow()) << editor.failure();
    EXPECT_TRUE(editor.open()) << editor.failure();
    idleEditor(*editor.host, *editor.window, 300);
    EXPECT_EQ(editor.host->dispatch(effEditClose), 0);
}

// The host moves and sizes its window right after effEditOpen and after audioMasterSizeWindow:
// by then the X server must already know the editor's window, without any effEditIdle.
TEST(ShellEditor, TheServerKnowsTheEditorWindowRightAfterOpeningAndResizing)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    // Opened but not resumed, the size not asked.
    RawHostEditor editor;
    ASSERT_TRUE(editor.load()) << editor.failure();
    RawHost& host = *editor.host;
    host.dispatch(effOpen);

    const auto& config = fp::config::fixture_effect_params::kConfig;
    // The wrapped editor and the bar's two rows above it.
    const int editorHeight = config.editorHeight + 38;
    ASSERT_TRUE(editor.showWindow({config.editorWidth * 2, editorHeight * 2})) << editor.failure();
    HostWindow& window = *editor.window;
    ASSERT_TRUE(editor.open()) << editor.failure();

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

// Host automation with the editor open comes far faster than the editor's timer looks (each value
// is one change the editor shows); a new size that the plug-in asks for meanwhile, from a thread of
// its own, still reaches the editor, which then asks the host for its window's new size.
TEST(ShellEditor, ASizeThePluginAsksForAmidAFloodOfAutomationReachesTheEditor)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";
    RawHostEditor editor;
    ASSERT_TRUE(editor.load(NELVO_SHELL_FIXTURE_RECORDER_EDITOR, "Rec")) << editor.failure();
    void* plugin = dlopen((editor.sandbox.plugins() / "Rec.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto hostCall = reinterpret_cast<intptr_t (*)(int, int, intptr_t, float)>(dlsym(plugin, "nelvoFixtureHostCall"));
    ASSERT_NE(hostCall, nullptr);
    {
        RawHost& host = *editor.host;
        host.start();
        ASSERT_TRUE(editor.askSize()) << editor.failure();
        ASSERT_TRUE(editor.showWindow()) << editor.failure();
        ASSERT_TRUE(editor.open()) << editor.failure();
        const int width = editor.told.width + 80;
        const int height = 260;

        host.clearRecords();
        for (int i = 0; i < 5000; ++i)
            host.setParameter(i % host.numParams(), (float)(i % 100) / 100.0f);
        std::thread([&] { hostCall(audioMasterSizeWindow, width, height, 0.0f); }).join();

        EXPECT_TRUE(nelvo::test::idleEditorUntil(host, *editor.window,
                                                 [&]
                                                 {
                                                     const auto sizes = host.calls(audioMasterSizeWindow);
                                                     return !sizes.empty() && sizes.back().index == width;
                                                 }))
            << "the editor kept its old size";
        host.dispatch(effEditClose);
    }
    editor.window.reset();
    editor.host.reset();
    dlclose(plugin);
}

// Editor use cannot reach the plug-in exactly as from the host: its editor sits in a window of the
// wrapper's, whose bar reads the program names, JUCE's window asks for the size, DPI scaling and
// keys and drives the editor's idle from a timer of its own. What can be held is that the plug-in
// receives the host's opening and closing once each, and besides them questions only: nothing that
// changes its programs, parameters, state or power.
TEST(ShellEditorRecord, EditorUseSendsThePluginOnlyQuestionsBesideOpeningAndClosing)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";
    RawHostEditor editor;
    ASSERT_TRUE(editor.load(NELVO_SHELL_FIXTURE_RECORDER_EDITOR, "Rec")) << editor.failure();
    // Held open, so that the record outlives the host's dlclose.
    void* plugin = dlopen((editor.sandbox.plugins() / "Rec.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto recordText = reinterpret_cast<int (*)(char*, int)>(dlsym(plugin, "nelvoFixtureRecord"));
    auto clearRecord = reinterpret_cast<void (*)()>(dlsym(plugin, "nelvoFixtureRecordClear"));
    ASSERT_TRUE(recordText != nullptr && clearRecord != nullptr);

    std::string text;
    {
        RawHost& host = *editor.host;
        host.start();
        clearRecord();
        ASSERT_TRUE(editor.askSize()) << editor.failure();
        ASSERT_TRUE(editor.showWindow()) << editor.failure();
        const auto record = [&]
        {
            text.assign((size_t)recordText(nullptr, 0) + 1, '\0');
            recordText(text.data(), (int)text.size());
            text.resize(text.find('\0'));
            return text;
        };
        EXPECT_TRUE(editor.open()) << editor.failure();
        // In use: the plug-in's editor idles.
        EXPECT_TRUE(nelvo::test::idleEditorUntil(
            host, *editor.window,
            [&] { return record().find("dispatch " + std::to_string(effEditIdle) + " ") != std::string::npos; }));
        host.dispatch(effEditClose);
        record();
    }
    editor.window.reset();
    editor.host.reset();
    dlclose(plugin);

    const std::set<int> questions{effEditGetRect, effEditIdle,        effGetProgram,   effGetProgramName,
                                  effGetProgramNameIndexed, effCanDo,  effKeysRequired, effGetEffectName,
                                  effGetPlugCategory,       effGetVendorString, effGetVendorVersion,
                                  effGetVstVersion,         effGetParamName,    effGetParamDisplay,
                                  effGetParamLabel};
    int opened = 0, closed = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("getParameter ", 0) == 0)
            continue; // a question too
        int opcode = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "dispatch %d", &opcode), 1) << line;
        opened += opcode == effEditOpen ? 1 : 0;
        closed += opcode == effEditClose ? 1 : 0;
        if (opcode != effEditOpen && opcode != effEditClose)
            EXPECT_TRUE(questions.count(opcode) != 0) << line;
    }
    EXPECT_EQ(opened, 1) << text;
    EXPECT_EQ(closed, 1) << text;
}

// A host that shows the editor before it opens the plug-in: until the host's opening the editor is
// the plug-in's own, as without the wrapper (its size, its window, its idle and closing), and
// nothing opens the plug-in but the host's effOpen, every one of which it hears. Once that editor
// is closed, the host's next editor is the wrapper's, with the bar above the plug-in's.
TEST(ShellEditorRecord, AnEditorShownBeforeTheHostsOpeningIsThePluginsOwnAndOpensNothing)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";
    RawHostEditor editor;
    ASSERT_TRUE(editor.load(NELVO_SHELL_FIXTURE_RECORDER_EDITOR, "Rec")) << editor.failure();
    // Held open, so that the record outlives the host's dlclose.
    void* plugin = dlopen((editor.sandbox.plugins() / "Rec.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto recordText = reinterpret_cast<int (*)(char*, int)>(dlsym(plugin, "nelvoFixtureRecord"));
    ASSERT_TRUE(recordText != nullptr);
    const auto count = [&](int opcode)
    {
        std::string text((size_t)recordText(nullptr, 0) + 1, '\0');
        recordText(text.data(), (int)text.size());
        int n = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            n += line.rfind("dispatch " + std::to_string(opcode) + " ", 0) == 0 ? 1 : 0;
        return n;
    };

    const auto& config = fp::config::fixture_effect_params::kConfig;
    RawHost& host = *editor.host;
    ASSERT_TRUE(editor.askSize()) << editor.failure();
    EXPECT_EQ(editor.told.width, config.editorWidth);
    EXPECT_EQ(editor.told.height, config.editorHeight);
    ASSERT_TRUE(editor.showWindow()) << editor.failure();
    EXPECT_TRUE(editor.open()) << editor.failure();
    HostWindow& window = *editor.window;
    unsigned int left = 0;
    EXPECT_TRUE(idleEditorUntil(host, window,
                                [&]
                                {
                                    return window.pixelAt(20, config.editorHeight / 2, left)
                                           && left == fx::kEditorLeftColour;
                                }));
    EXPECT_EQ(count(effEditOpen), 1);
    EXPECT_GT(count(effEditIdle), 0);
    EXPECT_EQ(count(effOpen), 0);

    host.dispatch(effOpen);
    EXPECT_EQ(count(effOpen), 1);
    host.dispatch(effOpen);
    EXPECT_EQ(count(effOpen), 2);
    EXPECT_EQ(host.dispatch(effEditClose), 1);
    EXPECT_EQ(count(effEditClose), 1);
    idleEditor(host, window, 100);

    // The bar's two rows above the plug-in's editor.
    EXPECT_TRUE(editor.askSize()) << editor.failure();
    EXPECT_EQ(editor.told.width, config.editorWidth);
    EXPECT_EQ(editor.told.height, config.editorHeight + 38);

    editor.window.reset();
    editor.host.reset();
    dlclose(plugin);
}
