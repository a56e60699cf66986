// A small plug-in-like library around the audio processor, for tests: copied beside a plug-in as
// <name>Vo.so it finds that plug-in as the wrapper does, builds one processor and describes what
// the processor learnt, one "key=value" line each.
#include "NelvoProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

extern "C" __attribute__((visibility("default"))) int nelvoProbeProcessor(char* out, int size)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::String text;

    {
        NelvoProcessor p;
        const auto& info = p.wrappedInfo;
        const auto line = [&text](const char* key, const juce::String& value)
        { text << key << "=" << value << "\n"; };

        line("name", p.getName());
        line("loaded", p.wrappedPlugin != nullptr ? "1" : "0");
        line("numPrograms", juce::String(p.getNumPrograms()));
        line("currentProgram", juce::String(p.getCurrentProgram()));
        line("programName0", p.getProgramName(0));
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
        line("numParameters", juce::String(p.getNumParameters()));
        line("inputChannelName0", p.getInputChannelName(0));
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        line("info.numPrograms", juce::String(info.numPrograms));
        line("info.numParameters", juce::String(info.numParameters));
        line("info.canReplacing", juce::String((int)info.canReplacing));
        line("info.canDoubleReplacing", juce::String((int)info.canDoubleReplacing));
        line("info.noSoundInStop", juce::String((int)info.noSoundInStop));
        line("info.programChunks", juce::String((int)info.programChunks));
        line("info.vstVersion", juce::String(info.vstVersion));
        line("info.uniqueId", juce::String(info.uniqueId));
        line("info.category", juce::String(info.category));

        for (const auto& [key, answer] : info.canDo)
            line(("info.canDo" + juce::String(key)).toRawUTF8(), juce::String((int)answer));

        line("acceptsMidi", juce::String((int)p.acceptsMidi()));
        line("producesMidi", juce::String((int)p.producesMidi()));
        line("latency", juce::String(p.getLatencySamples()));
        line("vendor", p.wrappedDescription.manufacturerName);
    }

    const auto bytes = (int)text.getNumBytesAsUTF8();
    if (bytes + 1 > size)
        return -1;

    std::memcpy(out, text.toRawUTF8(), (size_t)bytes + 1);
    return bytes;
}
