// Loading presets of a presets file into the fixture plug-ins (chunk and parameter state): what
// reaches the plug-in, its program name, the filter state, the host notification, the size
// failures and their message, and the refresh of the filtered list.
#include "FixturePaths.h"
#include "FxImages.h"
#include "ImportDb.h"
#include "JuceHost.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

using namespace fximages;

namespace
{
constexpr std::uint16_t instance = 31;

// Counts the change notices that flag a program change and ignores parameter changes.
struct ProgramChangeProbe : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
    }
    int programChanges = 0;
};

// Writes lower-case hex, two digits per byte, for the x'...' blob literal in addPreset's UPDATE.
std::string hex(const Bytes& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (const auto b : bytes)
        text += {digits[b >> 4], digits[b & 15]};
    return text;
}

class PresetLoad : public ::testing::Test
{
protected:
    // Loads a fixture plug-in, registers the probe and mirrors each program as an internal preset
    // built from its index and name. The ASSERT returns from this helper only, so the test goes on
    // after a failed load.
    void load(const char* path)
    {
        juce::String error;
        wrapped = host.load(path, error);
        ASSERT_NE(wrapped, nullptr) << error;
        wrapped->addListener(&probe);
        for (int i = 0; i < wrapped->getNumPrograms(); ++i)
            internalPresets.emplace_back(i, wrapped->getProgramName(i).toStdString());
    }

    // The probe, declared after wrapped, is destroyed before it, so the probe is removed first.
    // The case loop also calls this to swap plug-ins.
    void TearDown() override
    {
        if (wrapped != nullptr)
            wrapped->removeListener(&probe);
        wrapped.reset();
    }

    // A preset of the database made from an image, then given exactly these stored bytes when
    // any are given. Returns its ID.
    long long addPreset(const std::string& name, const Bytes& image, const Bytes& data = {})
    {
        juce::MemoryBlock block(image.data(), image.size());
        // The import uses a fixed time and the current user, and the new preset's ID is then taken
        // as the highest in Presets.
        EXPECT_TRUE(NelvoPilot::ImportBankOrPresetDataIntoDb(&store.context, 0, false, 0, nullptr,
                                                             store.db->CurrentUser.ID, 1700000000, 0, 0, {},
                                                             juce::String(name), &block, false));
        const long long id = store.Scalar("SELECT MAX(ID) FROM Presets");
        // These stored bytes replace what the import wrote, so the loader can be handed data the
        // image never had.
        if (!data.empty())
            store.Exec("UPDATE Presets SET Data = x'" + hex(data) + "' WHERE ID = " + std::to_string(id));
        return id;
    }

    bool refresh() { return NelvoPilot::RefreshDbPresetList(&store.context, filter, dbPresets); }

    // A missing ID records a failure and gives row 0, so the test goes on.
    std::uint64_t rowOf(long long id) const
    {
        for (std::size_t i = 0; i < dbPresets.size(); ++i)
            if (dbPresets[i].ID == id)
                return i;
        ADD_FAILURE() << "no row for " << id;
        return 0;
    }

    bool loadRow(std::uint64_t row)
    {
        return NelvoPilot::LoadDbPresetRow(&store.context, wrapped.get(), filter, dbPresets, internalPresets,
                                           row);
    }

    std::vector<float> values()
    {
        std::vector<float> v;
        for (auto* p : wrapped->getParameters())
            v.push_back(p->getValue());
        return v;
    }

    std::string nativeProblem(const std::string& file)
    {
        return "The preset file '" + file
               + "' could not be loaded. There was a native problem - e.g. mismatch between file size and "
                 "chunk "
                 "size or something similar.";
    }

    // host is declared before wrapped, so the plug-in instance is destroyed before its host.
    nelvo::test::JuceHost host;
    ImportDb store{instance};
    LogCapture log{instance};
    std::unique_ptr<juce::AudioPluginInstance> wrapped;
    ProgramChangeProbe probe;
    CPresetFilter filter;
    std::vector<Nelvo::CDbPreset> dbPresets, internalPresets;
};
} // namespace

