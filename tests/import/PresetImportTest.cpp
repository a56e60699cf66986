// One preset into the presets database: stored data, hash, duplicates (compared byte for byte),
// bank links, type tags and author; and a preset file through the bar's item function.
#include "FxImages.h"
#include "ImportDb.h"
#include "LogCapture.h"
#include "AutoTagType.h"
#include "PresetDataBlob.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <string_view>

using namespace fximages;

namespace preset_import_test
{
// Shared by the database and the log capture, so entries the import writes for this instance end
// up in log.
constexpr std::uint16_t instance = 11;
constexpr std::uint32_t id = 0x4E667850;

class PresetImport : public ::testing::Test
{
protected:
    // Imports the image outside any bank.
    bool import(const Bytes& image, const std::string& name, std::int32_t typeId = -1,
                std::int32_t authorId = 0, bool autoAssign = false)
    {
        juce::MemoryBlock block(image.data(), image.size());
        // The arguments after the time are bank ID 0, position 0 and an empty path, which is an
        // import outside any bank; 1700001234 is the import time that the first test reads back as
        // ImportedAt.
        return NelvoPilot::ImportBankOrPresetDataIntoDb(&store.context, authorId, autoAssign, typeId, nullptr,
                                                        store.db->CurrentUser.ID, 1700001234, 0, 0, {},
                                                        juce::String::fromUTF8(name.c_str()), &block, false);
    }

    long long presets() { return store.Scalar("SELECT COUNT(*) FROM Presets"); }
    long long tagsOf(long long preset)
    {
        return store.Scalar("SELECT COUNT(*) FROM PresetTags WHERE PresetID=" + std::to_string(preset));
    }
    long long authorsOf(long long preset)
    {
        return store.Scalar("SELECT COUNT(*) FROM PresetAuthors WHERE PresetID=" + std::to_string(preset));
    }

