// File locations: one temporary folder per row of a table, holding a file tree before the start;
// the row names the chosen data folder, the log folder, the presets and wrapped-library paths,
// the error text and the whole tree after the start (the instance logs its error as it does at
// the end of its construction, which rolls a failed start back).

#include "CapturingLogger.h"
#include "ElfFiles.h"
#include "FilesUsed.h"
#include "FixturePaths.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <set>
#include <string>
#include <vector>

namespace
{
enum class Kind
{
    Text,     // a few bytes of text
    ElfOwn,   // hand-made ELF header of this build's class
    ElfOther, // hand-made ELF header of the other class
    RealOwn,  // a copy of the fixture plug-in, a real library of this build
    Tiny,     // "MZ" and nothing else: neither ELF nor PE
    Dir
};

struct Item
{
    std::string path;
    Kind kind;
};

struct Case
{
    std::string name;
    std::vector<Item> before;
    std::string wrapper;
    std::string dataFolder; // "" when none was chosen
    std::string logFolder;
    std::string presets;
    std::string wrapped;
    std::string error;
    std::set<std::string> after;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// B is this build's bitness as text, "64" when pointers are 8 bytes and "32" otherwise, and OB is
// the other one; on a 64-bit build "SynthVo64.so" is therefore a wrapper of its own bitness and
// "SynthVo32.so" is not.
const std::string B = std::to_string(sizeof(void*) == 8 ? 64 : 32);
const std::string OB = sizeof(void*) == 8 ? "32" : "64";
// DOC and APP are the folders, relative to the temporary folder, that sit under the documents root
// and the application data root from TestRoots, followed by the company and product subfolders
// passed to every FilesUsed here.
const std::string DOC = "home/Documents/Vorlenk/Nelvotrix";
const std::string APP = "home/.config/Vorlenk/Nelvotrix";

// Each search resumes after the text just inserted, so a replacement that contains the searched
// text is not replaced again; for example Replace("a\r\nb\r\nc", "\r\n", " ") gives "a b c".
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);

    return text;
}

// The roots lie wholly inside the temporary folder: documents, application data, and usr and opt
// as the system folders, so no row touches the real user folders.
FilesUsedRoots TestRoots(const nelvo::test::TempFolder& t)
{
    return {t / "home/Documents",
            t / "home/.config",
            {(t / "usr").getFullPathName(), (t / "opt").getFullPathName()}};
}

// An ASSERT that fails here returns only from Make, not from the calling test, which records the
// failure and goes on.
void Make(const nelvo::test::TempFolder& t, const Item& item)
{
    const auto file = t / item.path;

    if (item.kind == Kind::Dir)
    {
        ASSERT_TRUE(file.createDirectory().wasOk()) << item.path;
        return;
    }

    // The parent folder is made first, with any missing ancestors, so entries such as
    // "home/Documents" as a file also create "home".
    ASSERT_TRUE(file.getParentDirectory().createDirectory().wasOk()) << item.path;

    switch (item.kind)
    {
        case Kind::Text: ASSERT_TRUE(file.replaceWithText("text")); break;
        case Kind::ElfOwn:
            // Only the first 64 bytes of the own-class header are written, while the other-class
            // header is written at its full size.
            ASSERT_TRUE(file.replaceWithData(ElfFiles::ElfHeader(ElfFiles::OwnClass).getData(), 64));
            break;
        case Kind::ElfOther:
        {
            const auto header = ElfFiles::ElfHeader(ElfFiles::OtherClass);
            ASSERT_TRUE(file.replaceWithData(header.getData(), header.getSize()));
            break;
        }
        // The copy is a complete library of this build, for rows that need the wrapped file to be
        // real rather than just a header.
        case Kind::RealOwn:
            ASSERT_TRUE(juce::File(nelvo::fixture_paths::fixture_effect_params).copyFileTo(file));
            break;
        // Two bytes are too short for an ELF or PE header, so the wrapped file's bitness is
        // unknown.
        case Kind::Tiny: ASSERT_TRUE(file.replaceWithText("MZ")); break;
        case Kind::Dir: break;
    }
}

// The fixture only carries the row; every row builds its own tree in its own temporary folder.
class FilesUsedTable : public testing::TestWithParam<Case>
{
};

