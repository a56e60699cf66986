// The fixture's model itself: the layouts the tests of other areas rely on.
#include "FixturePaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace fx = nelvo::fixture;
namespace paths = nelvo::fixture_paths;

TEST(FixtureModel, BankChunkLayout)
{
    // The effect variant with chunk state; its layout is 4 programs of 3 parameters.
    const auto& c = paths::config::fixture_effect_chunk::kConfig;
    const auto s = fx::defaultState(c);
    const auto bank = fx::bankChunk(c, s);
    // A 20-byte header, then one record per program of a 24-byte name and 3 four-byte floats: 20 +
    // 4 × 36 = 164 bytes.
    ASSERT_EQ(bank.size(), 20u + 4u * (24u + 4u * 3u));
    EXPECT_EQ(std::memcmp(bank.data(), "NFXB", 4), 0);
    EXPECT_EQ(bank[8], 4);  // programs
    EXPECT_EQ(bank[12], 3); // parameters
    EXPECT_EQ(std::string((const char*)bank.data() + 20), "Program 001");
    float p0;
    // The first parameter of program 0 sits right after that program's 24-byte name, at offset 20
    // + 24.
    std::memcpy(&p0, bank.data() + 20 + 24, 4);
    EXPECT_EQ(p0, 0.5f);
    const auto program = fx::programChunk(c, s);
    // The program chunk has a 12-byte header, then one name and one program's 3 floats: 12 + 24 +
    // 12 = 48.
    EXPECT_EQ(program.size(), 12u + 24u + 12u);
    fx::State t = s;
    t.programs[2].params[1] = 0.0f;
    // Applying the default bank to a state with one changed value must put the default back, which
    // shows that the bank carries every program.
    EXPECT_TRUE(fx::applyChunk(c, t, bank.data(), bank.size(), false));
    EXPECT_EQ(t.programs[2].params[1], s.programs[2].params[1]);
    // The synth variant has the same per-program layout with 20000 bytes more.
    EXPECT_EQ(fx::bankChunk(paths::config::fixture_synth_chunk::kConfig,
                            fx::defaultState(paths::config::fixture_synth_chunk::kConfig))
                  .size(),
              20u + 4u * (24u + 12u) + 20000u);
}

TEST(FixtureModel, UserRecordImitatesTheProductRecord)
{
    // The record is 64 bytes: an 8-byte tag, a 32-bit integer at offset 8, a byte 11, three zeros,
    // 'R' at offset 16, and zeros up to the end.
    const auto r = fx::userRecord(1);
    EXPECT_EQ(std::memcmp(r.data(), "Nelvo\0\0\0", 8), 0);
    int32_t version;
    std::memcpy(&version, r.data() + 8, 4);
    EXPECT_EQ(version, 100010777);
    EXPECT_EQ(r[12], 11);
    EXPECT_EQ(r[13], 0);
    EXPECT_EQ(r[14], 0);
    EXPECT_EQ(r[15], 0);
    EXPECT_EQ(r[16], 'R');
    for (size_t i = 17; i < 64; ++i)
        EXPECT_EQ(r[i], 0) << i;
    // Record 2 shares the first six bytes of the tag, including the terminating zero; record 3
    // only shares the five letters and differs at the sixth byte.
    EXPECT_EQ(std::memcmp(fx::userRecord(2).data(), "Nelvo\0", 6), 0);
    EXPECT_NE(std::memcmp(fx::userRecord(3).data(), "Nelvo\0", 6), 0);
    EXPECT_EQ(std::memcmp(fx::userRecord(3).data(), "Nelvo", 5), 0); // a prefix only
}

TEST(FixtureModel, VariantsAreDistinct)
{
    std::set<std::string> names;
    std::set<int32_t> ids;
    for (const auto& v : paths::kAll)
    {
        // Each variant's table name must equal the variant name in its own config, and its path
        // must end in that name plus ".so".
        EXPECT_EQ(std::string(v.name), std::string(v.config.variant));
        EXPECT_TRUE(names.insert(v.name).second) << v.name;
        EXPECT_TRUE(ids.insert(v.config.uniqueId).second) << v.name;
        EXPECT_NE(std::string(v.path).find(std::string("/") + v.name + ".so"), std::string::npos);
    }
    // A lower bound only, so adding variants does not break the test.
    EXPECT_GE(names.size(), 10u);
    EXPECT_EQ(paths::config::fixture_128_params::kConfig.numPrograms, 128);
    EXPECT_TRUE(paths::config::fixture_128_chunk::kConfig.chunks);
    // This variant answers -1 to "receiveVstMidiEvent" but 1 to "receiveVstEvents", the mismatch
    // the variant is named for.
    EXPECT_EQ(fx::canDoAnswer(paths::config::fixture_midi_mismatch::kConfig, "receiveVstMidiEvent"), -1);
    EXPECT_EQ(fx::canDoAnswer(paths::config::fixture_midi_mismatch::kConfig, "receiveVstEvents"), 1);
    EXPECT_EQ(fx::canDoAnswer(paths::config::fixture_midi_mismatch::kConfig, "bypass"), 1);
}

TEST(FixtureModel, ProgramNamesFitTheVst24Limit)
{
    for (const auto& v : paths::kAll)
        for (int p = 0; p < v.config.numPrograms; ++p)
            EXPECT_LT(fx::programName(v.config, p).size(), 24u);
}
