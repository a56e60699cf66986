// The options record and its change protocol: compare, store, tell the listeners from the last
// to the first, while listeners may unregister themselves or others.

#include "COptions.h"
#include "ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Listener that logs each call as (its own id, option code) into one vector shared by all
// recorders, so the order across listeners shows in a single log; onCall, if set, runs after the
// entry is logged.
struct Recorder : Nelvo::IOptionChangedListener
{
    Recorder(std::vector<std::pair<int, int>>& log, int id) : calls(log), name(id) {}

    void optionChanged(std::uint8_t code) override
    {
        // The entry is logged before onCall runs, so a listener that removes itself or others
        // during its call still counts as told.
        calls.emplace_back(name, code);

        if (onCall)
            onCall();
    }

    // A reference to a log that the test owns: the log must outlive every recorder that writes to
    // it.
    std::vector<std::pair<int, int>>& calls;
    int name;
    std::function<void()> onCall;
};

TEST(COptions, NewInstanceDefaults)
{
    const COptions o;
    EXPECT_TRUE(o.listeners.isEmpty());
    EXPECT_FALSE(o.toolTipsOnBar);
    EXPECT_FALSE(o.infoTips);
    EXPECT_FALSE(o.maintenanceMode);
    EXPECT_FALSE(o.searchHintFlag);
    EXPECT_FALSE(o.showLogWindow);
    EXPECT_TRUE(o.showCounters);
    EXPECT_EQ(-1, o.colorBarSource);
    EXPECT_FLOAT_EQ(0.93f, o.pickerAlpha);
}

// ChangeOption returns false and tells no one when the new value equals the stored one. Otherwise
// it stores the value and tells the listeners from the last registered to the first, passing the
// option's code.
TEST(COptions, ChangeTellsEveryListenerLastFirstAndEqualValuesNone)
{
    std::vector<std::pair<int, int>> calls;
    Recorder a(calls, 1), b(calls, 2), c(calls, 3);
    COptions o;
    o.listeners.addIfNotAlreadyThere(&a);
    o.listeners.addIfNotAlreadyThere(&b);
    o.listeners.addIfNotAlreadyThere(&c);

    // Both values equal the defaults (showCounters true, colorBarSource -1), so neither call
    // changes anything.
    EXPECT_FALSE(o.ChangeOption(o.showCounters, true, COptions::ShowCounters));
    EXPECT_FALSE(o.ChangeOption(o.colorBarSource, -1, COptions::ColorBarSource));
    EXPECT_TRUE(calls.empty());

    EXPECT_TRUE(o.ChangeOption(o.colorBarSource, COptions::colorBarBanks, COptions::ColorBarSource));
    EXPECT_EQ(200000, o.colorBarSource);
    // Registered as a, b, c, they are told c (3), b (2), a (1), each with the ColorBarSource code
    // 6.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 6}, {2, 6}, {1, 6}}), calls);

    calls.clear();
    EXPECT_TRUE(o.ChangeOption(o.toolTipsOnBar, true, COptions::ToolTipsOnBar));
    EXPECT_TRUE(o.toolTipsOnBar);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 1}, {2, 1}, {1, 1}}), calls);
}

// One row of the table below; listeners are named 1 to 4 in the order they were registered.
struct RemovalCase
{
    const char* name;
    int remover;                // the listener that removes during its call
    std::vector<int> removes;   // which listeners it removes
    std::vector<int> expected;  // who is told, in order
    std::vector<int> remaining; // who is still registered afterwards
};

// Worked row "removes itself and the next one not yet told": 4 is told, then 3 removes 3 and 2, so
// 2 is gone before its turn and 1 is told next; 1 and 4 remain. In "removes everybody", 3 empties
// the list and no one after it is told.
TEST(COptions, ListenersRemovingThemselvesOrOthersDuringTheCall)
{
    // Registered in the order 1, 2, 3, 4; told 4, 3, 2, 1.
    const RemovalCase cases[] = {
        {"last removes itself", 4, {4}, {4, 3, 2, 1}, {1, 2, 3}},
        {"middle removes itself", 3, {3}, {4, 3, 2, 1}, {1, 2, 4}},
        {"first removes itself", 1, {1}, {4, 3, 2, 1}, {2, 3, 4}},
        {"removes one already told", 2, {4}, {4, 3, 2, 1}, {1, 2, 3}},
        {"removes itself and all already told", 2, {2, 3, 4}, {4, 3, 2, 1}, {1}},
        {"removes everybody", 3, {1, 2, 3, 4}, {4, 3}, {}},
        {"removes itself and the next one not yet told", 3, {3, 2}, {4, 3, 1}, {1, 4}},
        {"removes a lower one not yet told", 4, {2}, {4, 3, 1}, {1, 3, 4}},
        {"removes the lowest one not yet told", 3, {1}, {4, 3, 2}, {2, 3, 4}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> calls;
        std::vector<std::unique_ptr<Recorder>> recorders;
        COptions o;

        for (int i = 1; i <= 4; ++i)
        {
            recorders.push_back(std::make_unique<Recorder>(calls, i));
            o.listeners.addIfNotAlreadyThere(recorders.back().get());
        }

        // Names start at 1 and indexes at 0, hence the minus one. The lambda captures by
        // reference, so it uses this row, this options object and these recorders.
        recorders[(size_t)c.remover - 1]->onCall = [&]
        {
            for (int r : c.removes)
                o.listeners.removeFirstMatchingValue(recorders[(size_t)r - 1].get());
        };

        // maintenanceMode starts false, so setting it to true is a real change and every remaining
        // listener is told code 3.
        o.ChangeOption(o.maintenanceMode, true, COptions::MaintenanceMode);

        std::vector<int> told;

        for (const auto& [who, code] : calls)
        {
            told.push_back(who);
            EXPECT_EQ(3, code);
        }

        EXPECT_EQ(c.expected, told);

        std::vector<int> remaining;

        // The list is read in registration order, so the remaining names are compared in ascending
        // order.
        for (auto* l : o.listeners)
            remaining.push_back(static_cast<Recorder*>(l)->name);

        EXPECT_EQ(c.remaining, remaining);
    }
}

// Entry a is erased during b's call, before a's turn, so a is never told; the null entry is
// skipped; b is told once and the list ends as {nullptr, &b}.
TEST(ListenerList, WorksOnStandardVectorsAndSkipsNullEntries)
{
    std::vector<int*> list;
    int a = 0, b = 0;
    list = {&a, nullptr, &b};
    std::vector<int*> order;
    Nelvo::CallListenersLastToFirst(list,
                                    [&](int& l)
                                    {
                                        order.push_back(&l);
                                        list.erase(
                                            list.begin()); // the first entry goes while the last is told
                                    });
    EXPECT_EQ((std::vector<int*>{&b}), order);
    EXPECT_EQ((std::vector<int*>{nullptr, &b}), list);

    std::vector<int*> empty;
    // On an empty list the callback must never run; FAIL() would fail the test if it did.
    Nelvo::CallListenersLastToFirst(empty, [](int&) { FAIL(); });
}
} // namespace