    // Members are built in this order and destroyed in reverse, so JUCE is up before the database
    // opens and the log capture unregisters before the database goes away.
    juce::ScopedJuceInitialiser_GUI juce;
    ImportDb store{instance};
    LogCapture log{instance};
};

TEST_F(PresetImport, NewPresetStoresBlobHashTimesTagAndAuthor)
{
    const Bytes image = parameterPreset(id, "ignored", {1.0f, 0.5f, 0.0f});
    ASSERT_TRUE(import(image, "Soft Lead", -101, ImportDb::alice));
    ASSERT_EQ(presets(), 1);
    const long long preset = store.Scalar("SELECT ID FROM Presets");
    std::vector<std::uint8_t> blob;
    // The expected data is rebuilt from the same image, so the test checks that the import stores
    // exactly what Build makes of it.
    PresetDataBlob::Build(image.data(), image.size(), blob);
    EXPECT_EQ(store.Data(preset), blob);
    EXPECT_EQ(store.Scalar("SELECT Hash FROM Presets"), PresetDataBlob::Hash(image.data(), image.size()));
    EXPECT_EQ(store.Scalar("SELECT ImportedAt FROM Presets"), 1700001234);
    EXPECT_EQ(store.Scalar("SELECT ImportedBy FROM Presets"), store.db->CurrentUser.ID);
    EXPECT_EQ(store.Scalar("SELECT Rating FROM Presets"), 0);
    EXPECT_EQ(store.Column("SELECT TagID FROM PresetTags"), std::vector<long long>{-101});
    EXPECT_EQ(store.Column("SELECT AuthorID FROM PresetAuthors"), std::vector<long long>{ImportDb::alice});
    // The streamed text is evaluated only when the expectation fails, that is, when at least one
    // entry exists to print.
    EXPECT_TRUE(log.entries.empty()) << log.entries[0].text;
}

TEST_F(PresetImport, SameDataTwiceIsOneRowAndTheSecondGetsNoTagOrAuthor)
{
    const Bytes image = parameterPreset(id, "x", {0.25f});
    // No type tag (-1) and no author (0) here, so any link found later could only come from the
    // second import.
    ASSERT_TRUE(import(image, "First"));
    const long long first = store.Scalar("SELECT ID FROM Presets");
    // Another program name, same body: a duplicate.
    ASSERT_TRUE(import(parameterPreset(id, "y", {0.25f}), "Second", -101, ImportDb::alice));
    // The second call still returns true, but its tag and author are dropped and not added to the
    // existing row.
    EXPECT_EQ(presets(), 1);
    EXPECT_EQ(tagsOf(first), 0);
    EXPECT_EQ(authorsOf(first), 0);
    EXPECT_EQ(log.TextsAt(SLogEntry::Verbose),
              std::vector<std::string>{
                  "The preset 'Second' is already in the database with exactly the same FileData "
                  "(with Name 'First' and ID '"
                  + std::to_string(first) + "') and thus was not inserted into it again."});
}

// An instance in another process that imports the preset "Soft Lead" (type tag -101, author Alice,
// its second parameter args[2]) into the presets file args[0] and is killed as it writes into the
// table args[1].
const char* killingTable = nullptr;
// Runs in a child process started by this name; a trace hook raises SIGKILL as soon as SQLite
// starts a statement whose text holds INSERT INTO and the chosen table, so nothing the import had
// not committed by then survives.
const nelvo::test::ChildRole killedWhileImporting(
    "PresetImport.KilledWhileImporting",
    [](const std::vector<std::string>& args)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        Nelvo::NelvoDb db(args.at(0));
        DbError error;
        // Returns 1 instead of being killed, which makes the parent's signal 9 check fail.
        if (!db.Open("test@ABCD", {}, error) || !db.SelectCurrentUser("tester", "machine", "DE", error))
            return 1;
        // A global and not a capture, because sqlite3_trace_v2 takes a plain function pointer and
        // only a lambda without captures converts to one; args outlives the hook, which fires only
        // during the import below.
        killingTable = args.at(1).c_str();
        sqlite3_trace_v2(
            db.Handle, SQLITE_TRACE_STMT,
            [](unsigned, void*, void*, void* sql)
            {
                // With SQLITE_TRACE_STMT the last argument is the statement's text.
                if (std::string_view(static_cast<const char*>(sql))
                        .find(std::string("INSERT INTO ") + killingTable)
                    != std::string_view::npos)
                    ::raise(SIGKILL);
                return 0;
            },
            nullptr);
        const NelvoPilot::SImportContext context{instance, &db};
        // args[2] sets the second parameter per case, so each case stores data of its own.
        const Bytes image = parameterPreset(id, "x", {0.5f, std::stof(args.at(2))});
        juce::MemoryBlock block(image.data(), image.size());
        NelvoPilot::ImportBankOrPresetDataIntoDb(&context, ImportDb::alice, false, -101, nullptr,
                                                 db.CurrentUser.ID, 1, 0, 0, {}, "Soft Lead", &block, false);
        return 0;
    });

// A preset is stored with its type tag and author, or not at all: an import killed between them
// leaves nothing that keeps a second import from adding them.
TEST_F(PresetImport, ImportKilledBeforeItsLinksLeavesNoPresetWithoutThem)
{
    // Different second parameters keep the PresetAuthors case from being a duplicate of the preset
    // that the PresetTags pass imports in this process.
    const std::pair<const char*, float> cases[] = {{"PresetTags", 0.25f}, {"PresetAuthors", 0.75f}};
    for (const auto& [table, value] : cases)
    {
        SCOPED_TRACE(table);
        // Counted before each child, so the check also holds in the second pass, where the first
        // pass's preset is already stored.
        const long long before = presets();
        {
            nelvo::test::ChildProcess importer("PresetImport.KilledWhileImporting",
                                               {store.db->Path, table, std::to_string(value)});
            // The child must end by the kill and not by returning; otherwise the hook never fired.
            ASSERT_EQ(importer.waitForEnd(), "signal 9");
        }
        // A preset row left without links would make the next import see a duplicate and skip its
        // links.
        EXPECT_EQ(presets(), before) << "stored without its links";

        ASSERT_TRUE(import(parameterPreset(id, "x", {0.5f, value}), "Soft Lead", -101, ImportDb::alice));
        const auto stored = store.Column("SELECT MAX(ID) FROM Presets");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(tagsOf(stored[0]), 1);
        EXPECT_EQ(authorsOf(stored[0]), 1);
    }
}

