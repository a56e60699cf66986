// Banks through the wrapped plug-in (fixture plug-ins and a Debian plug-in hosted by JUCE):
// bank files loaded and imported in one transaction, the internal bank as a 'virtual' bank,
// preset files, and what the wrapped plug-in is left with.
#include "BankState.h"
#include "FxImages.h"
#include "ImportDb.h"
#include "JuceHost.h"
#include "LogCapture.h"
#include "PresetDataBlob.h"
#include "VstFileReader.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <functional>

namespace paths = nelvo::fixture_paths;
using namespace fximages;

namespace bank_import_test
{
// The instance number given to the database fixture, the log capture and each context built
// without a database, so every log entry a test checks is one written for this instance.
constexpr std::uint16_t instance = 23;

// Each test gets a fresh host, database and log capture. Plug-ins that a test loads are locals of
// the test body, so they are destroyed before these members, and the host outlives every instance
// it loaded.
class BankImport : public ::testing::Test
{
protected:
    // On failure this returns null and records the host's error text with the path. Callers follow
    // it with ASSERT_NE so the test stops instead of dereferencing null.
    std::unique_ptr<juce::AudioPluginInstance> load(const char* path)
    {
        juce::String error;
        auto plugin = host.load(path, error);
        EXPECT_NE(plugin, nullptr) << path << ": " << error;
        return plugin;
    }

    // The list of IDs a file may carry, holding only the plug-in's own unique ID, so a file made
    // for another plug-in is refused.
    static std::vector<std::int32_t> idOf(juce::AudioPluginInstance& plugin)
    {
        return {plugin.getPluginDescription().uniqueId};
    }

    // The wrapped plug-in's bank as a file in the test folder.
    std::string saveBank(juce::AudioPluginInstance& plugin, const std::string& name)
    {
        juce::MemoryBlock bank;
        // True asks JUCE for the whole bank (an fxb image); the false form in blobOfProgram gives
        // only the current program as a preset image.
        EXPECT_TRUE(juce::VSTPluginFormat::saveToFXBFile(&plugin, bank, true));
        const auto* bytes = static_cast<const std::uint8_t*>(bank.getData());
        // The returned path is what the import records as the bank's OriginalLocation, so tests
        // compare against it.
        return store.folder.write(name, Bytes(bytes, bytes + bank.getSize()));
    }

    // The stored data that program p of the plug-in gives.
    static std::vector<std::uint8_t> blobOfProgram(juce::AudioPluginInstance& plugin, int p)
    {
        // This leaves the plug-in on program p. Tests that check the current program restored by
        // an import therefore do so before calling this.
        plugin.setCurrentProgram(p);
        juce::MemoryBlock image;
        EXPECT_TRUE(juce::VSTPluginFormat::saveToFXBFile(&plugin, image, false));
        std::vector<std::uint8_t> blob;
        // The image goes through the same Build step the import uses, so a stored row can be
        // compared to this result byte for byte.
        PresetDataBlob::Build(static_cast<const std::uint8_t*>(image.getData()), image.getSize(), blob);
        return blob;
    }

    // The table name is pasted into the SQL unquoted, so only fixed table names are passed.
    long long count(const std::string& table) { return store.Scalar("SELECT COUNT(*) FROM " + table); }

    nelvo::test::JuceHost host;
    ImportDb store{instance};
    LogCapture log{instance};
};

TEST_F(BankImport, ParameterBankFileOf128ProgramsWithDuplicatesInside)
{
    // The fixture's 128 programs repeat their values every 64, so the bank holds 64 distinct
    // programs, each twice.
    auto plugin = load(paths::fixture_128_params);
    ASSERT_NE(plugin, nullptr);
    const std::string file = saveBank(*plugin, "Big Bank.fxb");
    // Program 5 is not one the import itself would land on, so the later check shows the import
    // put the current program back.
    plugin->setCurrentProgram(5);
    std::int32_t programs = -1;
    Nelvo::SImportItemFindings found;
    // Starting from -1 proves the import wrote the field: a 0 afterwards cannot be the value it
    // began with.
    found.alreadyStored = -1;
    ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&store.context, ImportDb::alice, true, -1, plugin.get(),
                                             idOf(*plugin), false, juce::String(file), &programs, &found));
    // All 128 programs are reported even though only 64 are distinct.
    EXPECT_EQ(programs, 128);
    EXPECT_EQ(found.repeatedInBank, 64) << "programs 65 to 128 repeat 1 to 64";
    EXPECT_EQ(found.alreadyStored, 0) << "nothing was stored before";
    EXPECT_EQ(plugin->getCurrentProgram(), 5);
    // The fixture's values repeat every 64 programs: program p + 64 is stored once, linked twice.
    EXPECT_EQ(count("Presets"), 64);
    EXPECT_EQ(count("BankPresets"), 128);
    // The bank's name is the file name without its extension, its location is the full path, and
    // its author row is the one expected for ImportDb::alice.
    EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Banks WHERE Name='Big Bank' AND OriginalLocation='" + file
                           + "' AND AuthorID=1"),
              1);
    // These positions lie on both sides of the 64 boundary, so they cover a program's first
    // appearance and its repeat.
    for (int p : {0, 1, 63, 64, 127})
    {
        SCOPED_TRACE(p);
        const long long preset =
            store.Scalar("SELECT PresetID FROM BankPresets WHERE Position=" + std::to_string(p));
        // Each comparison switches the plug-in's program, which is why the current-program check
        // comes first.
        EXPECT_EQ(store.Data(preset), blobOfProgram(*plugin, p));
    }
    // Position 64 repeats position 0, and both link to the same stored preset rather than to two
    // rows.
    EXPECT_EQ(store.Scalar("SELECT PresetID FROM BankPresets WHERE Position=64"),
              store.Scalar("SELECT PresetID FROM BankPresets WHERE Position=0"));
    // One author link for each stored preset, not one for each bank position.
    EXPECT_EQ(count("PresetAuthors"), 64);
    EXPECT_TRUE(log.TextsAt(SLogEntry::Error).empty());
    // The first verbose entry names the file being imported; later entries are not checked.
    EXPECT_EQ(log.TextsAt(SLogEntry::Verbose).front(), "Importing bank '" + file + "'...");

    // The same programs again as another bank: the first 64 were stored before, the others
    // repeat them within this bank.
    const std::string copy = saveBank(*plugin, "Big Bank copy.fxb");
    // A second path with the same contents is not the "same bank" refusal, which compares
    // locations, so this import goes ahead and only links presets.
    ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin), false,
                                             juce::String(copy), &programs, &found));
    // The first 64 programs match rows stored by the first import. The other 64 repeat them within
    // this file, so together they account for all 128 positions.
    EXPECT_EQ(found.alreadyStored, 64);
    EXPECT_EQ(found.repeatedInBank, 64);
    // The copy adds no preset rows.
    EXPECT_EQ(count("Presets"), 64);
}