TEST_P(FilesUsedTable, ChoosesFoldersAndLeavesTheTree)
{
    const auto& c = GetParam();
    nelvo::test::TempFolder t;

    for (const auto& item : c.before)
        Make(t, item);

    // The hash text and marker name are derived from the full path of the folder holding the
    // wrapper, so the test derives them from the same path.
    const auto wrapper = t / c.wrapper;
    const auto folderPath = wrapper.getParentDirectory().getFullPathName();
    // For example "home/.config/Vorlenk/Nelvotrix/SynthVo_{HASH}" becomes that path with the
    // folder's hash text, and "{T}" in an error text becomes the temporary folder's full path.
    const auto expand = [&](std::string text)
    {
        text = Replace(text, "{HASH}", FilesUsed::FolderHashText(folderPath).toStdString());
        text = Replace(text, "{MARK}", FilesUsed::MarkerFileName(folderPath).toStdString());
        return Replace(text, "{T}", t.root().getFullPathName().toStdString());
    };
    // An empty expected path stays empty, because a getter with nothing chosen returns a file
    // whose full path is "".
    const auto pathOf = [&](const std::string& relative)
    {
        return relative.empty() ? std::string()
                                : (t / juce::String(expand(relative))).getFullPathName().toStdString();
    };

    // The logger is created before the instance and with the same number, so the lines written
    // during construction land in it.
    CapturingLogger logger(7);
    FilesUsed filesUsed(7, wrapper, "Vorlenk", "Nelvotrix", TestRoots(t));
    // LogError is called directly here, so the test sees the same single error line that
    // construction would log.
    filesUsed.LogError(7);

    const auto stem = wrapper.getFileNameWithoutExtension().toStdString();
    const auto path = [](const juce::File& f) { return f.getFullPathName().toStdString(); };

    // The error is expanded before the compare because the bitness message names the wrapped
    // file's folder through {T}.
    EXPECT_EQ(expand(c.error), filesUsed.GetErrorText().toStdString());
    EXPECT_FALSE(filesUsed.IsInternalError());
    EXPECT_EQ(pathOf(c.dataFolder), path(filesUsed.GetDataFolder()));
    EXPECT_EQ(pathOf(c.wrapped), path(filesUsed.GetWrappedDllFile()));
    EXPECT_EQ(pathOf(c.presets), path(filesUsed.GetPresetsFile()));
    // None of these rows sets a global settings file.
    EXPECT_EQ("", path(filesUsed.GetGlobalSettingsFile()));

    // The settings and layout files are named after the wrapper's stem in the data folder, and the
    // log in the log folder; with "vst/SynthVo.so" the settings file is "vst/SynthVo/SynthVo.vld".
    if (!c.dataFolder.empty())
    {
        EXPECT_EQ(pathOf(c.dataFolder + "/" + stem + ".vld"), path(filesUsed.GetLocalSettingsFile()));
        EXPECT_EQ(pathOf(c.dataFolder + "/" + stem + "-GUI.xml"), path(filesUsed.GetLayoutFile()));
        EXPECT_EQ(pathOf(c.logFolder + "/" + stem + ".log"), path(filesUsed.GetLogFile()));
    }
    else
    {
        // With no data folder chosen, neither the settings file nor the log file has a path.
        EXPECT_EQ("", path(filesUsed.GetLocalSettingsFile()));
        EXPECT_EQ("", path(filesUsed.GetLogFile()));
    }

    // t.tree() lists every file and folder under the temporary folder with relative paths, and
    // folders end in "/", so an empty folder such as DOC + "/" has to be listed.
    std::set<std::string> expectedTree;

    for (const auto& entry : c.after)
        expectedTree.insert(expand(entry));

    EXPECT_EQ(expectedTree, t.tree());

    // The error goes to the log once, on one line.
    int errors = 0;

    for (const auto& entry : logger.entries)
    {
        // Error lines that begin with "Failed to rename" are not the start error and are left out
        // of the count.
        if (entry.level == SLogEntry::Error && entry.text.startsWith("Failed to rename"))
            continue;

        // Every entry at Error level or above counts, so an error logged at a higher level is
        // counted too.
        if (entry.level >= SLogEntry::Error)
        {
            ++errors;
            // The log line holds the error with each "\r\n" turned into a space, so the whole
            // message sits on one line.
            EXPECT_EQ(Replace(expand(c.error), "\r\n", " "), entry.text.toStdString());
        }
    }

    // The count is exactly one for a row that expects an error, and zero otherwise.
    EXPECT_EQ(c.error.empty() ? 0 : 1, errors);
}

