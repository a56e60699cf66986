// The bank and preset file test with its error handler: a table of small hand-built files, each
// with the outcome and the exact log entry that the handler makes of it.
#include "FxImages.h"
#include "LogCapture.h"
#include "NelvoPilot.h"
#include "RegularFileReader.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace fximages;

namespace
{
// Written into most images and, through own, the only accepted ID, so those rows pass the plug-in
// check.
constexpr std::uint32_t ownId = 0x4E667850;   // the wrapped plug-in
constexpr std::uint32_t otherId = 0x41424344; // "ABCD"
// The log instance that each LogCapture listens on and each import context carries; the handler
// test checks that entries report it.
constexpr std::uint16_t instance = 7;

// Takes the image by value, so the caller's copy stays whole; every call passes a size below the
// image length, so resize only truncates, e.g. cut(bank, 28) keeps just the 28-byte common header.
Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Decides how the test loop turns a Case into the path it tests; only File writes the Case bytes
// to disk.
enum class Where
{
    File,    // the bytes in a file named name
    Missing, // nothing at the path
    Folder,  // a folder
    Fifo,    // a named pipe
    Device,  // /dev/null
    Text     // name is the text tested, as it stands
};

// One row: what to build, how to test it and what the file test and then the error handler must
// give; foreignId defaults to 0, so only the different plug-in rows set it.
struct Case
{
    const char* label;
    Where where;
    std::string name;
    Bytes bytes;
    bool isBank;
    // An empty list and a list led by 0 are how the table reaches the no-ID and invalid-ID
    // outcomes.
    std::vector<std::int32_t> accepted;
    // For Passed rows the loop expects true and an outcome left at NotTested, not Passed.
    TestResult result;
    std::uint8_t level;  // 0: nothing logged
    std::string message; // "%F" stands for the tested text
    std::uint32_t foreignId = 0;
};

// Replaces only the first %F; no message in the table holds more than one, and text without it
// comes back unchanged.
std::string replaceF(std::string text, const std::string& file)
{
    const auto at = text.find("%F");
    if (at != std::string::npos)
        text.replace(at, 2, file);
    return text;
}

// The accepted list holds signed 32-bit values, so ownId is cast to fit it.
const std::vector<std::int32_t> own{static_cast<std::int32_t>(ownId)};

std::vector<Case> cases()
{
    // Images for the passing rows: bank has 2 programs of 3 parameters, chunkB a count of 4 and
    // one 40-byte chunk of the value 9.
    const Bytes preset = parameterPreset(ownId, "Warm Pad", {0.25f, 0.5f});
    const Bytes chunk = chunkPreset(ownId, "Chunky", {1, 2, 3, 4, 5});
    const Bytes bank = parameterBank(ownId, 2, 3);
    const Bytes chunkB = chunkBank(ownId, 4, Bytes(40, 9));
    // header puts the magic in the first bytes, so changing byte 0 leaves a preset whose only
    // fault is its magic.
    Bytes wrongMagic = preset;
    wrongMagic[0] = 'X';
    // Offset 8 is the four-byte kind that header writes after the magic and size field; an unknown
    // kind must give NotValid, not WrongMagic.
    Bytes otherKind = preset;
    std::memcpy(otherKind.data() + 8, "FxXX", 4);
    // The ID for the row labelled unprintable ID bytes, where the message shows the ID as a number
    // and as text.
    Bytes odd = parameterPreset(0x0AC84142, "x", {});
    const std::string notValidBank = "The bank file '%F' is not a valid VST bank file";
    const std::string notValidPreset = "The preset file '%F' is not a valid VST preset file";
    const std::string wrongCall =
        "The function 'NelvoPilot::HandleLoadBankOrPresetIntoVSTError' was called with ";

    // The isBank flag, not the extension, decides the kind: the bank-as-preset row uses a.fxb and
    // the preset-as-bank row a.fxp. The 28-byte bank and 40-byte preset rows pass, so nothing past
    // those sizes is needed, and the counts row shows that counts reaching past the end of the
    // file are not checked.
    std::vector<Case> list = {
        {"parameter preset", Where::File, "a.fxp", preset, false, own, TestResult::Passed, 0, ""},
        {"chunk preset", Where::File, "a.fxp", chunk, false, own, TestResult::Passed, 0, ""},
        {"parameter bank", Where::File, "a.fxb", bank, true, own, TestResult::Passed, 0, ""},
        {"chunk bank", Where::File, "a.fxb", chunkB, true, own, TestResult::Passed, 0, ""},
        {"bank of exactly 28 bytes", Where::File, "a.fxb", cut(bank, 28), true, own, TestResult::Passed, 0,
         ""},
        {"preset of 40 bytes", Where::File, "a.fxp", cut(preset, 40), false, own, TestResult::Passed, 0, ""},
        {"compatible ID",
         Where::File,
         "a.fxp",
         parameterPreset(otherId, "n", {}),
         false,
         {static_cast<std::int32_t>(ownId), 5, static_cast<std::int32_t>(otherId)},
         TestResult::Passed,
         0,
         ""},
        {"counts larger than the file pass the header test", Where::File, "a.fxp",
         parameterPreset(ownId, "n", {1.0f}, 0x7FFFFFFF), false, own, TestResult::Passed, 0, ""},
        {"empty file",
         Where::File,
         "a.fxb",
         {},
         true,
         own,
         TestResult::TooSmall,
         50,
         notValidBank + " (too small)."},
        {"wrong magic", Where::File, "a.fxp", wrongMagic, false, own, TestResult::WrongMagic, 50,
         notValidPreset + " (wrong magic)."},
        {"bank tested as preset", Where::File, "a.fxb", bank, false, own, TestResult::NotValid, 50,
         notValidPreset + "."},
        {"preset tested as bank", Where::File, "a.fxp", preset, true, own, TestResult::NotValid, 50,
         notValidBank + "."},
        {"other kind magic", Where::File, "a.fxp", otherKind, false, own, TestResult::NotValid, 50,
         notValidPreset + "."},
        {"different plug-in", Where::File, "a.fxp", parameterPreset(otherId, "n", {}), false, own,
         TestResult::DifferentVst, 50, "The preset file '%F' belongs to a different VST (1094861636/ABCD).",
         otherId},
        {"different plug-in, unprintable ID bytes", Where::File, "a.fxb", odd, false, own,
         TestResult::DifferentVst, 50, "The preset file '%F' belongs to a different VST (180896066/*HAB).",
         0x0AC84142},
        {"no accepted IDs, even without a file",
         Where::Text,
         "",
         {},
         true,
         {},
         TestResult::NoUniqueId,
         60,
         wrongCall + "no unique ID for the wrapped VST."},
        {"first accepted ID 0",
         Where::File,
         "a.fxp",
         preset,
         false,
         {0, static_cast<std::int32_t>(ownId)},
         TestResult::InvalidUniqueId,
         60,
         wrongCall + "an invalid unique ID for the wrapped VST."},
        {"empty file text",
         Where::Text,
         "",
         {},
         true,
         own,
         TestResult::EmptyFileName,
         60,
         "The bank file name passed in is an empty string."},
        {"relative path",
         Where::Text,
         "banks/a.fxb",
         {},
         true,
         own,
         TestResult::NotAbsolutePath,
         60,
         "The bank file '%F' is not an absolute file path."},
        {"home-relative path",
         Where::Text,
         "~/a.fxp",
         {},
         false,
         own,
         TestResult::NotAbsolutePath,
         60,
         "The preset file '%F' is not an absolute file path."},
        {"Windows path",
         Where::Text,
         "C:\\Banks\\a.fxb",
         {},
         true,
         own,
         TestResult::NotAbsolutePath,
         60,
         "The bank file '%F' is not an absolute file path."},
        {"missing file",
         Where::Missing,
         "gone.fxb",
         {},
         true,
         own,
         TestResult::DoesNotExist,
         50,
         "The bank file '%F' does not exist (anymore)."},
        {"folder",
         Where::Folder,
         "folder.fxb",
         {},
         true,
         own,
         TestResult::DoesNotExist,
         50,
         "The bank file '%F' does not exist (anymore)."},
        {"named pipe",
         Where::Fifo,
         "pipe.fxp",
         {},
         false,
         own,
         TestResult::NotReadable,
         50,
         "The preset file '%F' could not be read."},
        {"device",
         Where::Device,
         "/dev/null",
         {},
         false,
         own,
         TestResult::NotReadable,
         50,
         "The preset file '%F' could not be read."},
    };
    // Cut at every header boundary and just before the end of the header.
    for (std::size_t size : {4u, 8u, 12u, 16u, 20u, 24u, 27u})
        list.push_back({"truncated header", Where::File, "t.fxb", cut(bank, size), true, own,
                        TestResult::TooSmall, 50, notValidBank + " (too small)."});
    // Each of the seven cuts is shorter than the 28-byte header, so each must give TooSmall.
    return list;
}
} // namespace