// The import keeps at most a budget of program images in memory between reading the plug-in and
// writing the database; the programs beyond it are read again while the bank is written. Whatever
// the budget, the bank is stored and reported the same. The fixture's programs p and p + 64 are
// equal, so the budgets put repeats on either side of the line and on both sides of it.
TEST_F(BankImport, ProgramImagesBeyondTheBudgetAreReadAgainWhileWriting)
{
    auto plugin = load(paths::fixture_128_params);
    ASSERT_NE(plugin, nullptr);
    juce::MemoryBlock one;
    plugin->setCurrentProgram(0);
    ASSERT_TRUE(juce::VSTPluginFormat::saveToFXBFile(plugin.get(), one, false));
    // The size of one program's image. Every program of this fixture gives an image of this size,
    // which the default-budget check multiplies by 128.
    const std::size_t image = one.getSize();
    struct Case
    {
        const char* label;
        std::size_t budget;
    };
    // With 40.5 images of room only 40 fit, so positions 39, 40 and 41 straddle the line. With 100
    // images, positions 100 to 127 are read again while 36 to 63, which they repeat, were kept.
    const Case cases[] = {
        {"nothing kept", 0},
        {"40 and a half images kept", 40 * image + image / 2},
        {"100 images kept", 100 * image},
        {"the default budget", NelvoPilot::defaultBankImagesBudget},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh database for each case keeps the counts starting from zero. The fixture's log
        // capture is shared, so the error check covers every case run so far.
        ImportDb db{instance};
        std::size_t kept = 0;
        db.context.bankImagesBudget = c.budget;
        // The import reports through this pointer how many image bytes it held at once, which must
        // stay within the budget.
        db.context.bankImagesKept = &kept;
        juce::MemoryBlock bank;
        ASSERT_TRUE(juce::VSTPluginFormat::saveToFXBFile(plugin.get(), bank, true));
        const auto* bytes = static_cast<const std::uint8_t*>(bank.getData());
        const std::string file = db.folder.write("Budget.fxb", Bytes(bytes, bytes + bank.getSize()));
        // Program 7 is set after saving the bank, so the check below shows the import restored it.
        plugin->setCurrentProgram(7);
        std::int32_t programs = -1;
        Nelvo::SImportItemFindings found;
        ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&db.context, 0, false, -1, plugin.get(), idOf(*plugin),
                                                 false, juce::String(file), &programs, &found));
        EXPECT_LE(kept, c.budget);
        if (c.budget == NelvoPilot::defaultBankImagesBudget)
            EXPECT_EQ(kept, 128 * image) << "an ordinary bank is read whole before the writing";
        EXPECT_EQ(programs, 128);
        EXPECT_EQ(found.repeatedInBank, 64);
        EXPECT_EQ(found.alreadyStored, 0);
        EXPECT_EQ(plugin->getCurrentProgram(), 7);
        EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM Presets"), 64);
        // All 128 positions are present whichever budget was used.
        EXPECT_EQ(db.Column("SELECT Position FROM BankPresets ORDER BY Position").size(), 128u);
        for (int p : {0, 39, 40, 41, 63, 64, 99, 100, 103, 104, 127})
        {
            SCOPED_TRACE(p);
            const long long preset =
                db.Scalar("SELECT PresetID FROM BankPresets WHERE Position=" + std::to_string(p));
            EXPECT_EQ(db.Data(preset), blobOfProgram(*plugin, p));
            // For p below 64 this compares a position with itself. For p of 64 or above it shows
            // the repeat links to the same preset as position p - 64.
            EXPECT_EQ(preset,
                      db.Scalar("SELECT PresetID FROM BankPresets WHERE Position=" + std::to_string(p % 64)));
        }
        EXPECT_TRUE(log.TextsAt(SLogEntry::Error).empty());
    }
}

// A program read again while the bank is written must be what it was when the bank was read; a
// plug-in that gives it otherwise fails the import, and nothing of the bank is stored.
TEST_F(BankImport, ProgramThatDiffersWhenReadAgainFailsTheImport)
{
    auto plugin = load(NELVO_FIXTURE_CHUNK_READ_COUNT); // no two reads of a program are equal
    ASSERT_NE(plugin, nullptr);
    plugin->setCurrentProgram(2);
    // A budget of 0 forces every program to be read again while writing. With this fixture the
    // second read always differs, so the import must fail.
    store.context.bankImagesBudget = 0;
    EXPECT_FALSE(
        NelvoPilot::ImportInternalBank(&store.context, plugin.get(), 0, false, -1, "Moving", nullptr));
    // Program '0' is named because it is the first program read again.
    EXPECT_EQ(log.TextsAt(SLogEntry::Error),
              (std::vector<std::string>{"Failed to import bank 'Moving', because the VST gave program '0' "
                                        "differently when it was read a second time."}));
    EXPECT_EQ(count("Banks"), 0);
    EXPECT_EQ(count("Presets"), 0);
    EXPECT_EQ(count("BankPresets"), 0);
    // The current program is put back even when the import fails.
    EXPECT_EQ(plugin->getCurrentProgram(), 2);

    // Kept in memory, each program is read once, and the bank is imported.
    store.context.bankImagesBudget = NelvoPilot::defaultBankImagesBudget;
    EXPECT_TRUE(
        NelvoPilot::ImportInternalBank(&store.context, plugin.get(), 0, false, -1, "Moving", nullptr));
    // Four positions, one for each program of this fixture.
    EXPECT_EQ(count("BankPresets"), 4);
}