TEST_F(PresetLoad, ChunkGoesInAsAProgramChunkAndNamesTheCurrentProgram)
{
    load(nelvo::fixture_paths::fixture_effect_chunk);
    wrapped->setCurrentProgram(2);
    const auto programTwo = values();
    juce::MemoryBlock chunk;
    // true asks for a program chunk of the current program 2.
    ASSERT_TRUE(juce::VSTPluginFormat::getChunkData(wrapped.get(), chunk, true));
    const auto* bytes = static_cast<const std::uint8_t*>(chunk.getData());
    const long long id =
        addPreset("Warm Pad", chunkPreset(0x4E667843, "x", Bytes(bytes, bytes + chunk.getSize())));

    // Switching to program 0 and checking that the values differ lets the later equality show that
    // the load wrote them.
    wrapped->setCurrentProgram(0);
    ASSERT_NE(values(), programTwo);
    ASSERT_TRUE(refresh());
    const auto row = rowOf(id);
    probe.programChanges = 0;
    ASSERT_TRUE(loadRow(row));

    // The fixture takes a program chunk only with index 1 (a bank chunk has another form).
    EXPECT_EQ(values(), programTwo);
    // The load goes into the current program 0 without switching programs. That program and its
    // mirrored internal preset take the database name.
    EXPECT_EQ(wrapped->getCurrentProgram(), 0);
    EXPECT_EQ(wrapped->getProgramName(0), "Warm Pad");
    EXPECT_EQ(internalPresets[0].Name, "Warm Pad");
    EXPECT_EQ(filter.currentDatabaseRow, CPresetFilter::OptionalRow(row));
    EXPECT_EQ(filter.selectedPresetRows, CPresetFilter::Rows{row});
    EXPECT_EQ(filter.currentPresetId, id);
    EXPECT_EQ(probe.programChanges, 1);
    // The streamed entries[0] is read only when the check fails, that is when entries is not
    // empty.
    EXPECT_TRUE(log.entries.empty()) << log.entries[0].text;
}

TEST_F(PresetLoad, ParametersAreSetOneByOneExtraValuesIgnored)
{
    load(nelvo::fixture_paths::fixture_effect_params);
    // The preset carries five values, but afterwards the plug-in reports three, so the values past
    // its parameters are dropped.
    const long long id =
        addPreset("Bright", parameterPreset(0x4E667850, "x", {0.125f, 0.5f, 0.75f, 0.9f, 0.1f}));
    ASSERT_TRUE(refresh());
    wrapped->setCurrentProgram(1);
    ASSERT_TRUE(loadRow(rowOf(id)));
    EXPECT_EQ(values(), (std::vector<float>{0.125f, 0.5f, 0.75f}));
    EXPECT_EQ(wrapped->getProgramName(1), "Bright");
    EXPECT_EQ(internalPresets[1].Name, "Bright");
    EXPECT_EQ(probe.programChanges, 1);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(PresetLoad, DataThatDoesNotFitSendsNothingAndLogsResult11)
{
    struct Case
    {
        const char* what;
        const char* plugin;
        Bytes data; // stored bytes
    };
    // Each stored layout breaks as its case name says, for example a count of 3 followed by one
    // float, or a chunk size of 5 with 4 bytes after it.
    Bytes tooFewValues = {0, 0, 0, 0, 0, 0, 0, 3};
    appendFloat(tooFewValues, 0.5f);
    Bytes chunkTooLong = {1, 0, 0, 0, 0, 0, 0, 0};
    appendU32(chunkTooLong, 5);
    chunkTooLong.resize(chunkTooLong.size() + 4);
    Bytes chunkForParameters = {1, 0, 0, 0, 0, 0, 0, 0};
    appendU32(chunkForParameters, 4);
    chunkForParameters.resize(chunkForParameters.size() + 4);
    const Case cases[] = {
        {"parameter count beyond the data", nelvo::fixture_paths::fixture_effect_params, tooFewValues},
        {"chunk one byte beyond the data", nelvo::fixture_paths::fixture_effect_chunk, chunkTooLong},
        {"chunk for a plug-in without program chunks", nelvo::fixture_paths::fixture_effect_params,
         chunkForParameters},
        {"shorter than 8 bytes", nelvo::fixture_paths::fixture_effect_params, Bytes{0, 0, 0, 0, 0}},
    };
    long long n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh plug-in with the mirror and the log emptied, so no values, names
        // or entries carry over.
        TearDown();
        internalPresets.clear();
        log.entries.clear();
        load(c.plugin);
        const auto before = values();
        // A distinct name per case keeps the rename check from passing on an earlier case's name.
        const std::string name = "Broken " + std::to_string(++n);
        const long long id =
            addPreset(name, parameterPreset(0x4E667850, name, {0.3f, float(n) / 10}), c.data);
        ASSERT_TRUE(refresh());
        const auto row = rowOf(id);
        filter.currentPresetId = 0;
        EXPECT_FALSE(loadRow(row));
        EXPECT_EQ(values(), before);
        EXPECT_NE(wrapped->getProgramName(wrapped->getCurrentProgram()).toStdString(), name);
        EXPECT_EQ(filter.currentPresetId, 0);
        EXPECT_EQ(probe.programChanges, 0);
        // The file named in the message is 'DbPreset', the 1-based row, and the preset name.
        EXPECT_EQ(log.TextsAt(SLogEntry::Error), std::vector<std::string>{nativeProblem(
                                                     "DbPreset " + std::to_string(row + 1) + ": " + name)});
    }
}