// For each row, builds the path, runs the file test, then hands its outcome to the error handler
// under a fresh log capture and checks the single entry.
TEST(FileTest, TableOfFilesGivesOutcomeAndExactLogEntry)
{
    nelvo::test::TempFolder folder;
    // Prefixes every file name with the row index, so rows sharing a name such as a.fxp, or the
    // seven t.fxb cuts, each get their own file.
    int index = 0;
    for (const Case& c : cases())
    {
        SCOPED_TRACE(c.label);
        std::string file;
        const std::string name = std::to_string(index++) + "_" + c.name;
        // Missing only forms a path; Folder must come out as DoesNotExist just like a missing
        // file, and Fifo and Device as NotReadable.
        switch (c.where)
        {
            case Where::File: file = folder.write(name, c.bytes); break;
            case Where::Missing: file = (folder.path() / name).string(); break;
            case Where::Folder:
                file = (folder.path() / name).string();
                std::filesystem::create_directory(file);
                break;
            case Where::Fifo:
                file = (folder.path() / name).string();
                // Stops the row if the pipe cannot be made, so a missing path is never tested as
                // if it were a pipe.
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                break;
            case Where::Device: file = c.name; break;
            // The text goes to the test unchanged, e.g. an empty string or banks/a.fxb, and no
            // file is made.
            case Where::Text: file = c.name; break;
        }

        SFileTestResult outcome;
        juce::MemoryBlock data;
        juce::String presetName;
        const bool passed = NelvoPilot::TestBankOrPresetFile(juce::String::fromUTF8(file.c_str()), c.isBank,
                                                             c.accepted, &outcome, &presetName, &data);
        // Checked before the log: the return value alone tells pass from fail.
        EXPECT_EQ(passed, c.result == TestResult::Passed);
        EXPECT_EQ(static_cast<int>(outcome.Result),
                  static_cast<int>(c.result == TestResult::Passed ? TestResult::NotTested : c.result));
        // Zero except for the different plug-in rows, which expect the ID found in the file.
        EXPECT_EQ(outcome.ForeignUniqueID, c.foreignId);
        // Even failing rows such as wrong magic or an empty file must hand back every byte read;
        // the two ID rows are left out, as they are not expected to return the file bytes.
        if (c.where == Where::File && c.result != TestResult::NoUniqueId
            && c.result != TestResult::InvalidUniqueId)
            EXPECT_EQ(data.getSize(), c.bytes.size()) << "the bytes read stay with the caller";

        // Made after the file test, so it holds only what the handler logs for this row.
        LogCapture log(instance);
        const NelvoPilot::SImportContext context{instance, nullptr};
        // NotTested is swapped for Passed because the handler logs NotTested itself as a wrong
        // call (see the handler test), while the level 0 rows expect Passed to log nothing.
        NelvoPilot::HandleLoadBankOrPresetIntoVSTError(
            &context, juce::String::fromUTF8(file.c_str()), c.isBank,
            outcome.Result == TestResult::NotTested ? SFileTestResult{TestResult::Passed, 0} : outcome);
        if (c.level == 0)
        {
            EXPECT_TRUE(log.entries.empty());
            continue;
        }
        // Exactly one entry: the handler must not log a second line for the same outcome.
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].level, c.level);
        // %F becomes the full tested path, e.g. the temporary folder path with the indexed name.
        EXPECT_EQ(log.entries[0].text.toStdString(), replaceF(c.message, file));
        // Entries from the handler carry no source file or line.
        EXPECT_EQ(log.entries[0].line, -1);
        EXPECT_TRUE(log.entries[0].file.isEmpty());
    }
}

