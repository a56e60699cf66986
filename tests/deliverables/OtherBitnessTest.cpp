// The wrapper beside a plug-in of the other bitness (a 32-bit wrapper beside a 64-bit plug-in,
// or the other way round) cannot load it: it starts with the bitness error in its log and runs
// on as the product itself, with its defaults. The plug-in of the other bitness comes from
// NELVO_OTHER_BITNESS_PLUGIN; the i386 build's CTest sets it for both builds' test programs.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;

namespace
{
constexpr int thisBits = (int)sizeof(void*) * 8;
constexpr int otherBits = thisBits == 64 ? 32 : 64;
} // namespace

TEST(OtherBitness, WrapperStartsWithTheBitnessErrorAndRunsOnWithDefaults)
{
    const char* other = std::getenv("NELVO_OTHER_BITNESS_PLUGIN");
    ASSERT_NE(other, nullptr) << "NELVO_OTHER_BITNESS_PLUGIN names no plug-in";
    ASSERT_TRUE(std::filesystem::exists(other)) << other;

    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    ASSERT_TRUE(host.load(sandbox.wrap(other, "Reverb"), &error)) << error;

    const auto bits = std::to_string(otherBits);
    const std::string expected = "\tError\tThe wrapped VST 'Reverb.so' in '" + sandbox.plugins().string()
                                 + "' is a " + bits + " bit VST. You need to wrap a " + bits
                                 + " bit VST with the " + bits + " bit version of Nelvotrix!";
    const auto log = sandbox.logText("ReverbVo");
    EXPECT_NE(log.find(expected), std::string::npos) << "log:\n" << log << "\nexpected:\n" << expected;

    AEffect* e = host.effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->uniqueID, CCONST('N', 'l', 'V', 'k'));
    EXPECT_EQ(e->numParams, 0);
    EXPECT_EQ(e->numPrograms, 0);
    EXPECT_EQ(host.getString(effGetEffectName, 0, 32), "Nelvotrix");
    EXPECT_EQ(host.getString(effGetProductString, 0, 64)
                  .rfind("Nelvotrix-QZ-" + std::to_string(thisBits) + "-R-", 0),
              0u);
    EXPECT_EQ(host.canDo("receiveVstEvents"), -1);
    EXPECT_TRUE(host.getChunk(false).empty());

    host.start();
    EXPECT_TRUE(host.processReplacing({}, 64).empty());
    host.stop();
    host.start();
    EXPECT_TRUE(host.processReplacing({}, 64).empty());
}