TEST_F(PresetImport, SameHashWithOtherDataIsNoDuplicate)
{
    const Bytes image = parameterPreset(id, "x", {0.75f});
    const long long hash = PresetDataBlob::Hash(image.data(), image.size());
    // A stored row with this hash but other data (a chunk flag, as a collision would look).
    const std::uint8_t other[] = {1, 0, 0, 0, 0, 0, 0, 0, 9};
    DbError error;
    long long otherId = 0;
    ASSERT_TRUE(store.db->InsertPreset("Other", hash, other, sizeof other, error, 1, 1, &otherId));
    ASSERT_TRUE(import(image, "Mine"));
    // Equal hash alone is no duplicate: both rows exist and no duplicate message is logged.
    EXPECT_EQ(presets(), 2);
    EXPECT_TRUE(log.TextsAt(SLogEntry::Verbose).empty());
}

TEST_F(PresetImport, OfSeveralEqualRowsTheFirstNameByBytesIsNamedAndLinked)
{
    const Bytes image = parameterPreset(id, "x", {0.125f});
    std::vector<std::uint8_t> blob;
    PresetDataBlob::Build(image.data(), image.size(), blob);
    const long long hash = PresetDataBlob::Hash(image.data(), image.size());
    DbError error;
    long long beta = 0, alpha = 0;
    ASSERT_TRUE(store.db->InsertPreset("beta", hash, blob.data(), (int)blob.size(), error, 1, 1, &beta));
    ASSERT_TRUE(store.db->InsertPreset("Alpha", hash, blob.data(), (int)blob.size(), error, 1, 1, &alpha));
    long long bank = 0;
    ASSERT_TRUE(store.db->InsertBank("/banks/B.fxb", &bank, error, 1, 1, false, 0));
    juce::MemoryBlock block(image.data(), image.size());
    // Bank import: the bank ID, position 4 and the bank's path take the places that import() fills
    // with 0, 0 and an empty path.
    ASSERT_TRUE(NelvoPilot::ImportBankOrPresetDataIntoDb(&store.context, 0, false, -1, nullptr, 1, 1, bank, 4,
                                                         "/banks/B.fxb", "New", &block, false));
    // The link goes to 'Alpha' although it was inserted second: by byte value 'A' is below 'b', so
    // it comes first.
    EXPECT_EQ(store.Column("SELECT PresetID FROM BankPresets WHERE Position=4"),
              std::vector<long long>{alpha});
    EXPECT_TRUE(
        log.Has(SLogEntry::Verbose,
                "The preset 'New' contained in bank '/banks/B.fxb' is already in the database with exactly "
                "the same FileData (with Name 'Alpha' and ID '"
                    + std::to_string(alpha) + "') and thus was not inserted into it again."));
}

TEST_F(PresetImport, EqualProgramsOfABankShareOneRow)
{
    DbError error;
    long long bank = 0;
    ASSERT_TRUE(store.db->InsertBank("/banks/Two.fxb", &bank, error, 1, 1, false, 0));
    const Bytes image = chunkPreset(id, "c", {1, 2, 3});
    for (std::size_t position : {0u, 1u})
    {
        juce::MemoryBlock block(image.data(), image.size());
        ASSERT_TRUE(NelvoPilot::ImportBankOrPresetDataIntoDb(&store.context, 0, false, -1, nullptr, 1, 1,
                                                             bank, position, "/banks/Two.fxb", "Same", &block,
                                                             false));
    }
    // The second position reuses the first row, so one preset is linked at positions 0 and 1.
    EXPECT_EQ(presets(), 1);
    EXPECT_EQ(store.Column("SELECT Position FROM BankPresets ORDER BY Position"),
              (std::vector<long long>{0, 1}));
}