TEST_F(BankImport, SameBankTwiceIsRefusedAndACopyOnlyLinks)
{
    auto plugin = load(paths::fixture_effect_params);
    ASSERT_NE(plugin, nullptr);
    const std::string file = saveBank(*plugin, "Four.fxb");
    ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin), false,
                                             juce::String(file), nullptr));
    // The same path a second time is refused with a warning and stores nothing new.
    EXPECT_FALSE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin),
                                              false, juce::String(file), nullptr));
    EXPECT_TRUE(
        log.Has(SLogEntry::Warning,
                "The bank '" + file + "' didn't get imported, because it is already in the database."));
    EXPECT_EQ(count("Banks"), 1);
    EXPECT_EQ(count("Presets"), 4);

    // A copy at another path is imported as a second bank whose four programs are all found
    // already stored.
    const std::string copy = saveBank(*plugin, "Four copy.fxb");
    Nelvo::SImportItemFindings found;
    ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin), false,
                                             juce::String(copy), nullptr, &found));
    EXPECT_EQ(found.alreadyStored, 4);
    EXPECT_EQ(found.repeatedInBank, 0);
    EXPECT_EQ(count("Banks"), 2);
    EXPECT_EQ(count("Presets"), 4);
    // Four links for each of the two banks, all pointing at the same four presets.
    EXPECT_EQ(count("BankPresets"), 8);
}

TEST_F(BankImport, ChunkBankFileAndTheWrappedBankAfterwards)
{
    auto plugin = load(paths::fixture_effect_chunk);
    ASSERT_NE(plugin, nullptr);
    // A bank file whose programs differ from the plug-in's own: change program 2 and save.
    juce::MemoryBlock original;
    // The file gets program 2 at 0.875. The plug-in is then set to 0.125 and moved to program 1,
    // so the file's bank and the plug-in's own bank differ.
    plugin->setCurrentProgram(2);
    plugin->getParameters()[0]->setValue(0.875f);
    const std::string file = saveBank(*plugin, "Chunks.fxb");
    // False here asks JUCE for the bank chunk, not the current program's, so original and before
    // are whole banks.
    ASSERT_TRUE(juce::VSTPluginFormat::getChunkData(plugin.get(), original, false));
    plugin->getParameters()[0]->setValue(0.125f);
    plugin->setCurrentProgram(1);
    juce::MemoryBlock before;
    ASSERT_TRUE(juce::VSTPluginFormat::getChunkData(plugin.get(), before, false));

    BankSnapshot kept;
    std::int32_t programs = 0;
    // The snapshot receives the plug-in's bank as it was before the file was loaded into it.
    ASSERT_TRUE(NelvoPilot::ImportOrLoadBankFile(&store.context, plugin.get(), idOf(*plugin), kept, false, 0,
                                                 false, -101, juce::String(file), &programs));
    EXPECT_EQ(programs, 4);
    // The import leaves the plug-in on the program it had, not on the last program it stored.
    EXPECT_EQ(plugin->getCurrentProgram(), 1);
    EXPECT_TRUE(kept.taken);
    // The snapshot is the bank taken after the plug-in was changed, not the file's bank.
    EXPECT_EQ(kept.state, before);
    EXPECT_EQ(count("Presets"), 4);
    // One tag row for each of the four stored presets.
    EXPECT_EQ(count("PresetTags"), 4);
    const long long preset = store.Scalar("SELECT PresetID FROM BankPresets WHERE Position=2");
    const auto data = store.Data(preset);
    ASSERT_GE(data.size(), 12u);
    EXPECT_EQ(data[0], 1);
    // Stored chunk data has a 12-byte head whose 32-bit value at offset 8 is the length of the
    // chunk that follows. For example, a 100-byte chunk is stored as 112 bytes with 100 at offset
    // 8.
    EXPECT_EQ(VstFileReader::ReadUInt32(data.data() + 8) + 12, data.size());
    EXPECT_EQ(data, blobOfProgram(*plugin, 2)); // the file's program 2, loaded into the plug-in
    // The bar puts the kept bank back after the job.
    ASSERT_TRUE(setBankState(*plugin, kept.state));
    juce::MemoryBlock after;
    ASSERT_TRUE(juce::VSTPluginFormat::getChunkData(plugin.get(), after, false));
    EXPECT_EQ(after, before);
    // After the snapshot is put back, nothing of the file's bank remains in the plug-in.
    EXPECT_NE(after, original);
}