// The rows append " directory)!" when the wrapper sits beside its wrapped library, and " or parent
// directory)!" when it sits in its stem folder.
const std::string kNotFound = "The wrapped VST 'Synth.so'\r\ncould not be found\r\nIt must be in the same";
// The row puts the wrapper's stem in front of this text, and for a wrapper in its stem folder it
// adds a line saying that the plugin must be in the parent directory.
const std::string kProductName =
    "') to the name of an existing plugin that it should wrap!\r\n"
    "Do this by renaming it to the name of the VST which should be wrapped and append 'Vo'.\r\n"
    "E.g. for VST 'MySynth.so' the Nelvotrix wrapper must be named 'MySynthVo.so'.";

// When the wrapper sits in an ordinary folder, the rows expect the data folder to be the stem
// folder beside it, the log to go to APP/<stem>_{HASH} with a marker file, and DOC to be left as
// an empty folder. In the first row, SynthVo.vld, -GUI.xml, -GUI-Bar.png, .log and
// .NelvotrixPresets move into vst/SynthVo, while SynthVo64.vld, SynthVoX.txt, SynthVo-noext and
// the .dll, .EXE and .SO files stay where they are. For wrappers under usr or opt, the data goes
// to DOC/<stem>_{HASH} instead.
const std::vector<Case> kCases = {
    {"BesideWrapperStemFolderMadeAndCompanionsMoved",
     {{"vst/Synth.so", Kind::RealOwn},
      {"vst/SynthVo.so", Kind::RealOwn},
      {"vst/SynthVo.vld", Kind::Text},
      {"vst/SynthVo-GUI.xml", Kind::Text},
      {"vst/SynthVo-GUI-Bar.png", Kind::Text},
      {"vst/SynthVo.log", Kind::Text},
      {"vst/SynthVo.NelvotrixPresets", Kind::Text},
      {"vst/SynthVo64.vld", Kind::Text},
      {"vst/SynthVoX.txt", Kind::Text},
      {"vst/SynthVo-noext", Kind::Text},
      {"vst/Other.txt", Kind::Text},
      {"vst/SynthVo.dll", Kind::Text},
      {"vst/SynthVo.EXE", Kind::Text},
      {"vst/SynthVo.SO", Kind::Text}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo64.vld", "vst/SynthVoX.txt", "vst/SynthVo-noext",
      "vst/Other.txt", "vst/SynthVo.dll", "vst/SynthVo.EXE", "vst/SynthVo.SO", "vst/SynthVo/SynthVo.vld",
      "vst/SynthVo/SynthVo-GUI.xml", "vst/SynthVo/SynthVo-GUI-Bar.png", "vst/SynthVo/SynthVo.log",
      "vst/SynthVo/SynthVo.NelvotrixPresets", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"BesideWrapperExistingStemFolderNothingMoved",
     {{"vst/Synth.so", Kind::ElfOwn},
      {"vst/SynthVo.so", Kind::ElfOwn},
      {"vst/SynthVo.vld", Kind::Text},
      {"vst/SynthVo", Kind::Dir}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo.vld", "vst/SynthVo/", APP + "/SynthVo_{HASH}/{MARK}",
      DOC + "/"}},

    {"InStemFolderWrappedBeside",
     {{"vst/SynthVo/SynthVo.so", Kind::ElfOwn},
      {"vst/SynthVo/Synth.so", Kind::ElfOwn},
      {"vst/Synth.so", Kind::ElfOwn},
      {"vst/SynthVo/SynthVo.vld", Kind::Text}},
     "vst/SynthVo/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/SynthVo/Synth.so",
     "",
     {"vst/SynthVo/SynthVo.so", "vst/SynthVo/Synth.so", "vst/Synth.so", "vst/SynthVo/SynthVo.vld",
      APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"InStemFolderWrappedInParent",
     {{"vst/SynthVo/SynthVo.so", Kind::ElfOwn}, {"vst/Synth.so", Kind::ElfOwn}},
     "vst/SynthVo/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/SynthVo/SynthVo.so", "vst/Synth.so", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"SuffixWithOwnBitness",
     {{"vst/Synth.so", Kind::RealOwn}, {"vst/SynthVo" + B + ".so", Kind::RealOwn}},
     "vst/SynthVo" + B + ".so",
     "vst/SynthVo" + B,
     APP + "/SynthVo" + B + "_{HASH}",
     "vst/SynthVo" + B + "/SynthVo" + B + ".NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo" + B + ".so", "vst/SynthVo" + B + "/",
      APP + "/SynthVo" + B + "_{HASH}/{MARK}", DOC + "/"}},

    {"SuffixWithOtherBitnessBreaksTheNamingRule",
     {{"vst/Synth.so", Kind::ElfOwn},
      {"vst/SynthVo" + OB + ".so", Kind::ElfOwn},
      {"vst/SynthVo" + OB + ".vld", Kind::Text}},
     "vst/SynthVo" + OB + ".so",
     "vst/SynthVo" + OB,
     APP + "/SynthVo" + OB + "_{HASH}",
     "vst/SynthVo" + OB + "/SynthVo" + OB + ".NelvotrixPresets",
     "",
     "Renaming not done according to conventions.\r\n" + B + " bit version wrapping a " + B
         + " bit plugin must end with 'Vo' or 'Vo" + B + "'!",
     {"vst/Synth.so", "vst/SynthVo" + OB + ".so", "vst/SynthVo" + OB + ".vld",
      APP + "/SynthVo" + OB + "_{HASH}/{MARK}", DOC + "/"}},

    {"UpperCaseNamePassesAndFindsTheWrappedIgnoringCase",
     {{"vst/Synth.so", Kind::ElfOwn}, {"vst/SYNTHVO.SO", Kind::ElfOwn}},
     "vst/SYNTHVO.SO",
     "vst/SYNTHVO",
     APP + "/SYNTHVO_{HASH}",
     "vst/SYNTHVO/SYNTHVO.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SYNTHVO.SO", "vst/SYNTHVO/", APP + "/SYNTHVO_{HASH}/{MARK}", DOC + "/"}},

    {"SystemFolderKeepsDataInDocumentsAndLogInApplicationData",
     {{"usr/lib/vst/Synth.so", Kind::ElfOwn},
      {"usr/lib/vst/SynthVo.so", Kind::ElfOwn},
      {"usr/lib/vst/SynthVo.vld", Kind::Text}},
     "usr/lib/vst/SynthVo.so",
     DOC + "/SynthVo_{HASH}",
     APP + "/SynthVo_{HASH}",
     DOC + "/SynthVo_{HASH}/SynthVo.NelvotrixPresets",
     "usr/lib/vst/Synth.so",
     "",
     {"usr/lib/vst/Synth.so", "usr/lib/vst/SynthVo.so", "usr/lib/vst/SynthVo.vld",
      DOC + "/SynthVo_{HASH}/{MARK}", APP + "/SynthVo_{HASH}/{MARK}"}},

    {"SystemFolderItselfIsRefused",
     {{"opt/Synth.so", Kind::ElfOwn}, {"opt/SynthVo.so", Kind::ElfOwn}},
     "opt/SynthVo.so",
     DOC + "/SynthVo_{HASH}",
     APP + "/SynthVo_{HASH}",
     DOC + "/SynthVo_{HASH}/SynthVo.NelvotrixPresets",
     "opt/Synth.so",
     "",
     {"opt/Synth.so", "opt/SynthVo.so", DOC + "/SynthVo_{HASH}/{MARK}", APP + "/SynthVo_{HASH}/{MARK}"}},

    {"FolderNamedLikeASystemFolderIsNotRefused",
     {{"usrx/Synth.so", Kind::ElfOwn}, {"usrx/SynthVo.so", Kind::ElfOwn}},
     "usrx/SynthVo.so",
     "usrx/SynthVo",
     APP + "/SynthVo_{HASH}",
     "usrx/SynthVo/SynthVo.NelvotrixPresets",
     "usrx/Synth.so",
     "",
     {"usrx/Synth.so", "usrx/SynthVo.so", "usrx/SynthVo/", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"OlderDbPresetsFileUsedUnderItsName",
     {{"vst/Synth.so", Kind::ElfOwn},
      {"vst/SynthVo.so", Kind::ElfOwn},
      {"vst/SynthVo/SynthVo.db", Kind::Text},
      {"vst/SynthVo/SynthVo.NelvoPresets", Kind::Text}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.db",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo/SynthVo.db", "vst/SynthVo/SynthVo.NelvoPresets",
      APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"OlderNelvoPresetsFileRenamed",
     {{"vst/Synth.so", Kind::ElfOwn},
      {"vst/SynthVo.so", Kind::ElfOwn},
      {"vst/SynthVo/SynthVo.NelvoPresets", Kind::Text}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo/SynthVo.NelvotrixPresets",
      APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"CurrentPresetsFileWinsOverOlderOnes",
     {{"vst/Synth.so", Kind::ElfOwn},
      {"vst/SynthVo.so", Kind::ElfOwn},
      {"vst/SynthVo/SynthVo.NelvotrixPresets", Kind::Text},
      {"vst/SynthVo/SynthVo.db", Kind::Text},
      {"vst/SynthVo/SynthVo.NelvoPresets", Kind::Text}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo/SynthVo.NelvotrixPresets", "vst/SynthVo/SynthVo.db",
      "vst/SynthVo/SynthVo.NelvoPresets", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"WrappedOfOtherBitnessRefusedAndNewStemFolderRolledBack",
     {{"vst/Synth.so", Kind::ElfOther},
      {"vst/SynthVo.so", Kind::ElfOwn},
      {"vst/SynthVo.vld", Kind::Text},
      {"vst/SynthVo-GUI.xml", Kind::Text},
      {"vst/SynthVo.NelvotrixPresets", Kind::Text}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "The wrapped VST 'Synth.so'\r\nin '{T}/vst'\r\nis a " + OB + " bit VST.\r\nYou need to wrap a " + OB
         + " bit VST with the " + OB + " bit version of Nelvotrix!",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo.vld", "vst/SynthVo-GUI.xml",
      "vst/SynthVo.NelvotrixPresets", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"WrappedWithoutAnyHeaderCountsAsUnknownAndIsAccepted",
     {{"vst/Synth.so", Kind::Tiny}, {"vst/SynthVo.so", Kind::ElfOwn}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo/", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"WrappedMissing",
     {{"vst/SynthVo.so", Kind::ElfOwn}, {"vst/SynthVo.vld", Kind::Text}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     kNotFound + " directory)!",
     {"vst/SynthVo.so", "vst/SynthVo.vld", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"WrappedMissingInStemFolder",
     {{"vst/SynthVo/SynthVo.so", Kind::ElfOwn}},
     "vst/SynthVo/SynthVo.so",
     "vst/SynthVo",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     kNotFound + " or parent directory)!",
     {"vst/SynthVo/SynthVo.so", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"WrapperStillNamedAfterTheProduct",
     {{"vst/NelvotrixVo.so", Kind::ElfOwn}},
     "vst/NelvotrixVo.so",
     "vst/NelvotrixVo",
     APP + "/NelvotrixVo_{HASH}",
     "vst/NelvotrixVo/NelvotrixVo.NelvotrixPresets",
     "vst/Nelvotrix.so",
     "You need to name this Nelvotrix wrapper ('NelvotrixVo" + kProductName,
     {"vst/NelvotrixVo.so", APP + "/NelvotrixVo_{HASH}/{MARK}", DOC + "/"}},

    {"WrapperStillNamedAfterTheProductInStemFolder",
     {{"vst/NelvoVo/NelvoVo.so", Kind::ElfOwn}},
     "vst/NelvoVo/NelvoVo.so",
     "vst/NelvoVo",
     APP + "/NelvoVo_{HASH}",
     "vst/NelvoVo/NelvoVo.NelvotrixPresets",
     "vst/Nelvo.so",
     "You need to name this Nelvotrix wrapper ('NelvoVo" + kProductName
         + "\r\nAnd that plugin must be in the parent directory",
     {"vst/NelvoVo/NelvoVo.so", APP + "/NelvoVo_{HASH}/{MARK}", DOC + "/"}},

    {"WrapperMissing",
     {},
     "vst/SynthVo.so",
     "",
     "",
     "",
     "",
     "Something is completely wrong! (The wrapper ('SynthVo.so') doesn't exist as file!)",
     {}},

    {"WrapperIsAFolder",
     {{"vst/SynthVo.so", Kind::Dir}},
     "vst/SynthVo.so",
     "",
     "",
     "",
     "",
     "Something is completely wrong! (The wrapper ('SynthVo.so') doesn't exist as file!)",
     {"vst/SynthVo.so/"}},

    {"NoUsableDataFolder",
     {{"usr/vst/Synth.so", Kind::ElfOwn},
      {"usr/vst/SynthVo.so", Kind::ElfOwn},
      {"home/Documents", Kind::Text},
      {"home/.config", Kind::Text}},
     "usr/vst/SynthVo.so",
     "",
     "",
     "",
     "",
     "No valid path could be determined, where it would have been possible to create the required files!",
     {"usr/vst/Synth.so", "usr/vst/SynthVo.so", "home/Documents", "home/.config"}},

    {"StemNameTakenByAFileKeepsDataBesideTheWrapper",
     {{"vst/Synth.so", Kind::ElfOwn}, {"vst/SynthVo.so", Kind::ElfOwn}, {"vst/SynthVo", Kind::Text}},
     "vst/SynthVo.so",
     "vst",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo", APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"UnusableWrapperFolderKeepsDataInDocuments",
     {{"vst/Synth.so", Kind::ElfOwn},
      {"vst/SynthVo.so", Kind::ElfOwn},
      {"vst/SynthVo", Kind::Text},
      {"vst/SynthVo.vld", Kind::Dir}},
     "vst/SynthVo.so",
     DOC + "/SynthVo_{HASH}",
     APP + "/SynthVo_{HASH}",
     DOC + "/SynthVo_{HASH}/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo", "vst/SynthVo.vld/", DOC + "/SynthVo_{HASH}/{MARK}",
      APP + "/SynthVo_{HASH}/{MARK}"}},

    {"UnusableStemFolderIsEmptiedIntoTheWrapperFolder",
     {{"vst/Synth.so", Kind::ElfOwn},
      {"vst/SynthVo.so", Kind::ElfOwn},
      {"vst/SynthVo/SynthVo.log", Kind::Dir},
      {"vst/SynthVo/SynthVo.vld", Kind::Text},
      {"vst/SynthVo/SynthVo-GUI.xml", Kind::Text}},
     "vst/SynthVo.so",
     "vst",
     APP + "/SynthVo_{HASH}",
     "vst/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo.vld", "vst/SynthVo-GUI.xml", "vst/SynthVo/SynthVo.log/",
      APP + "/SynthVo_{HASH}/{MARK}", DOC + "/"}},

    {"UnusableApplicationDataPutsTheLogInDocuments",
     {{"vst/Synth.so", Kind::ElfOwn}, {"vst/SynthVo.so", Kind::ElfOwn}, {"home/.config", Kind::Text}},
     "vst/SynthVo.so",
     "vst/SynthVo",
     DOC + "/SynthVo_{HASH}",
     "vst/SynthVo/SynthVo.NelvotrixPresets",
     "vst/Synth.so",
     "",
     {"vst/Synth.so", "vst/SynthVo.so", "vst/SynthVo/", "home/.config", DOC + "/SynthVo_{HASH}/{MARK}"}},
};

// The row's name becomes the test's name, so each name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Rows, FilesUsedTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Two wrappers with the same name in different system subfolders must get different data folders
// side by side under DOC; the hashes of their differing folder paths are what tell them apart.
TEST(FilesUsed, SameNameInTwoSystemSubfoldersGetsTwoDataFolders)
{
    nelvo::test::TempFolder t;

    for (const auto* folder : {"usr/a", "usr/b"})
    {
        Make(t, {std::string(folder) + "/Synth.so", Kind::ElfOwn});
        Make(t, {std::string(folder) + "/SynthVo.so", Kind::ElfOwn});
    }

    FilesUsed a(1, t / "usr/a/SynthVo.so", "Vorlenk", "Nelvotrix", TestRoots(t));
    FilesUsed b(1, t / "usr/b/SynthVo.so", "Vorlenk", "Nelvotrix", TestRoots(t));

    EXPECT_EQ("", a.GetErrorText());
    EXPECT_EQ("", b.GetErrorText());
    EXPECT_NE(a.GetDataFolder(), b.GetDataFolder());
    EXPECT_EQ(a.GetDataFolder().getParentDirectory(), b.GetDataFolder().getParentDirectory());
    EXPECT_TRUE(a.GetDataFolder().isAChildOf(t / DOC));
}

// Choosing a data folder tries whether its files can be made there; a symbolic link in the way
// (at a file's name or at the marker's) is never followed: nothing is made where it points, and
// the link stays.
TEST(FilesUsed, LinksInTheDataFolderAreNeverFollowed)
{
    // Each pass puts one symbolic link where the instance would create the log file, the settings
    // file or the marker; "{MARK}" is replaced by the marker name for the wrapper's folder.
    for (const auto* name : {"SynthVo.log", "SynthVo.vld", "{MARK}"})
    {
        SCOPED_TRACE(name);
        nelvo::test::TempFolder t;
        // A wrapper in a system folder: its data folder lies in the user's documents, marked.
        Make(t, {"usr/vst/Synth.so", Kind::ElfOwn});
        Make(t, {"usr/vst/SynthVo.so", Kind::ElfOwn});
        // The link's target folder exists but its target file does not, so any write through the
        // link would create the target.
        Make(t, {"elsewhere", Kind::Dir});
        const auto wrapperFolder = (t / "usr/vst").getFullPathName();
        const auto target = (t / "elsewhere/made.txt").getFullPathName().toStdString();
        // This is the data folder the instance picks for a wrapper under usr, and it is made
        // beforehand so the link can sit inside it.
        const auto folder =
            t / juce::String(DOC + "/SynthVo_" + FilesUsed::FolderHashText(wrapperFolder).toStdString());
        ASSERT_TRUE(folder.createDirectory().wasOk());
        const auto link = Replace(folder.getFullPathName().toStdString() + "/" + name, "{MARK}",
                                  FilesUsed::MarkerFileName(wrapperFolder).toStdString());
        std::filesystem::create_symlink(target, link);

        // Only the side effects of construction are checked; the chosen paths are not.
        FilesUsed files(1, t / "usr/vst/SynthVo.so", "Vorlenk", "Nelvotrix", TestRoots(t));

        // Nothing was created through the link, and the link itself was neither removed nor
        // replaced.
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
}

TEST(FilesUsed, FolderHashTextAndMarkerName)
{
    // 32-bit wrap-around hash of the lower-case path: h = h * 31 + c.
    EXPECT_EQ("0", FilesUsed::FolderHashText(""));
    // "A" is lower-cased to 'a', which is 97.
    EXPECT_EQ("97", FilesUsed::FolderHashText("A"));
    // "ab" gives 97 * 31 + 98 = 3105.
    EXPECT_EQ("3105", FilesUsed::FolderHashText("Ab"));
    EXPECT_EQ("-386925254", FilesUsed::FolderHashText("/home/user/.vst/synths"));
    // Paths that differ only in letter case give the same hash.
    EXPECT_EQ(FilesUsed::FolderHashText("/Home/User/.VST/Synths"),
              FilesUsed::FolderHashText("/home/user/.vst/synths"));
    // Each '/' and ':' becomes '_', and ".txt" is appended.
    EXPECT_EQ("_home_user_.vst_a_b.txt", FilesUsed::MarkerFileName("/home/user/.vst/a:b"));
}

// The stem contains '[', ']' and '*', so a match that treated it as a pattern would also move
// "S1xVo.vld".
TEST(FilesUsed, CompanionMoveTakesTheStemLiterallyAndKeepsExistingTargets)
{
    nelvo::test::TempFolder t;

    // "S1xVo.vld" would match only as a pattern, "s[1]*vo.txt" differs in case, "S[1]*VoVo.vld"
    // has more text after the stem, and "S[1]*Vo.so" is the library itself; all four stay.
    for (const auto* name : {"from/S[1]*Vo.vld", "from/S[1]*Vo-GUI.xml", "from/S1xVo.vld", "from/S[1]*Vo.so",
                             "from/S[1]*Vo.log", "from/s[1]*vo.txt", "from/S[1]*VoVo.vld"})
        Make(t, {name, Kind::Text});

    // A folder named like a companion file is not moved.
    Make(t, {"from/S[1]*Vo.map", Kind::Dir});
    // create() also makes the "to" folder, and the existing target gets known content.
    ASSERT_TRUE((t / "to/S[1]*Vo.log").create().wasOk());
    ASSERT_TRUE((t / "to/S[1]*Vo.log").replaceWithText("kept"));

    FilesUsed::MoveCompanionFiles(t / "from", t / "to", "S[1]*Vo");

    const std::set<std::string> expected = {"from/S1xVo.vld",   "from/S[1]*Vo.so",    "from/S[1]*Vo.log",
                                            "from/s[1]*vo.txt", "from/S[1]*VoVo.vld", "from/S[1]*Vo.map/",
                                            "to/S[1]*Vo.vld",   "to/S[1]*Vo-GUI.xml", "to/S[1]*Vo.log"};
    EXPECT_EQ(expected, t.tree());
    // The existing target keeps its content, and its source also stays in "from".
    EXPECT_EQ("kept", (t / "to/S[1]*Vo.log").loadFileAsString());
}

TEST(FilesUsed, LogsEveryPathAndLaterInstancesReportThem)
{
    nelvo::test::TempFolder t;
    Make(t, {"vst/Synth.so", Kind::ElfOwn});
    Make(t, {"vst/SynthVo.so", Kind::ElfOwn});

    // The number routes the lines: the constructor's lines with 3 go to first, and ReportPaths(4)
    // goes to later.
    CapturingLogger first(3), later(4);
    FilesUsed filesUsed(3, t / "vst/SynthVo.so", "Vorlenk", "Nelvotrix", TestRoots(t));
    filesUsed.ReportPaths(4);

    const auto q = [](const juce::File& f) { return "'" + f.getFullPathName() + "'."; };
    // The five verbose lines come in this fixed order; the global settings file, which has no
    // path, is not reported.
    const std::vector<juce::String> constructorLines = {
        "The local settings file is " + q(filesUsed.GetLocalSettingsFile()),
        "The log file is " + q(filesUsed.GetLogFile()),
        "The presets file is " + q(filesUsed.GetPresetsFile()),
        "The GUI settings file is " + q(filesUsed.GetLayoutFile()),
        "The wrapped VST plugin file is " + q(filesUsed.GetWrappedDllFile()),
    };

    // A later report repeats exactly the constructor's lines, no more and no fewer.
    for (const auto* logger : {&first, &later})
    {
        ASSERT_EQ(constructorLines.size(), logger->entries.size());

        for (size_t i = 0; i < constructorLines.size(); ++i)
        {
            EXPECT_EQ(constructorLines[i], logger->entries[i].text);
            EXPECT_EQ(SLogEntry::Verbose, logger->entries[i].level);
        }
    }
}

TEST(FilesUsed, ReportPathsSkipsEmptyPathsAndInternalErrorsLogAtLevel60)
{
    nelvo::test::TempFolder t;
    CapturingLogger logger(5);
    // The wrapper does not exist, so every path stays empty.
    FilesUsed filesUsed(5, t / "missing/SynthVo.so", "Vorlenk", "Nelvotrix", TestRoots(t));
    // Clears what construction logged, including its error, so that only the lines that follow are
    // checked.
    logger.entries.clear();

    filesUsed.ReportPaths(5);
    EXPECT_TRUE(logger.entries.empty());

    // The second argument marks the error as internal, and LogError then logs it at the
    // InternalError level instead of Error.
    filesUsed.SetErrorText("Internal Nelvotrix error:\r\nline two", true);
    filesUsed.LogError(5);
    ASSERT_EQ(1u, logger.entries.size());
    EXPECT_EQ(SLogEntry::InternalError, logger.entries[0].level);
    // As with ordinary errors, the line break becomes a space.
    EXPECT_EQ("Internal Nelvotrix error: line two", logger.entries[0].text);
    // Line -1 and an empty file name mean the entry carries no source location.
    EXPECT_EQ(-1, logger.entries[0].line);
    EXPECT_EQ("", logger.entries[0].file);
}

// Under a test program, the module containing FilesUsed is the test executable itself.
TEST(FilesUsed, OwnModuleIsThisProgram)
{
    const auto own = FilesUsed::GetOwnModuleFile();
    EXPECT_TRUE(own.existsAsFile());
    EXPECT_EQ(juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileName(),
              own.getFileName());
}
} // namespace
