// Revealing and opening folders: the path reaches "xdg-open" as one argument, untouched by any
// shell. A stand-in "xdg-open" first on PATH writes down what it was given.

#include "CSettings.h"
#include "DesktopOpener.h"
#include "PilotRevealCommands.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class DesktopOpenerTest : public ::testing::Test
{
protected:
    nelvo::test::TempFolder folder;
    const std::filesystem::path bin = folder.path() / "bin";
    const std::filesystem::path record = folder.path() / "record.txt";
    const std::filesystem::path work = folder.path() / "work";
    std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    std::filesystem::path oldWorkingFolder = std::filesystem::current_path();

    void SetUp() override
    {
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(work);
        const auto script = bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string()
                              << ".part'\nmv '" << record.string() << ".part' '" << record.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
        // A command smuggled into a path would run here.
        std::filesystem::current_path(work);
    }

    void TearDown() override
    {
        std::filesystem::current_path(oldWorkingFolder);
        setenv("PATH", oldPath.c_str(), 1);
    }

    // What the stand-in was given: its argument count and first argument; empty when it did not run.
    std::string Recorded()
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        std::filesystem::remove(record);
        return text.str();
    }
};

TEST_F(DesktopOpenerTest, PathsReachTheOpenerAsOneArgument)
{
    struct Case
    {
        const char* what;
        std::string folderName;
        bool reveal; // reveal a file inside, else open the folder itself
    };
    const Case cases[] = {
        {"command substitution", "$(touch x)", false},
        {"command substitution, revealed", "$(touch x)", true},
        {"quotes, pipe, semicolon and back quotes", "a'b\"c|d;e`touch y`", false},
        {"spaces and a leading dash", "-n  two words", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto target = folder.path() / c.folderName;
        std::filesystem::create_directories(target);
        const auto file = target / "Presets.NelvotrixPresets";
        std::ofstream(file) << "x";
        ASSERT_TRUE(c.reveal ? DesktopOpener::Reveal(juce::File(file.string()))
                             : DesktopOpener::OpenFolder(juce::File(target.string())));
        EXPECT_EQ(Recorded(), "1\n" + target.string() + "\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(work)) << "a command in a path was run";
}

// Waits until this process has no child process left, reaping the ended ones; false at the
// deadline.
bool ReapEveryChild()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;)
    {
        const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
        if (pid < 0 && errno == ECHILD)
            return true;
        if (pid <= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        if (pid <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A program is started when its spawning returns, so a start shows at once as a child of this
// process, however slowly the program then runs; the stand-ins of earlier tests are reaped first.
TEST_F(DesktopOpenerTest, MissingFolderStartsNothing)
{
    ASSERT_TRUE(ReapEveryChild()) << "a program started earlier did not end";
    EXPECT_FALSE(DesktopOpener::OpenFolder(juce::File((folder.path() / "missing").string())));
    EXPECT_FALSE(DesktopOpener::Reveal(juce::File((folder.path() / "missing" / "file").string())));
    EXPECT_FALSE(DesktopOpener::OpenFolder(juce::File()));
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a program was started";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_FALSE(std::filesystem::exists(record));
}

} // namespace

namespace
{

TEST(PilotRevealCommands, FolderOfEachCommand)
{
    nelvo::test::TempFolder folder;
    const juce::File root(juce::String(folder.path().string()));
    const auto data = root.getChildFile("data");
    const auto plugins = root.getChildFile("plugins");
    const auto banks = plugins.getChildFile("my banks");
    banks.createDirectory();
    const PilotRevealCommands::SFiles files{data.getChildFile("Wrap.NelvotrixPresets"),
                                            data.getChildFile("Wrap-GUI.xml"),
                                            plugins.getChildFile("Synth.so"),
                                            data.getChildFile("Wrap.vld"),
                                            juce::File(),
                                            root.getChildFile("logs/Wrap.log")};
    CSettings settings;
    settings.defaultFolder = plugins;
    ASSERT_TRUE(settings.OpenLocalSettings(data.getChildFile("Wrap.vld"), "Synth"));
    settings.localSettings->setValue(settings.localKeys[CSettings::LRUBD].toString(), "my banks");

    struct Case
    {
        int id;
        juce::File folder;
    };
    const Case cases[] = {
        {301, data},       {302, data},         {303, plugins},      {304, banks},
        {305, banks},      {306, data},         {307, juce::File()}, {308, root.getChildFile("logs")},
        {1, juce::File()}, {999, juce::File()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PilotRevealCommands::FolderFor(c.id, files, &settings).getFullPathName(),
                  c.folder.getFullPathName())
            << c.id;
    // Without settings the folder commands have nothing to open; the global settings file has no
    // place, so its command opens nothing.
    EXPECT_EQ(PilotRevealCommands::FolderFor(304, files, nullptr), juce::File());
    EXPECT_FALSE(PilotRevealCommands::Perform(307, files, &settings));
}

} // namespace