// A bank import stores what the file holds, and only when the plug-in took it: a bank of fewer
// programs than the plug-in has stores the file's programs only; a chunk the plug-in refused
// (it answered 0 and its bank did not change) stores nothing, while a plug-in that answers 0 to
// every chunk, as JUCE-built ones do, still gets its bank imported.
TEST_F(BankImport, OnlyTheFilesProgramsAndOnlyWhenThePluginTookThem)
{
    struct Case
    {
        const char* label;
        const char* plugin;
        // The bank file, made from the loaded plug-in.
        std::function<Bytes(juce::AudioPluginInstance&)> bank;
        bool imported;
        // The number of bank positions expected for this file's bank, 0 when the bank is refused.
        long long positions; // bank positions stored
    };
    // The builders take the ID as unsigned 32 bits, while JUCE reports it as a signed int.
    const auto idOfPlugin = [](juce::AudioPluginInstance& p)
    { return static_cast<std::uint32_t>(p.getPluginDescription().uniqueId); };
    // The plug-in's bank with program 2 changed, then the plug-in put back as it was.
    const auto changedBank = [](juce::AudioPluginInstance& p)
    {
        p.setCurrentProgram(2);
        const float was = p.getParameters()[0]->getValue();
        p.getParameters()[0]->setValue(0.875f);
        juce::MemoryBlock bank;
        EXPECT_TRUE(juce::VSTPluginFormat::saveToFXBFile(&p, bank, true));
        // Only the parameter is put back. The plug-in stays on program 2 until the loop below
        // resets it.
        p.getParameters()[0]->setValue(was);
        const auto* bytes = static_cast<const std::uint8_t*>(bank.getData());
        return Bytes(bytes, bytes + bank.getSize());
    };
    const auto sameBank = [](juce::AudioPluginInstance& p)
    {
        juce::MemoryBlock bank;
        EXPECT_TRUE(juce::VSTPluginFormat::saveToFXBFile(&p, bank, true));
        const auto* bytes = static_cast<const std::uint8_t*>(bank.getData());
        return Bytes(bytes, bytes + bank.getSize());
    };
    // Refused chunks are built from 64 bytes of 7, which these fixtures do not take as a bank.
    const Case cases[] = {
        {"4 programs for a plug-in of 128", paths::fixture_128_params,
         [&](juce::AudioPluginInstance& p) { return parameterBank(idOfPlugin(p), 4, 8); }, true, 4},
        {"a chunk the plug-in refuses", paths::fixture_effect_chunk,
         [&](juce::AudioPluginInstance& p) { return chunkBank(idOfPlugin(p), 4, Bytes(64, 7)); }, false, 0},
        {"a chunk taken by a plug-in that answers 0", NELVO_FIXTURE_CHUNK_ANSWER_ZERO, changedBank, true, 4},
        {"a chunk the plug-in already holds, answered with 0", NELVO_FIXTURE_CHUNK_ANSWER_ZERO, sameBank, true, 4},
        {"a chunk refused by a plug-in that answers 0", NELVO_FIXTURE_CHUNK_ANSWER_ZERO,
         [&](juce::AudioPluginInstance& p) { return chunkBank(idOfPlugin(p), 4, Bytes(64, 7)); }, false, 0},
    };
    // Each case writes its bank under a new path, because a second import from the same path would
    // be refused as already stored.
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto plugin = load(c.plugin);
        ASSERT_NE(plugin, nullptr);
        const std::string file = store.folder.write("Bank " + std::to_string(++n) + ".fxb", c.bank(*plugin));
        plugin->setCurrentProgram(0);
        // Load mode runs first and stores nothing. The bank rows counted afterwards therefore come
        // from the import run alone.
        for (const bool loadMode : {true, false})
        {
            std::int32_t programs = -1;
            EXPECT_EQ(c.imported, NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(),
                                                               idOf(*plugin), loadMode, juce::String(file),
                                                               &programs));
            // The program count is checked only where the import should store something; a failed
            // run may leave it untouched.
            if (!loadMode && c.imported)
                EXPECT_EQ(programs, c.positions);
        }
        EXPECT_EQ(plugin->getCurrentProgram(), 0);
        // Only links of this case's bank are counted, since banks from earlier cases share the
        // database.
        EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM BankPresets BP JOIN Banks B ON BP.BankID=B.ID WHERE "
                               "B.OriginalLocation='"
                               + file + "'"),
                  c.positions);
        if (!c.imported)
        {
            // A refused chunk is reported with the same message whether the plug-in answered 0 or
            // refused it outright.
            EXPECT_TRUE(log.Has(SLogEntry::Error,
                                "The bank file '" + file
                                    + "' could not be loaded. There was a native problem - e.g. mismatch "
                                      "between file size and chunk size or something similar."));
            EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Banks WHERE OriginalLocation='" + file + "'"), 0);
        }
    }
}

TEST_F(BankImport, FailureInTheMiddleLeavesNothingOfTheBank)
{
    auto plugin = load(paths::fixture_effect_params);
    ASSERT_NE(plugin, nullptr);
    const std::string file = saveBank(*plugin, "Fails.fxb");
    // The trigger aborts the insert of a third preset, because the count is 2 once two presets are
    // in. The first two inserts succeed, so this shows that those rows are rolled back as well.
    store.Exec(
        "CREATE TEMP TRIGGER FailThird BEFORE INSERT ON Presets WHEN (SELECT COUNT(*) FROM Presets) >= 2 "
        "BEGIN SELECT RAISE(ABORT, 'no room'); END");
    plugin->setCurrentProgram(3);
    EXPECT_FALSE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin),
                                              false, juce::String(file), nullptr));
    // Nothing survives the failure: neither the bank row nor the two presets inserted before the
    // abort.
    EXPECT_EQ(count("Banks"), 0);
    EXPECT_EQ(count("Presets"), 0);
    EXPECT_EQ(count("BankPresets"), 0);
    EXPECT_EQ(plugin->getCurrentProgram(), 3);
    ASSERT_EQ(log.TextsAt(SLogEntry::Error).size(), 1u);
    // A result of 0 from rfind at position 0 means the entry starts with this text. The rest of
    // the entry is the database's own error message. The third preset is at index 2.
    EXPECT_EQ(
        log.TextsAt(SLogEntry::Error)[0].rfind("Failed to import bank '" + file
                                                   + "', because 'InsertPreset' for preset 'Program 003' at "
                                                     "index 2 failed with the following error: ",
                                               0),
        0u)
        << log.TextsAt(SLogEntry::Error)[0];
    // The database is usable afterwards: no transaction was left open.
    store.Exec("DROP TRIGGER FailThird");
    // The same path can be imported once the trigger is gone, because the failed attempt left no
    // bank row to refuse it.
    EXPECT_TRUE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin), false,
                                             juce::String(file), nullptr));
    EXPECT_EQ(count("Presets"), 4);
}

