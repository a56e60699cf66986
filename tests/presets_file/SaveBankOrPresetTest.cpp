// Saving the fixture plug-ins' banks and programs to files and loading them back; a failed save
// keeps the old file; file names offered for saving.

#include "BankOrPresetFileSaver.h"
#include "ChildProcess.h"
#include "TestSeams.h"
#include "../support/WithoutFileRightsOverride.h"
#include "JuceHost.h"
#include "LogCapture.h"
#include "NelvoPilot.h"
#include "SLogEntry.h"
#include "TempFolder.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>

namespace paths = nelvo::fixture_paths;

namespace
{

// The same number goes to the log capture and to every save and import, so each logged entry that
// is checked names this instance.
constexpr std::uint16_t instance = 4103;

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The members are built in the order they are declared, so the host and the temporary folder exist
// before the log capture and the import context.
class SaveBankOrPresetTest : public ::testing::Test
{
protected:
    nelvo::test::JuceHost host;
    nelvo::test::TempFolder folder;
    LogCapture log{instance};
    // The import context is built from the same instance and a null second member.
    NelvoPilot::SImportContext context{instance, nullptr};

    // A failed load only records a non-fatal failure with the host's error text and returns null.
    // An ASSERT cannot be used in a function that returns a value, so each caller asserts on the
    // result itself.
    std::unique_ptr<juce::AudioPluginInstance> Load(const char* path)
    {
        juce::String error;
        auto plugin = host.load(path, error);
        EXPECT_NE(plugin, nullptr) << path << ": " << error;
        return plugin;
    }

    // Values are taken in getParameters order, so two vectors compare equal only when every
    // parameter matches in position.
    std::vector<float> Values(juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (auto* parameter : plugin.getParameters())
            values.push_back(parameter->getValue());
        return values;
    }

    // Maps each value v to 0.5 - v/4, so any value in [0, 1] lands in [0.25, 0.5]. Only 0.4 is
    // left unchanged: 0.5 - 0.1 = 0.4. For example, 0.25 becomes 0.4375. Callers check with
    // ASSERT_NE that the state really changed.
    void Scramble(juce::AudioPluginInstance& plugin)
    {
        for (auto* parameter : plugin.getParameters())
            parameter->setValue(0.5f - parameter->getValue() / 4.0f);
    }
};

TEST_F(SaveBankOrPresetTest, SavedBankAndPresetLoadBack)
{
    // The same round trip runs against both fixture builds; SCOPED_TRACE names the one that
    // failed.
    for (const char* variant : {paths::fixture_effect_params, paths::fixture_effect_chunk})
    {
        SCOPED_TRACE(variant);
        auto plugin = Load(variant);
        ASSERT_NE(plugin, nullptr);
        // Only the plug-in's own unique ID is accepted, so the preset and bank loads below take
        // files it made itself.
        const std::vector<std::int32_t> accepted{plugin->getPluginDescription().uniqueId};
        // Folders whose names a shell would act on.
        const auto target = folder.path() / "a|b" / "$(touch x)";
        std::filesystem::create_directories(target);

        // Program 2 is selected and its first parameter is changed before the snapshot. bankValues
        // is the state that both the preset load and the bank load must bring back.
        plugin->setCurrentProgram(2);
        plugin->getParameters()[0]->setValue(0.25f);
        const auto bankValues = Values(*plugin);
        // No extension is given here; the log text and the exists check show that a bank save
        // appends ".fxb".
        const auto bankPath = (target / "My bank").string();
        ASSERT_TRUE(BankOrPresetFileSaver::Save(instance, plugin.get(), bankPath, true));
        EXPECT_TRUE(log.Has(SLogEntry::Info, "The bank '" + bankPath + ".fxb' was saved successfully."));
        ASSERT_TRUE(std::filesystem::exists(bankPath + ".fxb"));

        // Two dots: the program takes everything before the last.
        const auto presetPath = (target / "Lead.v2.fxp").string();
        // This path already ends in ".fxp", and the success message names it unchanged, with no
        // second extension.
        ASSERT_TRUE(BankOrPresetFileSaver::Save(instance, plugin.get(), presetPath, false));
        // Saving a preset renames the current program after the file name without its last
        // extension: "Lead.v2.fxp" gives "Lead.v2".
        EXPECT_EQ(plugin->getProgramName(2), "Lead.v2");
        EXPECT_TRUE(log.Has(SLogEntry::Info, "The preset '" + presetPath + "' was saved successfully."));
        // Nothing but the two files is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target), {}), 2);

        Scramble(*plugin);
        ASSERT_NE(Values(*plugin), bankValues);
        // The values were scrambled first, so equality afterwards can only come from the preset
        // load.
        ASSERT_TRUE(NelvoPilot::ImportOrLoadPresetFile(&context, plugin.get(), accepted, true, 0, false, 0,
                                                       presetPath));
        EXPECT_EQ(Values(*plugin), bankValues);

        Scramble(*plugin);
        // Program 0 is selected before the bank load, and program 2 is selected again afterwards.
        // The match therefore shows that the bank stored program 2's values, not only the current
        // ones.
        plugin->setCurrentProgram(0);
        ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&context, 0, false, 0, plugin.get(), accepted, true,
                                                 bankPath + ".fxb", nullptr));
        plugin->setCurrentProgram(2);
        EXPECT_EQ(Values(*plugin), bankValues);
        EXPECT_TRUE(log.TextsAt(SLogEntry::Error).empty());
        // Removing the odd folders lets the next variant create them again and find exactly its
        // own two files.
        std::filesystem::remove_all(folder.path() / "a|b");
    }
}

