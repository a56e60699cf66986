// The processor's forwarder of the wrapped plug-in's change reports to the open editor: latency
// alone never reaches it, other threads reach it only while it is attached, and a detached editor
// hears nothing, whichever thread reports.
#include "EditorChangesForwarder.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
using Details = juce::AudioProcessorListener::ChangeDetails;

struct Target : EditorChangesForwarder::ITarget
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& d) override
    {
        calls.push_back({d.programChanged, d.parameterInfoChanged, std::this_thread::get_id()});
    }
    void hostProgramChanged(int program) override { programs.push_back(program); }

    struct Call
    {
        bool program, parameterInfo;
        std::thread::id thread;
    };
    std::vector<Call> calls;
    std::vector<int> programs;
};

TEST(EditorChangesForwarder, PassesProgramAndParameterInfoWhileAttachedAndDropsLatency)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    EditorChangesForwarder forwarder;
    Target target;

    auto fromThread = [&](const Details& d)
    {
        std::thread t([&] { forwarder.audioProcessorChanged(nullptr, d); });
        t.join();
    };

    // Nobody attached: nothing anywhere.
    forwarder.audioProcessorChanged(nullptr, Details().withProgramChanged(true));
    fromThread(Details().withProgramChanged(true));
    forwarder.HostProgramChanged(3);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_TRUE(target.programs.empty());

    forwarder.Attach(&target);
    fromThread(Details().withLatencyChanged(true));
    forwarder.audioProcessorChanged(nullptr, Details().withLatencyChanged(true));
    EXPECT_TRUE(target.calls.empty());

    fromThread(Details().withProgramChanged(true).withLatencyChanged(true));
    forwarder.audioProcessorChanged(nullptr, Details().withParameterInfoChanged(true));
    forwarder.HostProgramChanged(5);
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_TRUE(target.calls[0].program);
    EXPECT_NE(target.calls[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(target.calls[1].parameterInfo);
    EXPECT_EQ(target.calls[1].thread, std::this_thread::get_id());
    EXPECT_EQ(target.programs, std::vector<int>{5});

    // Detaching another target changes nothing; detaching this one ends it.
    Target other;
    forwarder.Detach(&other);
    forwarder.audioProcessorChanged(nullptr, Details().withProgramChanged(true));
    EXPECT_EQ(target.calls.size(), 3u);
    forwarder.Detach(&target);
    fromThread(Details().withProgramChanged(true));
    forwarder.audioProcessorChanged(nullptr, Details().withProgramChanged(true));
    EXPECT_EQ(target.calls.size(), 3u);
    juce::MessageManager::deleteInstance();
}
} // namespace
