#include "EditorChangesForwarder.h"

void EditorChangesForwarder::Attach(ITarget* target)
{
    const juce::ScopedLock sl(lock);
    attached = target;
}

void EditorChangesForwarder::Detach(ITarget* target)
{
    const juce::ScopedLock sl(lock);
    if (attached == target)
        attached = nullptr;
}

void EditorChangesForwarder::HostProgramChanged(int program)
{
    ITarget* target = nullptr;
    {
        const juce::ScopedLock sl(lock);
        target = attached;
    }
    if (target != nullptr)
        target->hostProgramChanged(program);
}

void EditorChangesForwarder::HostStateRestored()
{
    ITarget* target = nullptr;
    {
        const juce::ScopedLock sl(lock);
        target = attached;
    }
    if (target != nullptr)
        target->hostStateRestored();
}

void EditorChangesForwarder::audioProcessorChanged(juce::AudioProcessor* processor, const ChangeDetails& details)
{
    if (!details.programChanged && !details.parameterInfoChanged)
        return;

    // The editor is attached and detached on the message thread: there it cannot go during the
    // call, and the call may reach the wrapped plug-in, which may report again.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        ITarget* target = nullptr;
        {
            const juce::ScopedLock sl(lock);
            target = attached;
        }
        if (target != nullptr)
            target->audioProcessorChanged(processor, details);
        return;
    }

    // Elsewhere the editor only posts a message; the lock keeps it alive meanwhile.
    const juce::ScopedLock sl(lock);
    if (attached != nullptr)
        attached->audioProcessorChanged(processor, details);
}