TEST_F(SaveBankOrPresetTest, FailedSaveKeepsTheOldFile)
{
    auto plugin = Load(paths::fixture_effect_params);
    ASSERT_NE(plugin, nullptr);
    // This file is the target of the successful replacement further down; the failing cases leave
    // it alone.
    const auto old = folder.path() / "Old.fxp";
    std::ofstream(old) << "old contents";

    // what labels the trace, path is the save target, and reason is the expected end of the error
    // message.
    struct Case
    {
        const char* what;
        std::string path;
        std::string reason;
    };
    const auto readOnly = folder.path() / "ro";
    std::filesystem::create_directories(readOnly);
    // Kept.fxb must be written while the folder can still be written to; the permission change
    // comes after it.
    std::ofstream(readOnly / "Kept.fxb") << "old bank";
    std::filesystem::create_directories(folder.path() / "full" / "inside");
    // The "full" case path is built from the name the folder will have after the rename below.
    const std::vector<Case> cases{
        {"read-only folder, over a file", (readOnly / "Kept.fxb").string(),
         "an already existing file with this name couldn't be deleted prior to saving."},
        {"read-only folder, a new file", (readOnly / "New.fxb").string(),
         "the file couldn't be opened for writing."},
        {"a folder with content in the way", (folder.path() / "full").string() + ".fxb",
         "an already existing file with this name couldn't be deleted prior to saving."},
        {"a folder that is not there", (folder.path() / "missing" / "x.fxb").string(),
         "the file couldn't be opened for writing."},
    };
    // Read and search rights without write rights mean no entry in the folder can be created,
    // deleted or replaced.
    std::filesystem::permissions(readOnly,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // After the rename, a folder that is not empty sits at the save path of the third case.
    std::filesystem::rename(folder.path() / "full", folder.path() / "full.fxb");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log is cleared before each case, so exactly one error must come from that case
        // alone.
        log.entries.clear();
        bool saved = true;
        {
            // The guard lives only for the duration of this one Save call.
            const nelvo::test::WithoutFileRightsOverride bound;
            saved = BankOrPresetFileSaver::Save(instance, plugin.get(), c.path, true);
        }
        EXPECT_FALSE(saved);
        const auto errors = log.TextsAt(SLogEntry::Error);
        ASSERT_EQ(errors.size(), 1u);
        // Every failure uses the same frame, "The bank '<path>' couldn't be saved, because
        // <reason>", with the path exactly as given.
        EXPECT_EQ(errors[0], "The bank '" + c.path + "' couldn't be saved, because " + c.reason);
    }
    // Write rights are restored so the checks below, and the later removal of the folder, can
    // work.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile(readOnly / "Kept.fxb"), "old bank");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "full.fxb" / "inside"));
    // A single entry shows that no temporary file and no New.fxb were left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(readOnly), {}), 1);

    // An existing file is replaced whole; an empty folder in the way is removed.
    ASSERT_TRUE(BankOrPresetFileSaver::Save(instance, plugin.get(), old.string(), false));
    EXPECT_NE(ReadFile(old), "old contents");
    // The new contents begin with the "CcnK" magic of an FXP/FXB file.
    EXPECT_EQ(ReadFile(old).substr(0, 4), "CcnK");
    // An empty folder at the save path is replaced by a regular file, unlike the folder with
    // content in the way above.
    std::filesystem::create_directories(folder.path() / "empty.fxb");
    ASSERT_TRUE(
        BankOrPresetFileSaver::Save(instance, plugin.get(), (folder.path() / "empty.fxb").string(), true));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "empty.fxb"));

    // Nothing wrapped or no path: nothing happens and nothing is logged.
    log.entries.clear();
    // A null plug-in or an empty path returns false before anything is logged.
    EXPECT_FALSE(BankOrPresetFileSaver::Save(instance, nullptr, old.string(), false));
    EXPECT_FALSE(BankOrPresetFileSaver::Save(instance, plugin.get(), "", false));
    EXPECT_TRUE(log.entries.empty());
}

