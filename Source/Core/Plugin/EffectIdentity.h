// Which plug-in an AEffect is and what it has: its ID and version, its program, parameter and
// channel counts and its flags. The one list of these fields, for every place that passes them
// on: the gate's AEffect that JUCE's hosting reads, the shell's AEffect that the host reads, and
// the identity remembered for the starts where the plug-in is missing.
#pragma once

#include "SWrappedIdentity.h"
#include "VstInterface.h"

#include <atomic>

namespace EffectIdentity
{
// The fields of `effect`, without program names (nothing is allocated: the gate copies them on
// the audio thread too).
SWrappedIdentity Of(const Vst2::AEffect& effect);
// Writes the fields into `effect`; nothing else of it changes. Each field is written whole (see
// SetField): the plug-in's reports copy them from any thread.
void Show(const SWrappedIdentity& identity, Vst2::AEffect& effect) noexcept;
// One field of an AEffect that other threads may write or read meanwhile, written whole.
template <typename Field, typename Value>
void SetField(Field& field, Value value) noexcept
{
    std::atomic_ref<Field>(field).store((Field)value, std::memory_order_relaxed);
}
// The delay `from` has now, shown in `to`: the one way every AEffect the host or JUCE reads gets
// it. The plug-in may change its own at any time, from any thread.
inline void ShowDelay(const Vst2::AEffect& from, Vst2::AEffect& to) noexcept
{
    using Delay = decltype(from.initialDelay);
    SetField(to.initialDelay,
             std::atomic_ref<Delay>(const_cast<Delay&>(from.initialDelay)).load(std::memory_order_relaxed));
}
} // namespace EffectIdentity