TEST_F(BankImport, InternalBankBecomesAVirtualBank)
{
    auto plugin = load(paths::fixture_synth_midi);
    ASSERT_NE(plugin, nullptr);
    plugin->setCurrentProgram(0);
    std::int32_t programs = 0;
    ASSERT_TRUE(
        NelvoPilot::ImportInternalBank(&store.context, plugin.get(), 0, false, -1, "My Synth", &programs));
    // This fixture has eight programs, stored at positions 0 to 7.
    EXPECT_EQ(programs, 8);
    EXPECT_EQ(plugin->getCurrentProgram(), 0);
    // The internal bank is stored with an empty location and an ID above 100000.
    EXPECT_GT(store.Scalar("SELECT ID FROM Banks WHERE Name='My Synth' AND OriginalLocation=''"), 100000);
    EXPECT_EQ(count("Presets"), 8);
    EXPECT_EQ(store.Column("SELECT Position FROM BankPresets ORDER BY Position"),
              (std::vector<long long>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(log.TextsAt(SLogEntry::Verbose).front(), "Importing internal bank as 'My Synth'...");
    // No verbose entry starting with "Waited " appears for this plug-in.
    for (const auto& text : log.TextsAt(SLogEntry::Verbose))
        EXPECT_EQ(text.find("Waited "), std::string::npos) << text;

    // A plug-in without programs gives an empty bank.
    auto none = load(paths::fixture_no_programs);
    ASSERT_NE(none, nullptr);
    // An empty bank still gets a bank row, with zero positions.
    ASSERT_TRUE(NelvoPilot::ImportInternalBank(&store.context, none.get(), 0, false, -1, "Empty", &programs));
    EXPECT_EQ(programs, 0);
    EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Banks WHERE Name='Empty'"), 1);
}

TEST_F(BankImport, PluginWithoutChunkCannotGiveItsPrograms)
{
    auto plugin = load(paths::fixture_chunk_empty);
    ASSERT_NE(plugin, nullptr);
    // The plug-in gives no chunk, so its programs cannot be read and no bank row is written.
    EXPECT_FALSE(
        NelvoPilot::ImportInternalBank(&store.context, plugin.get(), 0, false, -1, "Nothing", nullptr));
    EXPECT_EQ(count("Banks"), 0);
    EXPECT_TRUE(
        log.Has(SLogEntry::Error, "Failed to import preset, because it's FileData could not be retrieved."));

    // Its bank cannot be kept, so a bank file is not imported over it.
    const Bytes file =
        chunkBank(static_cast<std::uint32_t>(plugin->getPluginDescription().uniqueId), 4, Bytes(8, 1));
    const std::string path = store.folder.write("Other.fxb", file);
    BankSnapshot kept;
    // The bank file is refused before anything is loaded, because the plug-in's own bank could not
    // be saved first.
    EXPECT_FALSE(NelvoPilot::ImportOrLoadBankFile(&store.context, plugin.get(), idOf(*plugin), kept, false, 0,
                                                  false, -1, juce::String(path), nullptr));
    EXPECT_TRUE(log.Has(SLogEntry::Error, "Failed to import bank '" + path
                                              + "', because the bank of the wrapped VST could not be saved "
                                                "beforehand, so it could not be restored afterwards."));
    EXPECT_EQ(count("Banks"), 0);
}

TEST_F(BankImport, LoadModeLoadsValidatedFilesOnly)
{
    auto plugin = load(paths::fixture_effect_params);
    ASSERT_NE(plugin, nullptr);
    const auto id = static_cast<std::uint32_t>(plugin->getPluginDescription().uniqueId);
    // A context with a null database: only load mode can succeed with it.
    const NelvoPilot::SImportContext noDb{instance, nullptr};

    // A version-2 bank (as VST 2.4 writes it) with other values: loaded, the database untouched.
    const std::string good = store.folder.write("v2.fxb", parameterBank(id, 4, 3, 2));
    plugin->setCurrentProgram(1);
    ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&noDb, 0, false, -1, plugin.get(), idOf(*plugin), true,
                                             juce::String(good), nullptr));
    // The expected value is the one the builder writes for this parameter in the file, not the
    // plug-in's own value, so it shows the file was loaded.
    EXPECT_FLOAT_EQ(plugin->getParameters()[1]->getValue(), static_cast<float>((1 * 7 + 1 * 3) % 64) / 64.0f);
    EXPECT_EQ(plugin->getProgramName(1), "Bank Program 2");

    // Counts beyond the bytes never reach the plug-in.
    Bytes lying = parameterBank(id, 4, 3);
    // Offset 24 holds the program count. Setting it to 400 claims far more records than the bytes
    // of four programs hold.
    putU32(lying, 24, 400);
    const std::string bad = store.folder.write("lying.fxb", lying);
    EXPECT_FALSE(NelvoPilot::LoadOrImportBank(&noDb, 0, false, -1, plugin.get(), idOf(*plugin), true,
                                              juce::String(bad), nullptr));
    EXPECT_TRUE(
        log.Has(SLogEntry::Error, "The bank file '" + bad
                                      + "' could not be loaded. There was a native problem - e.g. mismatch "
                                        "between file size and chunk size or something similar."));
    // A file of another plug-in.
    const std::string other = store.folder.write("other.fxb", parameterBank(0x41424344, 4, 3));
    EXPECT_FALSE(NelvoPilot::LoadOrImportBank(&noDb, 0, false, -1, plugin.get(), idOf(*plugin), true,
                                              juce::String(other), nullptr));
    EXPECT_TRUE(log.Has(SLogEntry::Error,
                        "The bank file '" + other + "' belongs to a different VST (1094861636/ABCD)."));
    // Load mode with a null-database context wrote no bank, and neither did any refusal.
    EXPECT_EQ(count("Banks"), 0);
}

