#include "EditorReportQueue.h"

// A bounded queue for many posting threads: each cell's sequence number says whether it is free
// for the post at a position or holds the report for the take at that position.
EditorReportQueue::EditorReportQueue() noexcept
{
    for (std::size_t i = 0; i < capacity; ++i)
        cells[i].sequence.store(i, std::memory_order_relaxed);
}

void EditorReportQueue::SetOpen(bool shouldBeOpen) noexcept
{
    // A new editor reads the current values itself: what an earlier one did not take is forgotten.
    open.store(false, std::memory_order_release);
    Report forgotten;
    while (Take(forgotten))
    {
    }
    lost.store(false, std::memory_order_release);
    open.store(shouldBeOpen, std::memory_order_release);
}

void EditorReportQueue::Post(const Report& report) noexcept
{
    if (!open.load(std::memory_order_acquire))
        return;

    auto position = enqueuePosition.load(std::memory_order_relaxed);

    for (;;)
    {
        auto& cell = cells[position & (capacity - 1)];
        const auto sequence = cell.sequence.load(std::memory_order_acquire);
        const auto difference = (std::ptrdiff_t)sequence - (std::ptrdiff_t)position;

        if (difference == 0)
        {
            if (enqueuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.report = report;
                cell.sequence.store(position + 1, std::memory_order_release);
                return;
            }
        }
        else if (difference < 0)
        {
            lost.store(true, std::memory_order_release);
            return;
        }
        else
        {
            position = enqueuePosition.load(std::memory_order_relaxed);
        }
    }
}

bool EditorReportQueue::Take(Report& report) noexcept
{
    auto position = dequeuePosition.load(std::memory_order_relaxed);

    for (;;)
    {
        auto& cell = cells[position & (capacity - 1)];
        const auto sequence = cell.sequence.load(std::memory_order_acquire);
        const auto difference = (std::ptrdiff_t)sequence - (std::ptrdiff_t)(position + 1);

        if (difference == 0)
        {
            if (dequeuePosition.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                report = cell.report;
                cell.sequence.store(position + capacity, std::memory_order_release);
                return true;
            }
        }
        else if (difference < 0)
        {
            return false;
        }
        else
        {
            position = dequeuePosition.load(std::memory_order_relaxed);
        }
    }
}