// Each text names the folder with a trailing slash, a /./ step or a doubled slash; where
// juce::File rewrites it into another full path name, the test must refuse it as NotAbsolutePath.
TEST(FileTest, TrailingSeparatorAndUnresolvedPathsAreNotAbsolute)
{
    nelvo::test::TempFolder folder;
    const std::string file = folder.write("a.fxp", parameterPreset(ownId, "x", {}));
    SFileTestResult outcome;
    for (const std::string text : {folder.path().string() + "/", folder.path().string() + "/./a.fxp",
                                   folder.path().string() + "//a.fxp"})
    {
        SCOPED_TRACE(text);
        // Reset per text, so a Result left from an earlier text cannot satisfy the check.
        outcome = {};
        // If juce::File keeps the text as it stands, the form is already canonical, and no refusal
        // is expected.
        if (juce::File(juce::String(text)).getFullPathName() == juce::String(text))
            continue; // the file class keeps this form: nothing to refuse
        EXPECT_FALSE(
            NelvoPilot::TestBankOrPresetFile(juce::String(text), false, own, &outcome, nullptr, nullptr));
        EXPECT_EQ(outcome.Result, TestResult::NotAbsolutePath);
    }
    outcome = {};
    // The plain path to the same file passes, so the refusals above come from the form of the text
    // alone.
    EXPECT_TRUE(NelvoPilot::TestBankOrPresetFile(juce::String(file), false, own, &outcome, nullptr, nullptr));
}

