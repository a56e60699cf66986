// The one route to the open editor keeps the latest state, not a list of events: however many
// changes come between two looks of the editor's timer, and from however many threads, each
// changed parameter is taken once with its latest value, and the latest size, display update,
// program change and state restore are all there. Nothing is noted while no editor is open. The
// editor hears the host's program change and state restore in the host's order.
#include "EditorReportState.h"
#include "EditorRoute.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::map<int, float> takeParameters(EditorReportState& state)
{
    std::map<int, float> taken;
    state.TakeParameters([&](int index, float value)
                         { EXPECT_TRUE(taken.emplace(index, value).second) << index; });
    return taken;
}
} // namespace

TEST(EditorReportState, NothingIsLostHoweverManyChangesComeBetweenTwoLooks)
{
    constexpr int numParameters = 130, numThreads = 4, rounds = 50;
    EditorReportState state(numParameters);

    // Closed: nothing is noted.
    state.ParameterChanged(3, 0.5f);
    state.WindowSized(10, 20);
    state.HostProgramChanged(2);
    state.SetOpen(true);
    EXPECT_TRUE(takeParameters(state).empty());
    EXPECT_FALSE(state.TakeChanges().windowSize.has_value());

    // 26,000 changes (each thread its own parameters, each value larger than the one before),
    // then a new size and the rest, from another thread.
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back(
            [&state, t]
            {
                for (int round = 0; round < rounds; ++round)
                    for (int index = t; index < numParameters; index += numThreads)
                        state.ParameterChanged(index, (float)round / rounds + (float)index / 1000.0f);
            });
    for (auto& thread : threads)
        thread.join();
    std::thread(
        [&]
        {
            state.WindowSized(640, 480);
            state.WindowSized(700, 520);
            state.DisplayChanged();
            state.PluginChanged(true, false);
            state.HostProgramChanged(5);
            state.HostProgramChanged(7);
            state.HostStateRestored();
            state.ParameterChanged(numParameters + 2, 1.0f); // beyond the room
        })
        .join();

    const auto parameters = takeParameters(state);
    ASSERT_EQ(parameters.size(), (size_t)numParameters);
    for (const auto& [index, value] : parameters)
        EXPECT_EQ(value, (float)(rounds - 1) / rounds + (float)index / 1000.0f) << index;

    const auto changes = state.TakeChanges();
    EXPECT_TRUE(changes.everyParameter);
    ASSERT_TRUE(changes.windowSize.has_value());
    EXPECT_EQ(*changes.windowSize, std::make_pair(700, 520));
    EXPECT_TRUE(changes.displayChanged);
    EXPECT_TRUE(changes.programChanged);
    EXPECT_FALSE(changes.parameterInfoChanged);
    EXPECT_EQ(changes.hostProgram, 7);
    EXPECT_TRUE(changes.hostStateRestored);

    // Taken once: the next look finds nothing new.
    EXPECT_TRUE(takeParameters(state).empty());
    const auto again = state.TakeChanges();
    EXPECT_FALSE(again.everyParameter || again.windowSize || again.displayChanged || again.programChanged
                 || again.hostProgram || again.hostStateRestored);

    // A new editor reads the current state itself: what the last one did not take is forgotten.
    state.ParameterChanged(1, 0.25f);
    state.DisplayChanged();
    state.SetOpen(false);
    state.SetOpen(true);
    EXPECT_TRUE(takeParameters(state).empty());
    EXPECT_FALSE(state.TakeChanges().displayChanged);
}

