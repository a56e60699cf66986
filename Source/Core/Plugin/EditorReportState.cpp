/*
 * Gathers what an open editor must hear as flags and latest values held in atomics, so any thread
 * can report without a lock or an allocation, and the message thread collects the flags with
 * TakeChanges. Parameter changes set one bit per parameter in 64-bit words, next to each
 * parameter's latest value. A window size is packed into one 64-bit word. Host program changes and
 * state restores each get a number from one shared counter, so their order can be told. Every
 * report is ignored while closed, and opening or closing first clears what is pending.
 */
#include "EditorReportState.h"

#include <algorithm>

EditorReportState::EditorReportState(int parameters)
    : numParameters(std::max(0, parameters)),
      numWords((numParameters + 63) / 64),
      changedWords(std::make_unique<std::atomic<std::uint64_t>[]>((size_t)numWords)),
      values(std::make_unique<std::atomic<float>[]>((size_t)numParameters))
{
    forgetAll();
}

void EditorReportState::SetOpen(bool shouldBeOpen) noexcept
{
    // Closing first stops new reports from landing while the old ones are cleared.
    open.store(false, std::memory_order_release);
    forgetAll();
    open.store(shouldBeOpen, std::memory_order_release);
}

void EditorReportState::forgetAll() noexcept
{
    for (int word = 0; word < numWords; ++word)
        changedWords[(size_t)word].store(0, std::memory_order_relaxed);
    // TakeChanges is called only to clear every flag; its result is dropped.
    TakeChanges();
}

void EditorReportState::ParameterChanged(int index, float value) noexcept
{
    if (!IsOpen())
        return;

    // An index outside 0 to numParameters - 1 has no bit of its own, so it raises everyParameter
    // instead.
    if (index < 0 || index >= numParameters)
    {
        everyParameter.store(true, std::memory_order_release);
        return;
    }

    // The value first: whoever takes the flag finds this value or a later one.
    values[(size_t)index].store(value, std::memory_order_relaxed);
    // For example, index 70 sets bit 6 of word 1.
    changedWords[(size_t)(index / 64)].fetch_or(std::uint64_t{1} << (index % 64), std::memory_order_release);
}

void EditorReportState::WindowSized(int width, int height) noexcept
{
    if (!IsOpen())
        return;

    // The width goes in the high 32 bits and the height in the low 32 bits. The uint32 casts keep
    // each value's bits, so 800 by 600 reads back as 800 and 600 in TakeChanges.
    windowSize.store(((std::uint64_t)(std::uint32_t)width << 32) | (std::uint32_t)height,
                     std::memory_order_relaxed);
    // The size is stored before the flag is released, so a taker that acquires the flag reads this
    // size or a later one.
    windowSized.store(true, std::memory_order_release);
}

void EditorReportState::DisplayChanged() noexcept
{
    if (IsOpen())
        displayChanged.store(true, std::memory_order_release);
}

void EditorReportState::PluginChanged(bool programHasChanged, bool parameterInfoHasChanged) noexcept
{
    if (!IsOpen())
        return;

    if (programHasChanged)
        programChanged.store(true, std::memory_order_release);
    if (parameterInfoHasChanged)
        parameterInfoChanged.store(true, std::memory_order_release);
}

void EditorReportState::HostProgramChanged(int program) noexcept
{
    if (!IsOpen())
        return;

    hostProgram.store(program, std::memory_order_relaxed);
    // hostCalls numbers program changes and restores together, and each call stores its own
    // number, starting at 1.
    hostProgramNumber.store(hostCalls.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    hostProgramChanged.store(true, std::memory_order_release);
}

void EditorReportState::HostStateRestored() noexcept
{
    if (!IsOpen())
        return;

    hostRestoreNumber.store(hostCalls.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    hostStateRestored.store(true, std::memory_order_release);
}

EditorReportState::Changes EditorReportState::TakeChanges() noexcept
{
    Changes changes;
    changes.everyParameter = everyParameter.exchange(false, std::memory_order_acquire);

    if (windowSized.exchange(false, std::memory_order_acquire))
    {
        const auto size = windowSize.load(std::memory_order_relaxed);
        // This undoes the packing in WindowSized: the high half is the width and the low half is
        // the height.
        changes.windowSize = std::make_pair((int)(std::uint32_t)(size >> 32), (int)(std::uint32_t)size);
    }

    changes.displayChanged = displayChanged.exchange(false, std::memory_order_acquire);
    changes.programChanged = programChanged.exchange(false, std::memory_order_acquire);
    changes.parameterInfoChanged = parameterInfoChanged.exchange(false, std::memory_order_acquire);

    if (hostProgramChanged.exchange(false, std::memory_order_acquire))
        changes.hostProgram = hostProgram.load(std::memory_order_relaxed);

    changes.hostStateRestored = hostStateRestored.exchange(false, std::memory_order_acquire);

    // The numbers count on (wrapping): the later call has the number ahead of the other's.
    const auto programNumber = hostProgramNumber.load(std::memory_order_relaxed);
    const auto restoreNumber = hostRestoreNumber.load(std::memory_order_relaxed);
    // A program change numbered 4 followed by a restore numbered 5 gives 5 - 4 = 1 > 0, so
    // hostProgramFirst is true. The signed 32-bit difference keeps this order right across the
    // wrap. It is only set when both changes are pending.
    changes.hostProgramFirst = changes.hostProgram.has_value() && changes.hostStateRestored
                               && (std::int32_t)(restoreNumber - programNumber) > 0;
    return changes;
}
