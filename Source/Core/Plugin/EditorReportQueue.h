// Carries what an open editor must hear from threads that may not wait (the audio thread above
// all): the plug-in's reports and the host's parameter changes. Any thread posts into a ring of
// fixed size without a lock, an allocation or a message; the message thread takes the reports in
// the order they were posted. While no editor is open nothing is posted. A post that finds the ring
// full is dropped, and the taker hears that some were lost.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

class EditorReportQueue
{
public:
    EditorReportQueue() noexcept;

    // A host-callback opcode with its index and value (audioMasterAutomate, audioMasterBeginEdit,
    // audioMasterEndEdit, audioMasterUpdateDisplay, audioMasterSizeWindow with the height).
    struct Report
    {
        std::int32_t opcode = 0, index = 0;
        float value = 0.0f;
    };

    // Message thread. Closing forgets what was not taken.
    void SetOpen(bool open) noexcept;
    bool IsOpen() const noexcept { return open.load(std::memory_order_acquire); }

    // Any thread; nothing while no editor is open.
    void Post(const Report& report) noexcept;

    // Message thread: the oldest report not yet taken, or false when there is none.
    bool Take(Report& report) noexcept;
    // Whether reports were dropped since the last call.
    bool TakeLost() noexcept { return lost.exchange(false, std::memory_order_acq_rel); }

private:
    static constexpr std::size_t capacity = 1024; // a power of two

    struct Cell
    {
        std::atomic<std::size_t> sequence{0};
        Report report;
    };

    std::atomic<bool> open{false};
    std::atomic<bool> lost{false};
    std::array<Cell, capacity> cells;
    std::atomic<std::size_t> enqueuePosition{0};
    std::atomic<std::size_t> dequeuePosition{0};
};
