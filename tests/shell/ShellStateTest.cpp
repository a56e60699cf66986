// The host-saved state is exactly the wrapped plug-in's own chunk, or nothing for a plug-in that
// keeps no chunks.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <filesystem>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

namespace
{
struct Pair
{
    WrapperSandbox sandbox;
    RawHost direct, wrapped;

    explicit Pair(const std::string& plugin)
    {
        std::string error;
        EXPECT_TRUE(direct.load(plugin, &error)) << error;
        EXPECT_TRUE(wrapped.load(sandbox.wrap(plugin, std::filesystem::path(plugin).stem().string()), &error))
            << error;
    }
};

// Both get the same chunk, then give back the same bank and program chunks as each other.
void expectSameChunks(Pair& p, const std::vector<uint8_t>& bank)
{
    ASSERT_FALSE(bank.empty());
    p.direct.setChunk(bank, false);
    p.wrapped.setChunk(bank, false);

    VstIntPtr answer = 0;
    const auto wBank = p.wrapped.getChunk(false, &answer);
    EXPECT_EQ((size_t)answer, wBank.size());
    EXPECT_EQ(wBank, p.direct.getChunk(false));
    EXPECT_EQ(p.wrapped.getChunk(true), p.direct.getChunk(true));
}
} // namespace

TEST(ShellState, FixtureChunksRoundTrip)
{
    Pair p(fp::fixture_effect_chunk);

    for (RawHost* h : {&p.direct, &p.wrapped})
    {
        h->setProgram(2);
        h->setParameter(0, 0.125f);
        h->setParameter(2, 0.875f);
    }

    const auto bank = p.direct.getChunk(false);
    EXPECT_EQ(p.wrapped.getChunk(false), bank);
    EXPECT_EQ(p.wrapped.getChunk(true), p.direct.getChunk(true));

    // A fresh wrapped instance restores the saved bank.
    Pair q(fp::fixture_effect_chunk);
    q.wrapped.setChunk(bank, false);
    EXPECT_EQ(q.wrapped.getChunk(false), bank);
    EXPECT_EQ(q.wrapped.getProgram(), 2);
    EXPECT_FLOAT_EQ(q.wrapped.getParameter(2), 0.875f);

    // A program chunk lands in the current program only.
    const auto program = p.direct.getChunk(true);
    q.wrapped.setProgram(0);
    q.wrapped.setChunk(program, true);
    EXPECT_FLOAT_EQ(q.wrapped.getParameter(0), 0.125f);
}

TEST(ShellState, PluginsWithoutChunksGiveNoState)
{
    for (const char* plugin : {fp::fixture_effect_params, fp::fixture_chunk_empty})
    {
        Pair p(plugin);
        VstIntPtr answer = -1;
        EXPECT_TRUE(p.wrapped.getChunk(false, &answer).empty()) << plugin;
        EXPECT_EQ(answer, 0) << plugin;
        EXPECT_TRUE(p.wrapped.getChunk(true).empty()) << plugin;
        // Restoring into it changes nothing.
        EXPECT_EQ(p.wrapped.setChunk({1, 2, 3, 4}, false), 0);
    }
}

TEST(ShellState, DebianPluginsWithRealChunks)
{
    for (const char* plugin : {"/usr/lib/lxvst/DragonflyRoomReverb-vst.so", "/usr/lib/vst/ZynAddSubFX.so"})
    {
        if (!std::filesystem::exists(plugin))
        {
            ADD_FAILURE() << plugin << " is not installed";
            continue;
        }

        Pair p(plugin);
        ASSERT_TRUE(p.wrapped.hasFlag(effFlagsProgramChunks)) << plugin;
        // These plug-ins give their state once opened, as any host does.
        p.direct.start();
        p.wrapped.start();

        const auto bank = p.direct.getChunk(false);
        expectSameChunks(p, bank);
    }
}

TEST(ShellState, MVerbKeepsParametersOnly)
{
    if (!std::filesystem::exists("/usr/lib/vst/MVerb-vst.so"))
        GTEST_SKIP();

    Pair p("/usr/lib/vst/MVerb-vst.so");
    EXPECT_FALSE(p.wrapped.hasFlag(effFlagsProgramChunks));
    EXPECT_TRUE(p.wrapped.getChunk(false).empty());
}
