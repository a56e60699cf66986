// The one route to the open editor keeps the latest state, not a list of events: however many
// changes come between two looks of the editor's timer, and from however many threads, each
// changed parameter is taken once with its latest value, and the latest size, display update,
// program change and state restore are all there. Nothing is noted while no editor is open.
#include "EditorReportState.h"

#include <gtest/gtest.h>

#include <map>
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