TEST_F(BankImport, PresetFileItems)
{
    auto plugin = load(paths::fixture_effect_params);
    ASSERT_NE(plugin, nullptr);
    const auto id = static_cast<std::uint32_t>(plugin->getPluginDescription().uniqueId);
    const auto accepted = idOf(*plugin);
    const std::string warm =
        store.folder.write("Warm Pad.fxp", parameterPreset(id, "Warm", {0.5f, 0.25f, 0.75f}));
    ASSERT_TRUE(NelvoPilot::ImportOrLoadPresetFile(&store.context, plugin.get(), accepted, false,
                                                   ImportDb::alice, false, -102, juce::String(warm)));
    EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Presets WHERE Name='Warm Pad'"), 1);
    EXPECT_TRUE(log.Has(SLogEntry::Verbose, "Importing preset '" + warm + "'..."));

    Bytes shortImage = parameterPreset(id, "s", {});
    // Cut to 40 bytes, the file is shorter than a preset's 56-byte header.
    shortImage.resize(40);
    const std::string shortFile = store.folder.write("Short.fxp", shortImage);
    EXPECT_FALSE(NelvoPilot::ImportOrLoadPresetFile(&store.context, plugin.get(), accepted, false, 0, false,
                                                    -1, juce::String(shortFile)));
    EXPECT_TRUE(log.Has(SLogEntry::Error,
                        "Failed to import preset file '" + shortFile
                            + "', because it is shorter than the 56 bytes of a VST preset header."));

    // The last argument gives a count that the file's bytes do not hold, which the error below
    // reports.
    const std::string counted = store.folder.write("Counted.fxp", parameterPreset(id, "c", {0.5f}, 99));
    EXPECT_FALSE(NelvoPilot::ImportOrLoadPresetFile(&store.context, plugin.get(), accepted, false, 0, false,
                                                    -1, juce::String(counted)));
    EXPECT_TRUE(log.Has(SLogEntry::Error,
                        "Failed to import preset file '" + counted
                            + "', because its parameter count or chunk size does not fit its size."));
    // Load mode refuses the same file and logs its own message.
    EXPECT_FALSE(NelvoPilot::ImportOrLoadPresetFile(&store.context, plugin.get(), accepted, true, 0, false,
                                                    -1, juce::String(counted)));
    EXPECT_TRUE(log.Has(SLogEntry::Error, "The preset file '" + counted + "' could not be loaded.", false));
    // Only the first preset was stored; every refused file left the table as it was.
    EXPECT_EQ(count("Presets"), 1);

    // Load: the values reach the current program.
    plugin->setCurrentProgram(2);
    ASSERT_TRUE(NelvoPilot::ImportOrLoadPresetFile(&store.context, plugin.get(), accepted, true, 0, false, -1,
                                                   juce::String(warm)));
    // The third value of the preset arrives as parameter 2 of the current program.
    EXPECT_FLOAT_EQ(plugin->getParameters()[2]->getValue(), 0.75f);
}

TEST_F(BankImport, CurrentProgramOfAPluginAsPreset)
{
    auto plugin = load(paths::fixture_effect_chunk);
    ASSERT_NE(plugin, nullptr);
    plugin->setCurrentProgram(3);
    // With an empty name, the preset is stored under the program's own name.
    ASSERT_TRUE(NelvoPilot::ImportInternalPreset(&store.context, plugin.get(), 0, false, -1, ""));
    EXPECT_EQ(store.Data(store.Scalar("SELECT ID FROM Presets WHERE Name='"
                                      + plugin->getProgramName(3).toStdString() + "'")),
              blobOfProgram(*plugin, 3));
    // Again: a duplicate, not a second row, found under the name it is stored with.
    Nelvo::SImportItemFindings found;
    // A second import under another name finds the same data already stored, so no second row is
    // written.
    ASSERT_TRUE(
        NelvoPilot::ImportInternalPreset(&store.context, plugin.get(), 0, false, -1, "Other name", &found));
    EXPECT_EQ(count("Presets"), 1);
    EXPECT_EQ(found.alreadyStored, 1);
    // The name reported is the one already stored, not the new one passed in.
    EXPECT_EQ(found.storedName, plugin->getProgramName(3));
}

TEST_F(BankImport, RealPluginBankThroughJuce)
{
    const char* path = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";
    // The test is skipped on machines where this plug-in is not installed.
    if (!juce::File(path).existsAsFile())
        GTEST_SKIP() << path << " is not installed";
    auto plugin = load(path);
    ASSERT_NE(plugin, nullptr);
    const std::string file = saveBank(*plugin, "Dragonfly Room.fxb");
    BankSnapshot kept;
    std::int32_t programs = 0;
    ASSERT_TRUE(NelvoPilot::ImportOrLoadBankFile(&store.context, plugin.get(), idOf(*plugin), kept, false, 0,
                                                 true, -1, juce::String(file), &programs));
    EXPECT_EQ(count("Presets"), programs);
    EXPECT_EQ(count("BankPresets"), programs);
    // A real plug-in's bank always gives a non-empty snapshot here.
    EXPECT_FALSE(kept.state.isEmpty());
    if (programs > 0)
        EXPECT_EQ(store.Data(store.Scalar("SELECT PresetID FROM BankPresets WHERE Position=0")),
                  blobOfProgram(*plugin, 0));
}