// The folder is synced once the bank lies at its name, and only then is its save logged as a
// success. A folder that cannot be synced (EIO) leaves the new bank at its name, which a power cut
// may still undo: the save is told as it is, a warning and no failure, and counts as done.
TEST_F(SaveBankOrPresetTest, SuccessIsLoggedOnlyOnceTheFolderIsSynced)
{
    auto plugin = Load(paths::fixture_effect_params);
    ASSERT_NE(plugin, nullptr);
    // The seam lambda captures nothing, so the state it reads and writes lives in statics that are
    // set here for each run of the test.
    static LogCapture* capture = nullptr;
    static std::string path;
    static int syncs = 0;
    static bool failSync = false;
    capture = &log;
    path = (folder.path() / "Synced.fxb").string();
    // The replacement stands in for the folder sync for as long as seam lives; its argument is
    // ignored. At the moment of the sync, the new bank must already be at its name and the success
    // must not yet be logged.
    const TestSeam<int(int)>::Scoped seam(TestSeams::syncFolder, [](int)
    {
        ++syncs;
        EXPECT_EQ(ReadFile(path).substr(0, 4), "CcnK");
        EXPECT_FALSE(capture->Has(SLogEntry::Info, "The bank '" + path + "' was saved successfully."));
        // Returning -1 with errno set to EIO makes the sync fail; the warning then quotes
        // strerror's "Input/output error".
        if (failSync)
            errno = EIO;
        return failSync ? -1 : 0;
    });
    for (const bool fail : {false, true})
    {
        SCOPED_TRACE(fail);
        // Old contents are written before each run, so the check afterwards shows that the save
        // replaced them.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "old bank";
        log.entries.clear();
        syncs = 0;
        failSync = fail;
        EXPECT_TRUE(BankOrPresetFileSaver::Save(instance, plugin.get(), path, true));
        // Exactly one sync happens per save, in both the passing and the failing run.
        EXPECT_EQ(1, syncs);
        EXPECT_EQ(ReadFile(path).substr(0, 4), "CcnK");
        EXPECT_EQ(!fail, log.Has(SLogEntry::Info, "The bank '" + path + "' was saved successfully."));
        EXPECT_EQ(fail, log.Has(SLogEntry::Warning, "The bank '" + path
                                                        + "' was written, but its folder could not be synced "
                                                          "(Input/output error), so a power cut may still undo "
                                                          "the write."));
        EXPECT_TRUE(log.TextsAt(SLogEntry::Error).empty());
        // One entry in all: the success message, or the warning in its place, and nothing else.
        EXPECT_EQ(1u, log.entries.size());
    }
}