TEST(FileTest, PresetNameComesFromProgramNameOrFileName)
{
    struct NameCase
    {
        std::string file;
        std::string programName;
        std::string expected;
    };
    // The rows show the rule: an empty program name, or one that starts the file name without its
    // last extension, compared case-sensitively, gives that file name; any other program name is
    // kept, e.g. warm and Warm Pad Deluxe.
    const NameCase nameCases[] = {
        {"Warm Pad.fxp", "", "Warm Pad"},
        {"Warm Pad.fxp", "Warm", "Warm Pad"},
        {"Warm Pad.fxp", "Warm Pad", "Warm Pad"},
        {"Warm Pad.fxp", "Lead", "Lead"},
        {"Warm Pad.fxp", "warm", "warm"},
        {"Warm Pad.fxp", "Warm Pad Deluxe", "Warm Pad Deluxe"},
        {".fxp", "", ".fxp"},
        {"No extension", "", "No extension"},
        {"a.b.fxp", "", "a.b"},
        {"Pad.fxp", "Pad\xFF\xFE", "Pad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"Long.fxp", std::string(28, 'n'), std::string(28, 'n')},
    };
    // In the last rows, a name with no text before its extension stays whole, invalid UTF-8 bytes
    // each become the replacement character, and a full 28-byte field with no NUL is read to its
    // end.
    nelvo::test::TempFolder folder;
    for (const auto& c : nameCases)
    {
        SCOPED_TRACE(c.file + " / " + c.programName);
        // The file carries the row's own name, since that name is what the rule falls back on.
        const std::string file = folder.write(c.file, parameterPreset(ownId, c.programName, {0.5f}));
        SFileTestResult outcome;
        juce::String name;
        ASSERT_TRUE(NelvoPilot::TestBankOrPresetFile(juce::String::fromUTF8(file.c_str()), false, own,
                                                     &outcome, &name, nullptr));
        EXPECT_EQ(name.toStdString(), c.expected);
    }
    // A path from Windows: the name begins after the last backslash.
    const Bytes image = parameterPreset(ownId, "", {});
    // Called directly with the path text and image, with no file on disk, so a backslash path can
    // be tested anywhere.
    EXPECT_EQ(
        NelvoPilot::ChoosePresetName("C:\\Presets\\Soft Keys.fxp", image.data(), image.size()).toStdString(),
        "Soft Keys");
    // A file shorter than the name field: only the bytes present are read.
    const Bytes shortImage = cut(parameterPreset(ownId, "Short name here", {}), 33);
    // 33 bytes are the 28-byte header plus 5 name bytes, so the name is read as Short.
    EXPECT_EQ(NelvoPilot::ChoosePresetName("/p/x.fxp", shortImage.data(), shortImage.size()).toStdString(),
              "Short");
}

TEST(FileTest, FileAboveTheSizeLimitIsNotRead)
{
    nelvo::test::TempFolder folder;
    const std::string file = folder.write("huge.fxb", parameterBank(ownId, 1, 1));
    // Sparse: no disk space is used.
    std::filesystem::resize_file(file, RegularFileReader::maxSize + 1);
    SFileTestResult outcome;
    juce::MemoryBlock data;
    EXPECT_FALSE(NelvoPilot::TestBankOrPresetFile(juce::String(file), true, own, &outcome, nullptr, &data));
    EXPECT_EQ(outcome.Result, TestResult::NotReadable);
    EXPECT_EQ(data.getSize(), 0u);
    // At exactly maxSize the file passes, so the limit is inclusive and the zero padding after the
    // bank does not fail the header test.
    std::filesystem::resize_file(file, RegularFileReader::maxSize);
    EXPECT_TRUE(NelvoPilot::TestBankOrPresetFile(juce::String(file), true, own, &outcome, nullptr, nullptr));
}

// A bank test leaves the name output untouched, so a caller's earlier value survives.
TEST(FileTest, BankTestWritesNoName)
{
    nelvo::test::TempFolder folder;
    const std::string file = folder.write("b.fxb", parameterBank(ownId, 1, 1));
    SFileTestResult outcome;
    juce::String name = "unchanged";
    EXPECT_TRUE(NelvoPilot::TestBankOrPresetFile(juce::String(file), true, own, &outcome, &name, nullptr));
    EXPECT_EQ(name, "unchanged");
}

TEST(FileTestHandler, OtherOutcomesAndDatabasePresetText)
{
    LogCapture log(instance);
    const NelvoPilot::SImportContext context{instance, nullptr};
    const std::string wrongCall =
        "The function 'NelvoPilot::HandleLoadBankOrPresetIntoVSTError' was called with ";
    struct HandlerCase
    {
        std::int32_t result;
        std::uint8_t level;
        std::string text;
    };
    // -1 is rejected as NotTested by name; 12 and -2 lie outside the handled values; 11 gives the
    // native-problem message, quoting the text as passed in even though it is no file path.
    const HandlerCase handlerCases[] = {
        {-1, 60, wrongCall + "the 'TestResult' 'NotTested'."},
        {12, 60, wrongCall + "an unsupported 'TestResult'."},
        {-2, 60, wrongCall + "an unsupported 'TestResult'."},
        {11, 50,
         "The preset file 'DbPreset 3: Warm Pad' could not be loaded. There was a native problem - e.g. "
         "mismatch between file size and chunk size or something similar."},
    };
    for (const auto& c : handlerCases)
    {
        // The capture is shared by all rows, so it is emptied before each handler call.
        log.entries.clear();
        NelvoPilot::HandleLoadBankOrPresetIntoVSTError(&context, "DbPreset 3: Warm Pad", false,
                                                       {static_cast<TestResult>(c.result), 0});
        ASSERT_EQ(log.entries.size(), 1u) << c.result;
        EXPECT_EQ(log.entries[0].level, c.level);
        EXPECT_EQ(log.entries[0].text.toStdString(), c.text);
        EXPECT_EQ(log.entries[0].instance, instance);
    }
}