TEST_F(BankImport, HugeRecordAndHighCurrentProgramAreRefusedBeforeJuceReadsThem)
{
    // One program of 5,000,000 parameters (20 MB). JUCE would look for the record of current
    // program 127 at 127 x 20,000,056 bytes, which its int arithmetic wraps to about 1.75 GB
    // before the bank's bytes, after loading record 0 into program 0.
    auto plugin = load(paths::fixture_128_params);
    ASSERT_NE(plugin, nullptr);
    const auto id = static_cast<std::uint32_t>(plugin->getPluginDescription().uniqueId);
    constexpr std::uint32_t parameters = 5000000;
    // A bank header with a program count of 1, padded to byte 156, where the first record starts.
    Bytes bank = header("FxBk", id, 1);
    bank.resize(156, 0);
    const Bytes record = header("FxCk", id, parameters);
    bank.insert(bank.end(), record.begin(), record.end());
    // The record's 56-byte head is followed by four bytes for each of the 5,000,000 parameters.
    bank.resize(156 + 56 + std::size_t{parameters} * 4, 0);
    const std::string file = store.folder.write("Huge.fxb", bank);
    // Frees the 20 MB now that the bytes are on disk.
    bank = Bytes();

    // Program 127 lies beyond the bank's single record.
    plugin->setCurrentProgram(127);
    const NelvoPilot::SImportContext noDb{instance, nullptr};
    EXPECT_FALSE(NelvoPilot::LoadOrImportBank(&noDb, 0, false, -1, plugin.get(), idOf(*plugin), true,
                                              juce::String(file), nullptr));
    EXPECT_TRUE(log.Has(SLogEntry::Error, "The bank file '" + file + "' could not be loaded.", false));
    // The refusal leaves the current program where it was.
    EXPECT_EQ(plugin->getCurrentProgram(), 127);
    plugin->setCurrentProgram(0);
    // Record 0 never reached program 0, so its first value is unchanged.
    EXPECT_FLOAT_EQ(plugin->getParameters()[0]->getValue(), 0.5f); // program 0 as it was
}

TEST_F(BankImport, ImagesThePluginCannotTakeAreRefusedWhole)
{
    auto plugin = load(paths::fixture_effect_params); // 4 programs x 3 parameters, no chunks
    auto chunkPlugin = load(paths::fixture_effect_chunk);
    ASSERT_NE(plugin, nullptr);
    ASSERT_NE(chunkPlugin, nullptr);
    const auto id = static_cast<std::uint32_t>(plugin->getPluginDescription().uniqueId);
    const auto chunkId = static_cast<std::uint32_t>(chunkPlugin->getPluginDescription().uniqueId);
    struct RefusedCase
    {
        const char* label;
        juce::AudioPluginInstance* plugin;
        Bytes image;
        bool isBank;
    };
    // Each image is well formed on its own, but this plug-in cannot take it: chunks for a plug-in
    // without chunks, too few or too many programs for its current program, or an empty chunk.
    const RefusedCase refusedCases[] = {
        {"chunk bank, plug-in without chunks", plugin.get(), chunkBank(id, 4, Bytes(16, 1)), true},
        {"chunk preset, plug-in without chunks", plugin.get(), chunkPreset(id, "c", Bytes(16, 1)), false},
        {"current program 3 beyond a bank of 2", plugin.get(), parameterBank(id, 2, 3), true},
        {"more programs than the plug-in has", plugin.get(), parameterBank(id, 5, 3), true},
        {"preset with an empty chunk", chunkPlugin.get(), chunkPreset(chunkId, "e", {}), false},
    };
    for (const auto& c : refusedCases)
    {
        SCOPED_TRACE(c.label);
        const auto accepted = idOf(*c.plugin);
        const std::string file =
            store.folder.write(std::string(c.label) + (c.isBank ? ".fxb" : ".fxp"), c.image);
        // The first value of program 0 is read first, then the plug-in is moved to program 3, so a
        // bank of two programs does not cover the current program.
        c.plugin->setCurrentProgram(0);
        const float before = c.plugin->getParameters()[0]->getValue();
        c.plugin->setCurrentProgram(3);
        const bool loaded = c.isBank
                                ? NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, c.plugin,
                                                               accepted, true, juce::String(file), nullptr)
                                : NelvoPilot::ImportOrLoadPresetFile(&store.context, c.plugin, accepted, true,
                                                                     0, false, -1, juce::String(file));
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(
            log.Has(SLogEntry::Error,
                    std::string("The ") + (c.isBank ? "bank" : "preset") + " file '" + file
                        + "' could not be loaded. There was a native problem - e.g. mismatch between file "
                          "size and chunk size or something similar."));
        EXPECT_EQ(c.plugin->getCurrentProgram(), 3);
        c.plugin->setCurrentProgram(0);
        // An unchanged program 0 shows that no part of a refused image was loaded.
        EXPECT_FLOAT_EQ(c.plugin->getParameters()[0]->getValue(), before); // nothing loaded half

        // Import mode stores nothing: a bank is not loaded, a preset with an empty chunk is no preset.
        c.plugin->setCurrentProgram(3);
        const bool imported =
            c.isBank ? NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, c.plugin, accepted, false,
                                                    juce::String(file), nullptr)
                     : NelvoPilot::ImportOrLoadPresetFile(&store.context, c.plugin, accepted, false, 0, false,
                                                          -1, juce::String(file));
        // A refused bank is never imported. A chunk preset for the parameter plug-in is not
        // checked here.
        if (c.isBank)
            EXPECT_FALSE(imported);
        if (c.plugin == chunkPlugin.get())
        {
            EXPECT_FALSE(imported);
            EXPECT_TRUE(log.Has(SLogEntry::Error, "Failed to import preset file '" + file
                                                      + "', because it holds an empty chunk."));
        }
    }
    // None of the refused images produced a bank row in either mode.
    EXPECT_EQ(count("Banks"), 0);
}