TEST_F(PresetLoad, ChunkOfSizeZeroSendsNothingButRenames)
{
    load(nelvo::fixture_paths::fixture_effect_chunk);
    // A chunk header with a size of 0 and no chunk bytes sends nothing to the plug-in, yet the
    // load succeeds and renames.
    Bytes empty = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto before = values();
    const long long id = addPreset("Silent", parameterPreset(0x4E667843, "s", {0.7f}), empty);
    ASSERT_TRUE(refresh());
    EXPECT_TRUE(loadRow(rowOf(id)));
    EXPECT_EQ(values(), before);
    EXPECT_EQ(wrapped->getProgramName(wrapped->getCurrentProgram()), "Silent");
}

TEST_F(PresetLoad, MissingPresetInternalModeAndRowsOutsideTheList)
{
    load(nelvo::fixture_paths::fixture_effect_params);
    // The flag starts true so the check shows that the call clears it for a missing preset.
    bool sizeFailure = true;
    EXPECT_FALSE(
        NelvoPilot::LoadPresetDataIntoVST(&store.context, wrapped.get(), 4242, "Gone", &sizeFailure));
    EXPECT_FALSE(sizeFailure);
    EXPECT_EQ(log.TextsAt(SLogEntry::Error),
              std::vector<std::string>{
                  "'GetPresetData' couldn't find the preset with ID '4242' and thus the preset "
                  "data could not be loaded."});
    EXPECT_FALSE(NelvoPilot::LoadPresetDataIntoVST(&store.context, nullptr, 1, "Gone", &sizeFailure));

    log.entries.clear();
    const long long id = addPreset("One", parameterPreset(0x4E667850, "x", {0.2f}));
    ASSERT_TRUE(refresh());
    // A row equal to the list size is past the end. This row and the internal mode both fail
    // without a log and leave currentPresetId at 0.
    EXPECT_FALSE(loadRow(dbPresets.size()));
    filter.mode = 1;
    EXPECT_FALSE(loadRow(rowOf(id)));
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(filter.currentPresetId, 0);
}

TEST_F(PresetLoad, RefreshMovesOrClearsTheCurrentRow)
{
    const long long b = addPreset("Bravo", parameterPreset(0x4E667850, "x", {0.2f}));
    addPreset("Alpha", parameterPreset(0x4E667850, "x", {0.3f}));
    addPreset("Charlie", parameterPreset(0x4E667850, "x", {0.4f}));
    // The current preset is Bravo while the row says 0, so refresh moves the row and the selection
    // to Bravo's row.
    filter.currentPresetId = b;
    filter.currentDatabaseRow = 0;
    ASSERT_TRUE(refresh());
    ASSERT_EQ(dbPresets.size(), 3u);
    EXPECT_EQ(filter.currentDatabaseRow, CPresetFilter::OptionalRow(rowOf(b)));
    EXPECT_EQ(filter.selectedPresetRows, CPresetFilter::Rows{rowOf(b)});

    // Internal-bank mode: the program row and selection stay.
    filter.mode = 1;
    filter.currentInternalRow = 3;
    filter.selectedPresetRows = {3};
    // One of the three presets stays and Bravo is not it, so the database row is cleared while the
    // internal row and the selection stay.
    filter.namePattern = CPresetFilter::MakeNamePattern("ar");
    ASSERT_TRUE(refresh());
    EXPECT_EQ(dbPresets.size(), 1u);
    EXPECT_FALSE(filter.currentDatabaseRow.has_value());
    EXPECT_EQ(filter.currentInternalRow, CPresetFilter::OptionalRow(3));
    EXPECT_EQ(filter.selectedPresetRows, CPresetFilter::Rows{3});

    // Back in database mode Bravo is still filtered out, so the row is cleared and the selection
    // emptied.
    filter.mode = 0;
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(filter.currentDatabaseRow.has_value());
    EXPECT_TRUE(filter.selectedPresetRows.empty());
}

TEST_F(PresetLoad, AFailingQueryLogsAndKeepsTheRows)
{
    addPreset("Bravo", parameterPreset(0x4E667850, "x", {0.2f}));
    ASSERT_TRUE(refresh());
    filter.currentDatabaseRow = 0;
    filter.selectedPresetRows = {0};
    // Dropping PresetTags and then filtering by a tag makes the preset query fail.
    store.Exec("DROP TABLE PresetTags");
    filter.tagIds = {-101};
    EXPECT_FALSE(refresh());
    EXPECT_EQ(filter.currentDatabaseRow, CPresetFilter::OptionalRow(0));
    EXPECT_EQ(filter.selectedPresetRows, CPresetFilter::Rows{0});
    const auto errors = log.TextsAt(SLogEntry::InternalError);
    ASSERT_EQ(errors.size(), 1u);
    // rfind at position 0 returning 0 means the text begins with this prefix.
    EXPECT_EQ(errors[0].rfind("'SelectPresets' failed with the following error: ", 0), 0u) << errors[0];
}