// The taker looks while the writers write, as the editor's timer does: every value it takes for a
// parameter is one a writer wrote for it (none torn, none invented), never older than one it took
// before, and its last look after the writers end finds each parameter's last value (none lost).
// Window sizes are taken whole: each one taken is a size a writer asked for. However the threads
// are scheduled (one core or many), the writers stop halfway until the taker has looked once
// while all of them wait there: that look finds the first half's last values, and what follows
// comes after it.
TEST(EditorReportState, ATakerBesideTheWritersSeesNoLostTornOrOlderUpdate)
{
    constexpr int numParameters = 70, numThreads = 3, rounds = 3000;
    EditorReportState state(numParameters);
    state.SetOpen(true);

    // Parameter i gets i / 1000 + round, exactly representable in a float at these sizes.
    const auto valueOf = [](int index, int round) { return (float)round + (float)index / 1000.0f; };
    std::atomic<int> running{numThreads}, atHalfway{0};
    std::atomic<bool> lookedAtHalfway{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < numThreads; ++t)
        writers.emplace_back(
            [&, t]
            {
                for (int round = 0; round < rounds; ++round)
                {
                    if (round == rounds / 2)
                    {
                        ++atHalfway;
                        while (!lookedAtHalfway.load())
                            std::this_thread::yield();
                    }
                    for (int index = t; index < numParameters; index += numThreads)
                        state.ParameterChanged(index, valueOf(index, round));
                    // Height is always twice the width plus one: a torn size would break it.
                    state.WindowSized(100 + round + t, 2 * (100 + round + t) + 1);
                }
                --running;
            });

    std::vector<float> last((size_t)numParameters, -1.0f);
    std::vector<std::string> faults;
    const auto look = [&]
    {
        state.TakeParameters(
            [&](int index, float value)
            {
                const int round = (int)value;
                if (index < 0 || index >= numParameters || value != valueOf(index, round) || round < 0
                    || round >= rounds)
                    faults.push_back("parameter " + std::to_string(index) + " took " + std::to_string(value));
                else if (value < last[(size_t)index])
                    faults.push_back("parameter " + std::to_string(index) + " went back to "
                                     + std::to_string(value));
                else
                    last[(size_t)index] = value;
            });
        if (const auto size = state.TakeChanges().windowSize)
            if (size->second != 2 * size->first + 1)
                faults.push_back("torn size " + std::to_string(size->first) + "x"
                                 + std::to_string(size->second));
    };
    std::vector<float> atHalf;
    while (running.load() > 0)
    {
        const bool allAtHalfway = atHalfway.load() == numThreads;
        look();
        if (allAtHalfway && !lookedAtHalfway.load())
        {
            atHalf = last;
            lookedAtHalfway = true;
        }
    }
    for (auto& writer : writers)
        writer.join();
    look();

    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
    ASSERT_EQ(atHalf.size(), (size_t)numParameters);
    for (int index = 0; index < numParameters; ++index)
        EXPECT_EQ(atHalf[(size_t)index], valueOf(index, rounds / 2 - 1))
            << "lost at halfway: parameter " << index;
    for (int index = 0; index < numParameters; ++index)
        EXPECT_EQ(last[(size_t)index], valueOf(index, rounds - 1)) << "lost: parameter " << index;
}

// The host's program changes and state restores reach the editor in the host's order, also when
// both come between two looks of the timer, from the host's thread: a program set after a restore
// is the one the editor shows, and a restore after a program change brings its own program.
TEST(EditorRoute, TheEditorHearsTheHostsProgramAndRestoreInTheHostsOrder)
{
    struct Editor : EditorRoute::IEditor
    {
        std::vector<std::string> heard;
        void wrappedPluginChanged(const juce::AudioProcessorListener::ChangeDetails&) override {}
        void hostProgramChanged(int program) override
        {
            heard.push_back("program " + std::to_string(program));
        }
        void hostStateRestored() override { heard.push_back("restore"); }
    };
    struct Case
    {
        const char* name;
        std::vector<std::string> calls, heard;
    };
    const Case cases[] = {
        {"program, then restore", {"program 3", "restore"}, {"program 3", "restore"}},
        {"restore, then program", {"restore", "program 3"}, {"restore", "program 3"}},
        {"program, restore, program", {"program 1", "restore", "program 4"}, {"restore", "program 4"}},
        {"restore, program, restore", {"restore", "program 2", "restore"}, {"program 2", "restore"}},
        {"program alone", {"program 5"}, {"program 5"}},
        {"restore alone", {"restore"}, {"restore"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditorRoute route(4);
        Editor editor;
        route.SetEditor(&editor);
        route.SetOpen(true);
        std::thread(
            [&]
            {
                for (const auto& call : c.calls)
                {
                    if (call == "restore")
                        route.HostStateRestored();
                    else
                        route.HostProgramChanged(std::stoi(call.substr(8)));
                }
            })
            .join();
        EXPECT_TRUE(nelvo::test::runMessagesUntil([&] { return editor.heard.size() >= c.heard.size(); }));
        EXPECT_EQ(editor.heard, c.heard);
        route.SetOpen(false);
    }
}
