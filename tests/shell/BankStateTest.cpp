// Bank snapshots of a plug-in hosted by JUCE: record form (names and parameter values per
// program) and chunk form.
#include "BankState.h"

#include <FixturePaths.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fp = nelvo::fixture_paths;
namespace fx = nelvo::fixture;

namespace
{
// Fixture for each test: the JUCE GUI initialiser is a member, so plug-ins created in a test body
// are destroyed while it is still alive.
class BankState : public ::testing::Test
{
protected:
    // Loads a VST2 file through JUCE's hosting at 44100 Hz with 512-sample blocks. It uses EXPECT
    // rather than ASSERT because gtest's fatal assertions only work in functions returning void,
    // so callers assert on the null result themselves.
    std::unique_ptr<juce::AudioPluginInstance> load(const std::string& path)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat(new juce::VSTPluginFormat());

        juce::PluginDescription desc;
        desc.fileOrIdentifier = path;
        desc.pluginFormatName = "VST";

        juce::String error;
        auto instance = formats.createPluginInstance(desc, 44100.0, 512, error);
        EXPECT_NE(instance, nullptr) << path << ": " << error;
        return instance;
    }

    // In record form each program has one record: a 64-byte name field, then one 4-byte float per
    // parameter. With 3 parameters a record is 64 + 12 = 76 bytes, so program 1's name starts at
    // byte 76. strnlen caps the name at the field, so a name that fills all 64 bytes with no NUL
    // ends at the field boundary.
    static std::string nameIn(const juce::MemoryBlock& block, int program, int numParams)
    {
        const auto* record =
            static_cast<const char*>(block.getData()) + (size_t)program * (64 + 4 * (size_t)numParams);
        return std::string(record, strnlen(record, 64));
    }

    // The offset is the record offset, plus the 64-byte name, plus 4 bytes for each earlier
    // parameter. For program 1, parameter 2 with 3 parameters: 76 + 64 + 8 = 148. memcpy reads the
    // float whatever the alignment of that byte offset.
    static float valueIn(const juce::MemoryBlock& block, int program, int numParams, int param)
    {
        float v = 0.0f;
        std::memcpy(&v,
                    static_cast<const char*>(block.getData()) + (size_t)program * (64 + 4 * (size_t)numParams)
                        + 64 + 4 * (size_t)param,
                    4);
        return v;
    }

    juce::ScopedJuceInitialiser_GUI juce;
};
} // namespace

TEST_F(BankState, TwoProgramsOfThreeParametersRoundTrip)
{
    auto plugin = load(NELVO_SHELL_FIXTURE_2X3);
    ASSERT_NE(plugin, nullptr);
    const auto& config = fp::config::fixture_effect_params::kConfig;

    juce::MemoryBlock state;
    ASSERT_TRUE(getBankState(*plugin, state));
    // Two programs of 76 bytes each make 152, with nothing beyond the records.
    ASSERT_EQ(state.getSize(), 152u);
    // Taking the snapshot is expected to leave program 1 selected.
    EXPECT_EQ(plugin->getCurrentProgram(), 1);

    for (int program = 0; program < 2; ++program)
    {
        EXPECT_EQ(nameIn(state, program, 3), fx::programName(config, program));
        for (int j = 0; j < 3; ++j)
            EXPECT_FLOAT_EQ(valueIn(state, program, 3, j), fx::defaultParamValue(program, j));
    }

    // Change everything, then restore.
    for (int program = 0; program < 2; ++program)
    {
        // Each program is selected before its name and parameters change, so the values of every
        // program are overwritten, not only those of the current one.
        plugin->setCurrentProgram(program);
        plugin->changeProgramName(program, "Changed");
        for (auto* param : plugin->getParameters())
            param->setValue(0.0f);
    }
    // Program 0 is selected here, so the check after the restore shows the plug-in ends on program
    // 1 again.
    plugin->setCurrentProgram(0);

    ASSERT_TRUE(setBankState(*plugin, state));
    EXPECT_EQ(plugin->getCurrentProgram(), 1);

    juce::MemoryBlock again;
    ASSERT_TRUE(getBankState(*plugin, again));
    // Byte equality covers every name and every value of both programs in one comparison.
    EXPECT_EQ(again, state);
}

TEST_F(BankState, MultiByteNamesAreKeptWhole)
{
    auto plugin = load(fp::fixture_names_utf8);
    ASSERT_NE(plugin, nullptr);
    const auto& config = fp::config::fixture_names_utf8::kConfig;

    juce::MemoryBlock state;
    ASSERT_TRUE(getBankState(*plugin, state));
    // The size follows the fixture's own counts through the same record formula as nameIn.
    ASSERT_EQ(state.getSize(), (size_t)config.numPrograms * (64 + 4 * (size_t)config.numParams));
    // A name cut inside a multi-byte character would differ from the fixture's name here.
    EXPECT_EQ(nameIn(state, 0, config.numParams), fx::programName(config, 0));
}