TEST_F(BankImport, ProgramNamesOfABankFileAreTakenFromTheFile)
{
    auto plugin = load(paths::fixture_effect_params);
    ASSERT_NE(plugin, nullptr);
    const auto id = static_cast<std::uint32_t>(plugin->getPluginDescription().uniqueId);
    Bytes bank = parameterBank(id, 4, 3);
    // Each record is a 56-byte head followed by three 4-byte values.
    const std::size_t record = 56 + 3 * 4;
    const std::string names[] = {"Gr\xC3\xB6\xC3\x9F"
                                 "e",
                                 "Stra\xC3\x9F"
                                 "e \xE2\x82\xAC 1234567890123456",
                                 "Bank Program 3", "Bad \xFF byte"};
    for (std::size_t p = 0; p < 4; ++p)
    {
        const Bytes field = nameField(names[p]);
        // Each program's name field starts 28 bytes into its record.
        std::copy(field.begin(), field.end(), bank.begin() + static_cast<long>(156 + p * record + 28));
    }
    const std::string file = store.folder.write("Names.fxb", bank);
    ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin), false,
                                             juce::String(file), nullptr));
    EXPECT_EQ(store.Texts(
                  "SELECT p.Name FROM BankPresets b JOIN Presets p ON p.ID = b.PresetID ORDER BY b.Position"),
              (std::vector<std::string>{"Gr\xC3\xB6\xC3\x9F"
                                        "e",
                                        "Stra\xC3\x9F"
                                        "e \xE2\x82\xAC 1234567890123456",
                                        "Bank Program 3", "Bad \xEF\xBF\xBD byte"}));
}

TEST_F(BankImport, KeptBankIsTakenOnceAndAnEmptyChunkCannotBeKept)
{
    // A chunk plug-in whose bank chunk is empty: it could not be put back, so no import.
    auto zero = load(NELVO_FIXTURE_CHUNK_ZERO_SIZE);
    ASSERT_NE(zero, nullptr);
    const std::string other = store.folder.write(
        "Zero.fxb",
        chunkBank(static_cast<std::uint32_t>(zero->getPluginDescription().uniqueId), 4, Bytes(8, 1)));
    BankSnapshot kept;
    EXPECT_FALSE(NelvoPilot::ImportOrLoadBankFile(&store.context, zero.get(), idOf(*zero), kept, false, 0,
                                                  false, -1, juce::String(other), nullptr));
    // A bank chunk of size zero cannot be put back afterwards, so the snapshot is not marked as
    // taken.
    EXPECT_FALSE(kept.taken);
    EXPECT_TRUE(log.Has(SLogEntry::Error, "Failed to import bank '" + other
                                              + "', because the bank of the wrapped VST could not be saved "
                                                "beforehand, so it could not be restored afterwards."));

    // A plug-in without programs: taken, empty, and not taken again by the job's next bank.
    auto none = load(paths::fixture_no_programs);
    ASSERT_NE(none, nullptr);
    const auto noneId = static_cast<std::uint32_t>(none->getPluginDescription().uniqueId);
    BankSnapshot keptNone;
    // One snapshot is used for both files, as within one job. The second import must not take the
    // bank again.
    for (const char* name : {"None 1.fxb", "None 2.fxb"})
    {
        const std::string file = store.folder.write(name, parameterBank(noneId, 0, 2));
        EXPECT_TRUE(NelvoPilot::ImportOrLoadBankFile(&store.context, none.get(), idOf(*none), keptNone, false,
                                                     0, false, -1, juce::String(file), nullptr));
        EXPECT_TRUE(keptNone.taken);
        // A plug-in without programs gives an empty state, and an empty state still counts as
        // taken.
        EXPECT_TRUE(keptNone.state.isEmpty());
    }
    // Both files are imported as banks of their own.
    EXPECT_EQ(count("Banks"), 2);
}

TEST_F(BankImport, JobItemsWithoutAWrappedPluginLogAnInternalError)
{
    BankSnapshot kept;
    // Every call runs here, while the array is initialised, before any check in the loop.
    const std::pair<const char*, bool> itemCases[] = {
        {"ImportOrLoadBankFile", NelvoPilot::ImportOrLoadBankFile(&store.context, nullptr, {1}, kept, false,
                                                                  0, false, -1, "/tmp/x.fxb", nullptr)},
        {"ImportOrLoadPresetFile",
         NelvoPilot::ImportOrLoadPresetFile(&store.context, nullptr, {1}, false, 0, false, -1, "/tmp/x.fxp")},
        {"ImportInternalBank",
         NelvoPilot::ImportInternalBank(&store.context, nullptr, 0, false, -1, "Bank", nullptr)},
        {"ImportInternalPreset",
         NelvoPilot::ImportInternalPreset(&store.context, nullptr, 0, false, -1, "Preset")},
    };
    for (const auto& [function, result] : itemCases)
    {
        EXPECT_FALSE(result) << function;
        // Each function logs an internal error naming itself and returns false.
        EXPECT_TRUE(log.Has(SLogEntry::InternalError,
                            "'NelvoPilot::" + std::string(function) + "' was called without a wrapped VST."))
            << function;
    }
}

TEST_F(BankImport, ExceptionInsideTheImportLeavesNoTransactionOpen)
{
    auto plugin = load(paths::fixture_effect_params);
    ASSERT_NE(plugin, nullptr);
    const std::string file = saveBank(*plugin, "Once.fxb");
    ASSERT_TRUE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin), false,
                                             juce::String(file), nullptr));
    // The second import's warning is logged inside its transaction; the logger throws there.
    log.throwOn = "didn't get imported";
    // The logger throws while the second, refused import is inside its transaction, and the
    // exception reaches the caller.
    EXPECT_THROW(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin),
                                              false, juce::String(file), nullptr),
                 std::bad_alloc);
    const std::string copy = saveBank(*plugin, "Once copy.fxb");
    // The import of a copy succeeds, which it could not do if the thrown import had left its
    // transaction open.
    EXPECT_TRUE(NelvoPilot::LoadOrImportBank(&store.context, 0, false, -1, plugin.get(), idOf(*plugin), false,
                                             juce::String(copy), nullptr));
    // Only the first import and the copy are stored; the thrown import added nothing.
    EXPECT_EQ(count("Banks"), 2);
}
} // namespace bank_import_test
