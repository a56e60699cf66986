// The built plug-in's editor in a plain host: opened, idled and closed again and again, beside the
// fixture and beside real plug-ins from Debian's archive, while another thread processes audio.
// Meant for the sanitizer build as much as for the normal one.
#include "RawHostEditor.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using nelvo::test::HostWindow;
using nelvo::test::idleEditor;
using nelvo::test::RawHost;
using nelvo::test::RawHostEditor;
namespace fp = nelvo::fixture_paths;

namespace
{
// Processes blocks of 256 frames on a thread of its own until stopped.
class AudioThread
{
public:
    explicit AudioThread(AEffect* effect) : effect(effect)
    {
        thread = std::thread([this] { run(); });
    }
    ~AudioThread()
    {
        running = false;
        thread.join();
    }
    long blocks() const { return count.load(); }

private:
    void run()
    {
        constexpr int frames = 256;
        const int ins = std::max(1, effect->numInputs), outs = std::max(1, effect->numOutputs);
        std::vector<std::vector<float>> in((size_t)ins, std::vector<float>(frames, 0.1f));
        std::vector<std::vector<float>> out((size_t)outs, std::vector<float>(frames));
        std::vector<float*> inPtr, outPtr;
        for (auto& c : in)
            inPtr.push_back(c.data());
        for (auto& c : out)
            outPtr.push_back(c.data());
        while (running)
        {
            effect->processReplacing(effect, inPtr.data(), outPtr.data(), frames);
            ++count;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    AEffect* const effect;
    std::atomic<bool> running{true};
    std::atomic<long> count{0};
    std::thread thread;
};

struct Plugin
{
    const char* name;
    std::string path;
    int openings;
};

// Whether a library whose file name starts with the given name is mapped into this process.
bool isMapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/" + library) != std::string::npos)
            return true;
    return false;
}

void openAndCloseWhileAudioRuns(const Plugin& plugin)
{
    SCOPED_TRACE(plugin.name);
    if (!std::filesystem::exists(plugin.path))
        GTEST_SKIP() << plugin.path << " is not installed";
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";

    RawHostEditor editor;
    ASSERT_TRUE(editor.load(plugin.path, plugin.name)) << editor.failure();
    RawHost& host = *editor.host;
    host.start();
    ASSERT_TRUE(host.hasFlag(effFlagsHasEditor));

    AudioThread audio(host.effect());
    ASSERT_TRUE(editor.showWindow({900, 700})) << editor.failure();
    HostWindow& window = *editor.window;
    for (int i = 0; i < plugin.openings; ++i)
    {
        editor.askSize();
        ASSERT_TRUE(editor.open()) << "opening " << i << ": " << editor.failure();
        // The first opening runs through the bar's automatic colours; later ones read the layout
        // file.
        if (i == 0)
            idleEditor(host, window, 2500);
        int w = 0, h = 0;
        bool mapped = false;
        EXPECT_TRUE(nelvo::test::idleEditorUntil(host, window,
                                                 [&] { return window.childWindow(w, h, mapped) && mapped; }))
            << "opening " << i;
        host.dispatch(effEditClose);
        idleEditor(host, window, 20);
    }
    EXPECT_GT(audio.blocks(), 0);
}

TEST(EditorHostLoop, FiftyOpeningsBesideTheFixtureWhileAudioRuns)
{
    openAndCloseWhileAudioRuns({"Fixture", fp::fixture_effect_params, 50});
}

// An instance without its editor loads none of the libraries that only the presets file and the
// editor need; opening the editor brings them in, and they work: the presets file is keyed with
// libcrypto and the bar's texts are drawn with FreeType.
TEST(EditorHostLoop, EncryptionAndFontLibrariesComeWithTheEditor)
{
    if (!RawHostEditor::hasDisplay())
        GTEST_SKIP() << "no X display";
    const char* const lazy[] = {"libcrypto.so", "libfreetype.so", "libpng16.so", "libjpeg.so", "libz.so"};
    for (const char* library : lazy)
        if (isMapped(library))
            GTEST_SKIP() << library << " was loaded by an earlier test of this process (CTest runs each alone)";

    RawHostEditor editor;
    ASSERT_TRUE(editor.load(fp::fixture_effect_params, "Fixture")) << editor.failure();
    RawHost& host = *editor.host;
    host.start();
    for (const char* library : lazy)
        EXPECT_FALSE(isMapped(library)) << library << " is loaded with the instance";

    ASSERT_TRUE(editor.showWindow({900, 700})) << editor.failure();
    HostWindow& window = *editor.window;
    ASSERT_TRUE(editor.open()) << editor.failure();
    int w = 0, h = 0;
    bool mapped = false;
    // (The presets file is made on a thread of its own.)
    const auto presetsFileMade = [&]
    {
        bool made = false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(editor.sandbox.root()))
            made = made || entry.path().extension() == ".NelvotrixPresets";
        return made;
    };
    EXPECT_TRUE(nelvo::test::idleEditorUntil(host, window,
                                             [&]
                                             {
                                                 return isMapped("libcrypto.so") && isMapped("libfreetype.so")
                                                        && window.childWindow(w, h, mapped) && mapped
                                                        && presetsFileMade();
                                             }));
    EXPECT_TRUE(isMapped("libcrypto.so"));
    EXPECT_TRUE(isMapped("libfreetype.so"));
    EXPECT_TRUE(mapped);
    host.dispatch(effEditClose);
    idleEditor(host, window, 20);
    EXPECT_TRUE(presetsFileMade()) << "the editor did not create the presets file";
}

TEST(EditorHostLoop, RealPluginsOpenIdleAndCloseWhileAudioRuns)
{
    const Plugin plugins[] = {
        {"MVerb-vst", "/usr/lib/vst/MVerb-vst.so", 3},
        {"DragonflyRoomReverb-vst", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", 3},
        {"ZynAddSubFX", "/usr/lib/vst/ZynAddSubFX.so", 2},
    };
    for (const auto& p : plugins)
        openAndCloseWhileAudioRuns(p);
}
} // namespace
