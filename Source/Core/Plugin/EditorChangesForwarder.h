// Carries what the wrapped plug-in reports about itself to the open editor. JUCE calls a
// listener outside its own lock and on whatever thread the change happened, so an editor that
// listened directly could be deleted in the middle of a call. The processor's forwarder listens
// instead, for the wrapped plug-in's whole life; the editor attaches itself to it and detaches
// before it goes. Latency-only changes stop here (the processor follows latency itself), so an
// audio thread that reports one neither locks nor allocates.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class EditorChangesForwarder : public juce::AudioProcessorListener
{
public:
    // What an editor hears: the wrapped plug-in's change reports (any thread, while attached) and
    // the program the host set (message thread).
    class ITarget : public juce::AudioProcessorListener
    {
    public:
        virtual void hostProgramChanged(int program) = 0;
        // The host restored the wrapped plug-in's state (message thread).
        virtual void hostStateRestored() {}
    };

    // Message thread.
    void Attach(ITarget* target);
    void Detach(ITarget* target);
    void HostProgramChanged(int program);
    void HostStateRestored();

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor* processor, const ChangeDetails& details) override;

private:
    juce::CriticalSection lock;
    ITarget* attached = nullptr;
};
