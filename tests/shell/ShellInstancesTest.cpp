// Several instances in one process: of one wrapper file, of two wrapper copies of different
// plug-ins, and created and deleted from several threads at once.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

TEST(ShellInstances, TwoInstancesOfOneWrapperKeepTheirOwnState)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Plug");
    RawHost a, b;
    std::string error;
    ASSERT_TRUE(a.load(wrapper, &error)) << error;
    ASSERT_TRUE(b.load(wrapper, &error)) << error;
    ASSERT_NE(a.effect(), b.effect());

    a.setProgram(1);
    b.setProgram(3);
    a.setParameter(0, 0.1f);
    b.setParameter(0, 0.9f);
    EXPECT_EQ(a.getProgram(), 1);
    EXPECT_EQ(b.getProgram(), 3);
    EXPECT_FLOAT_EQ(a.getParameter(0), 0.1f);
    EXPECT_FLOAT_EQ(b.getParameter(0), 0.9f);

    a.start();
    b.start();
    EXPECT_EQ(a.processReplacing({}, 64).size(), 2u);
    EXPECT_EQ(b.processReplacing({}, 64).size(), 2u);

    // Closing the first leaves the second working; a third one starts after both are gone.
    a.unload();
    EXPECT_EQ(b.getProgram(), 3);
    b.unload();

    RawHost c;
    ASSERT_TRUE(c.load(wrapper, &error)) << error;
    EXPECT_EQ(c.getString(effGetEffectName, 0, 32), "Nelvo FixtureVo");
}

TEST(ShellInstances, TwoWrapperCopiesOfDifferentPlugins)
{
    WrapperSandbox sandbox;
    RawHost a, b;
    std::string error;
    ASSERT_TRUE(a.load(sandbox.wrap(fp::fixture_effect_params, "Effect"), &error)) << error;
    ASSERT_TRUE(b.load(sandbox.wrap(fp::fixture_synth_midi, "Synth"), &error)) << error;

    EXPECT_EQ(a.effect()->uniqueID, 0x4E667850);
    EXPECT_EQ(b.effect()->uniqueID, 0x4E667853);
    EXPECT_EQ(a.numInputs(), 2);
    EXPECT_EQ(b.numInputs(), 0);
    EXPECT_TRUE(b.hasFlag(effFlagsIsSynth));

    // Each copy writes its own log file.
    a.unload();
    b.unload();
    EXPECT_FALSE(sandbox.logText("EffectVo").empty());
    EXPECT_FALSE(sandbox.logText("SynthVo").empty());
}

TEST(ShellInstances, CreatedAndDeletedFromSeveralThreads)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Plug");

    // Keep the library loaded for the whole run, as a host does.
    RawHost keeper;
    std::string error;
    ASSERT_TRUE(keeper.load(wrapper, &error)) << error;

    std::atomic<int> good{0};
    std::vector<std::thread> threads;

    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back(
            [&wrapper, &good]
            {
                for (int i = 0; i < 4; ++i)
                {
                    auto host = std::make_unique<RawHost>();

                    if (host->load(wrapper) && host->effect()->uniqueID == 0x4E667850
                        && host->getString(effGetEffectName, 0, 32) == "Nelvo FixtureVo")
                        ++good;

                    host.reset();
                }
            });
    }

    for (auto& th : threads)
        th.join();

    EXPECT_EQ(good.load(), 12);
    EXPECT_EQ(keeper.getString(effGetEffectName, 0, 32), "Nelvo FixtureVo");
}

// A wrapped plug-in whose own thread reports latency changes until it is closed: closing the
// wrapper while those reports arrive must not touch the half-deleted shell.
TEST(ShellInstances, ClosingWhileTheWrappedPluginReportsFromItsOwnThread)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(NELVO_SHELL_FIXTURE_IO_THREAD, "Busy");

    for (int round = 0; round < 40; ++round)
    {
        RawHost host;
        std::string error;
        ASSERT_TRUE(host.load(wrapper, &error)) << error;
        host.start();
        EXPECT_EQ(host.processReplacing({}, 64).size(), 2u);
        host.unload();
    }
}