TEST_F(PresetImport, TypeTagsAndAuthors)
{
    struct TagCase
    {
        std::string name;
        std::int32_t typeId;
        bool autoAssign;
        std::int32_t authorId;
        std::vector<long long> tags;
        long long authors;
    };
    // Asks AutoTagType for the tags of a name, so the expected tags follow whatever its rules give
    // for 'Bass'.
    const auto guessed = [](const std::string& name)
    {
        Nelvo::PresetTagsMap map;
        Nelvo::AutoTagType({Nelvo::PresetIdAndName{1, name}}, map);
        return map.empty() ? std::vector<long long>{} : map.begin()->second;
    };
    // Without a guessed tag the 'Bass' case would expect an empty list and not test automatic
    // tagging.
    ASSERT_FALSE(guessed("Bass").empty());
    // Types -1 and 5 give no tag, -101 is stored as given, and 1001 is stored as ImportDb::mine.
    // With autoAssign the guessed tags replace the given type, so a name with nothing to guess
    // gets none even with -101. Authors 0 and -1 add no row, and ImportDb::alice adds one.
    const TagCase tagCases[] = {
        {"none -1", -1, false, 0, {}, 0},
        {"none 5", 5, false, -1, {}, 0},
        {"built-in -101", -101, false, 0, {-101}, 0},
        {"user 1001", 1001, false, ImportDb::alice, {ImportDb::mine}, 1},
        {"Bass", 1001, true, 0, guessed("Bass"), 0},
        {"Nothing to guess", -101, true, 0, {}, 0},
    };
    float value = 0.0f;
    for (const auto& c : tagCases)
    {
        SCOPED_TRACE(c.name);
        // A new value for each case keeps every image distinct, so no case is a duplicate of an
        // earlier one.
        value += 0.01f;
        ASSERT_TRUE(import(parameterPreset(id, "n", {value}), c.name, c.typeId, c.authorId, c.autoAssign));
        const long long preset = store.Scalar("SELECT MAX(ID) FROM Presets");
        auto expected = c.tags;
        // Sorted to match the query's ORDER BY TagID.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(store.Column("SELECT TagID FROM PresetTags WHERE PresetID=" + std::to_string(preset)
                               + " ORDER BY TagID"),
                  expected);
        EXPECT_EQ(authorsOf(preset), c.authors);
    }
}

TEST_F(PresetImport, IncompleteImagesAreRefusedBeforeAnythingIsStored)
{
    const Bytes image = parameterPreset(id, "x", {0.5f, 0.5f});
    // 40 bytes is less than the 56-byte header.
    EXPECT_FALSE(import(Bytes(image.begin(), image.begin() + 40), "Short"));
    // Declares 1000 parameters but holds one value.
    EXPECT_FALSE(import(parameterPreset(id, "x", {0.5f}, 1000), "Counted"));
    // A chunk size of 0x80000000, negative as a signed 32-bit value; all three are refused and no
    // row is written.
    EXPECT_FALSE(import(chunkPreset(id, "x", {1, 2}, 0x80000000), "Chunked"));
    EXPECT_EQ(presets(), 0);
    // Errors appear in the order of the calls.
    EXPECT_EQ(
        log.TextsAt(SLogEntry::Error),
        (std::vector<std::string>{
            "Failed to import preset 'Short', because its FileData is shorter than the 56 bytes of a VST "
            "preset header.",
            "Failed to import preset 'Counted', because its FileData is no complete VST preset (its "
            "parameter "
            "count or chunk size does not fit its size).",
            "Failed to import preset 'Chunked', because its FileData is no complete VST preset (its "
            "parameter "
            "count or chunk size does not fit its size)."}));
}

TEST_F(PresetImport, WithoutAVstInstanceTheCurrentProgramCannotBeRetrieved)
{
    EXPECT_FALSE(NelvoPilot::ImportCurrentProgramIntoDb(&store.context, 0, false, -1, nullptr, true, 1, 1,
                                                        "Named", nullptr));
    EXPECT_EQ(
        log.TextsAt(SLogEntry::Error),
        std::vector<std::string>{"Failed to import preset, because it's FileData could not be retrieved."});
}

TEST_F(PresetImport, ProgramWithoutNameGetsItsPositionAsName)
{
    DbError error;
    long long bank = 0;
    ASSERT_TRUE(store.db->InsertBank("/banks/Unnamed.fxb", &bank, error, 1, 1, false, 0));
    const Bytes image = parameterPreset(id, "", {0.3f});
    juce::MemoryBlock block(image.data(), image.size());
    ASSERT_TRUE(NelvoPilot::ImportBankOrPresetDataIntoDb(&store.context, 0, false, -1, nullptr, 1, 1, bank, 4,
                                                         "/banks/Unnamed.fxb", "", &block, false));
    // Position 4 is the fifth program, so the name counts from 1.
    EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Presets WHERE Name='Program 5'"), 1);
}
} // namespace preset_import_test
