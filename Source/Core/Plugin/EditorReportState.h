// What an open editor has still to hear of the wrapped plug-in and the host, kept as the latest
// state rather than as a list of events: which parameters changed (with their latest values), the
// latest window size the plug-in asked for, whether it asked to update its display, whether its
// programs or parameter information changed, the program the host set and whether the host
// restored a state (and which of the two came last). Any thread notes a change without a lock, an allocation or a message, so the
// audio thread may too; the message thread takes what changed since it last looked. However many
// changes come between two looks, none is lost: a later one only replaces an earlier value.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

class EditorReportState
{
public:
    // Room for the values of this many parameters (before anything is noted; never changed). A
    // parameter beyond them makes the taker read every value again.
    explicit EditorReportState(int numParameters = 0);

    // Message thread. Opening and closing forget what was not taken: a new editor reads the
    // current state itself. Nothing is noted while closed.
    void SetOpen(bool open) noexcept;
    bool IsOpen() const noexcept { return open.load(std::memory_order_acquire); }

    // Any thread.
    void ParameterChanged(int index, float value) noexcept;
    void WindowSized(int width, int height) noexcept;
    void DisplayChanged() noexcept;
    void PluginChanged(bool programChanged, bool parameterInfoChanged) noexcept;
    void HostProgramChanged(int program) noexcept;
    void HostStateRestored() noexcept;

    // Message thread: each parameter that changed since the last look, once, with its latest
    // value.
    template <typename Each>
    void TakeParameters(Each&& each) noexcept
    {
        for (int word = 0; word < numWords; ++word)
            for (auto bits = changedWords[(size_t)word].exchange(0, std::memory_order_acquire); bits != 0;
                 bits &= bits - 1)
            {
                const int index = word * 64 + __builtin_ctzll(bits);
                each(index, values[(size_t)index].load(std::memory_order_relaxed));
            }
    }

    // Message thread: everything else that changed since the last look.
    struct Changes
    {
        bool everyParameter = false; // a parameter beyond the room changed: read every value
        std::optional<std::pair<int, int>> windowSize;
        bool displayChanged = false, programChanged = false, parameterInfoChanged = false;
        std::optional<int> hostProgram;
        bool hostStateRestored = false;
        // Both came: whether the host's last program change came before its last state restore.
        bool hostProgramFirst = false;
    };
    Changes TakeChanges() noexcept;

private:
    void forgetAll() noexcept;

    std::atomic<bool> open{false};
    const int numParameters;
    const int numWords;
    std::unique_ptr<std::atomic<std::uint64_t>[]> changedWords;
    std::unique_ptr<std::atomic<float>[]> values;
    std::atomic<bool> everyParameter{false};
    // Width in the high half, height in the low; the flag says whether a size is waiting.
    std::atomic<std::uint64_t> windowSize{0};
    std::atomic<bool> windowSized{false};
    std::atomic<bool> displayChanged{false}, programChanged{false}, parameterInfoChanged{false};
    std::atomic<int> hostProgram{-1};
    std::atomic<bool> hostProgramChanged{false};
    std::atomic<bool> hostStateRestored{false};
    // The host's order: each program change and state restore takes the next number.
    std::atomic<std::uint32_t> hostCalls{0};
    std::atomic<std::uint32_t> hostProgramNumber{0}, hostRestoreNumber{0};
};
