// One lock per .so around the steps that create and delete the shared objects of plug-in
// instances: the instance counters, the file locations, the file logger, the use count of JUCE's
// GUI initialiser and the list of loaded modules of JUCE's VST hosting (WrappedEffectGate), which
// are plain values. Hosts create and delete plug-ins from several threads at once.
//
// While an editor is open, JUCE's message thread is the host's GUI thread and dispatches only
// inside effEditIdle, so a thread that holds this lock must never wait for the message thread
// (loading or unloading the wrapped plug-in, a MessageManagerLock): the GUI thread may be
// waiting for the lock in effClose or VSTPluginMain, and neither would move again. Sections under
// the lock are short and wait for nothing but the lock itself.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>
#include <optional>

namespace InstanceLifecycle
{
std::mutex& getLock();

// JUCE's GUI initialiser, taken and released under the lock (its use count is a plain number).
class JuceInitialiser
{
public:
    JuceInitialiser();
    ~JuceInitialiser();

private:
    std::optional<juce::ScopedJuceInitialiser_GUI> initialiser;

    JUCE_DECLARE_NON_COPYABLE(JuceInitialiser)
};
} // namespace InstanceLifecycle