// A save in a process whose files may hold only limit bytes (`ulimit -f`; SIGXFSZ as a host left
// it, ending the process): 0 saved, 1 not saved and an error told so, 2 otherwise.
const nelvo::test::ChildRole savesWithinSizeLimit(
    "SaveBankOrPreset.SavesWithinSizeLimit",
    [](const std::vector<std::string>& args)
    {
        // The plug-in is loaded before the limit is set, so loading is not subject to it. Return
        // code 4 means the load failed and 3 means the limit could not be set.
        nelvo::test::JuceHost host;
        juce::String error;
        auto plugin = host.load(paths::fixture_effect_params, error);
        if (plugin == nullptr)
            return 4;
        // args[0] is the target path, args[1] is "bank" or "preset", and args[2] is the limit in
        // bytes.
        const auto bytes = static_cast<rlim_t>(std::stoll(args[2]));
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
        LogCapture log(instance);
        // The kind word selects the save mode and also fills both slots of the expected error
        // message.
        const bool bank = args[1] == "bank";
        if (BankOrPresetFileSaver::Save(instance, plugin.get(), args[0], bank))
            return 0;
        return log.Has(SLogEntry::Error, "The " + args[1] + " '" + args[0] + "' couldn't be saved, because the "
                                             + args[1] + " data couldn't be written to the file.")
                   ? 1
                   : 2;
    });

// Beyond the file-size limit a bank or preset save fails, is logged and keeps the old file; the
// process goes on and no file is left beside it.
TEST(SaveBankOrPresetLimit, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheFile)
{
    struct Case
    {
        const char* kind;
        const char* name;
        long long limit;
        const char* end;
    };
    // The 40-byte limit leaves room for the 12-byte "old contents" but not for a whole save; 1 <<
    // 20 bytes (1 MiB) is enough for a bank.
    for (const Case& c : {Case{"bank", "Kept.fxb", 40, "exit 1"}, Case{"preset", "Kept.fxp", 40, "exit 1"},
                          Case{"bank", "Saved.fxb", 1 << 20, "exit 0"}})
    {
        SCOPED_TRACE(c.name);
        nelvo::test::TempFolder t;
        const auto target = t.path() / c.name;
        std::ofstream(target) << "old contents";
        nelvo::test::ChildProcess child("SaveBankOrPreset.SavesWithinSizeLimit",
                                        {target.string(), c.kind, std::to_string(c.limit)});
        EXPECT_EQ(c.end, child.waitForEnd());
        // The old contents must remain exactly when the save failed, and must be gone when it
        // succeeded.
        EXPECT_EQ(std::string(c.end) == "exit 1", ReadFile(target) == "old contents");
        // Only the target itself may remain, with no temporary file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.path()), {}), 1);
    }
}

TEST(SaveFileNames, OfferedNamesAreCleaned)
{
    struct Case
    {
        juce::String name;
        juce::String cleaned;
    };
    const Case cases[] = {
        {"Pad: Slow/Wide?", "Pad_ Slow_Wide_"},
        {"a\\b*c\"d<e>f|g", "a_b_c_d_e_f_g"},
        {juce::String("tab\there") + juce::String::charToString(0x7f), "tab_here_"},
        {"..hidden", "hidden"},
        {"...", "_"},
        {"", ""},
        {juce::String::fromUTF8("Fl\xC3\xBCte"), juce::String::fromUTF8("Fl\xC3\xBCte")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BankOrPresetFileSaver::CleanFileName(c.name), c.cleaned) << c.name;

    // Folder, cleaned name and ".fxp" are joined. With an empty name the fallback "Init" is used,
    // and with an empty folder the result is a bare file name.
    EXPECT_EQ(BankOrPresetFileSaver::DefaultPresetPath("/home/u/presets", "Pad: Slow/Wide?", "Init"),
              "/home/u/presets/Pad_ Slow_Wide_.fxp");
    EXPECT_EQ(BankOrPresetFileSaver::DefaultPresetPath("", "", "Init"), "Init.fxp");
    // The bank name is "My <name> bank.fxb"; the slashes become '_', and the two dots stay in this
    // name.
    EXPECT_EQ(
        BankOrPresetFileSaver::DefaultBankFile(juce::File("/home/u/banks"), "../Synth/1").getFullPathName(),
        "/home/u/banks/My .._Synth_1 bank.fxb");
    EXPECT_EQ(BankOrPresetFileSaver::WithExtension("/x/a", true), "/x/a.fxb");
    // An existing extension in another case counts as present; in "a.v1.2", ".2" is not taken as
    // one, so ".fxp" is appended.
    EXPECT_EQ(BankOrPresetFileSaver::WithExtension("/x/a.FXP", false), "/x/a.FXP");
    EXPECT_EQ(BankOrPresetFileSaver::WithExtension("/x/a.v1.2", false), "/x/a.v1.2.fxp");
}

} // namespace