TEST_F(BankState, RestoreNeverReadsPastANameFieldOrTheBlock)
{
    auto plugin = load(NELVO_SHELL_FIXTURE_2X3);
    ASSERT_NE(plugin, nullptr);

    juce::MemoryBlock state;
    ASSERT_TRUE(getBankState(*plugin, state));

    // A name field of 64 letters without a NUL: the name ends with the field, and the values
    // right behind it are still read as values.
    std::memset(state.getData(), 'A', 64);
    const float v = 0.5f;
    // Offset 64 is program 0's first parameter value, directly after its name field.
    std::memcpy(static_cast<char*>(state.getData()) + 64, &v, 4);

    ASSERT_TRUE(setBankState(*plugin, state));
    // The restore may leave another program current, so program 0 is selected before its name and
    // parameter 0 are read.
    plugin->setCurrentProgram(0);
    const auto name = plugin->getProgramName(0).toStdString();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find_first_not_of('A'), std::string::npos) << name;
    EXPECT_FLOAT_EQ(plugin->getParameters()[0]->getValue(), 0.5f);

    // A block that does not fit the current counts is refused and changes nothing.
    juce::MemoryBlock before;
    ASSERT_TRUE(getBankState(*plugin, before));
    // 151 and 153 are one byte short of and one byte over two 3-parameter records (152). 76 is
    // exactly one program's record, and it must still be refused.
    for (const size_t size : {(size_t)151, (size_t)153, (size_t)76})
    {
        // The second argument zero-fills the block.
        juce::MemoryBlock wrong(size, true);
        EXPECT_FALSE(setBankState(*plugin, wrong)) << size;
    }
    juce::MemoryBlock after;
    ASSERT_TRUE(getBankState(*plugin, after));
    // Snapshots taken before and after the refused blocks are equal, which shows nothing was
    // written.
    EXPECT_EQ(after, before);
}

TEST_F(BankState, NoProgramsGiveAnEmptyStateThatCannotBeRestored)
{
    auto plugin = load(fp::fixture_no_programs);
    ASSERT_NE(plugin, nullptr);

    juce::MemoryBlock state;
    EXPECT_TRUE(getBankState(*plugin, state));
    // With no programs the record form has zero records, so the snapshot succeeds with 0 bytes.
    EXPECT_TRUE(state.isEmpty());
    // An empty block is refused rather than restored as a bank of zero programs.
    EXPECT_FALSE(setBankState(*plugin, state));
}

TEST_F(BankState, ChunkForm)
{
    auto plugin = load(fp::fixture_effect_chunk);
    ASSERT_NE(plugin, nullptr);
    const auto& config = fp::config::fixture_effect_chunk::kConfig;

    juce::MemoryBlock state;
    ASSERT_TRUE(getBankState(*plugin, state));
    // The chunk form must equal the fixture's own chunk for its default state, byte for byte.
    const auto expected = fx::bankChunk(config, fx::defaultState(config));
    ASSERT_EQ(state.getSize(), expected.size());
    EXPECT_EQ(std::memcmp(state.getData(), expected.data(), expected.size()), 0);

    // Moving parameter 0 away first makes the restore visible.
    plugin->getParameters()[0]->setValue(0.0f);
    ASSERT_TRUE(setBankState(*plugin, state));
    EXPECT_FLOAT_EQ(plugin->getParameters()[0]->getValue(), fx::defaultParamValue(0, 0));

    EXPECT_FALSE(setBankState(*plugin, juce::MemoryBlock()));
}

TEST_F(BankState, ChunkPluginWithoutChunkGivesNothing)
{
    auto plugin = load(fp::fixture_chunk_empty);
    ASSERT_NE(plugin, nullptr);

    // The block starts with four known bytes, so the test can see that a failed snapshot leaves it
    // untouched.
    juce::MemoryBlock state("keep", 4);
    EXPECT_FALSE(getBankState(*plugin, state));
    EXPECT_EQ(state.toString(), "keep");
}

TEST_F(BankState, DragonflyChunk)
{
    const char* path = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";
    // Skipped when this third-party plug-in is absent. It exercises the chunk form with a real
    // plug-in's chunk.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not installed";

    auto plugin = load(path);
    ASSERT_NE(plugin, nullptr);

    juce::MemoryBlock state;
    ASSERT_TRUE(getBankState(*plugin, state));
    EXPECT_GT(state.getSize(), 0u);
    EXPECT_TRUE(setBankState(*plugin, state));

    juce::MemoryBlock again;
    ASSERT_TRUE(getBankState(*plugin, again));
    EXPECT_EQ(again, state);
}
