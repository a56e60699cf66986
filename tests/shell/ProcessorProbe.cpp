// A small plug-in-like library around the audio processor, for tests: copied beside a plug-in as
// <name>Vo.so it finds that plug-in as the wrapper does, builds one processor and describes what
// the processor learnt, one "key=value" line each.
#include "NelvoProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <string>

namespace
{
// The host callback is a plain function with no context pointer, so what it hears goes into this
// global. It is cleared before each report that uses it.
std::string gHostHeard;

// Records each call to the host as "opcode index opt;" and answers 1 to every call.
Vst2::VstIntPtr recordHostCall(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr,
                               void*, float opt)
{
    gHostHeard += std::to_string(opcode) + " " + std::to_string(index) + " " + juce::String(opt).toStdString() + ";";
    return 1;
}

// What the shell, a listener of the processor, hears.
struct HeardByShell : juce::AudioProcessorListener
{
    // Each callback appends one ';'-terminated entry, so the text keeps the order of the
    // notifications.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        text += "changed " + std::to_string(index) + " " + juce::String(value).toStdString() + ";";
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        text += "begin " + std::to_string(index) + ";";
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        text += "end " + std::to_string(index) + ";";
    }
    // Other kinds of change, such as latency alone, add nothing.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // The shell tells the host with audioMasterUpdateDisplay.
        if (details.programChanged || details.parameterInfoChanged)
            text += "display;";
    }
    // Accumulated notifications; callers clear the text between reports.
    std::string text;
};

// The fixture's vendor-specific edit: begin edit, automate, end edit (FixtureModel.h).
constexpr int32_t fixtureAutomate = ('N' << 24) | ('l' << 16) | ('A' << 8) | 'u';
} // namespace

// Builds one processor and writes its report into out as NUL-terminated UTF-8. Returns the byte
// count without the NUL, or -1 with nothing written when size is too small: 10 bytes of text need
// a size of 11.
extern "C" __attribute__((visibility("default"))) int nelvoProbeProcessor(char* out, int size)
{
    // Declared first so it outlives the processor. The processor is destroyed at the end of the
    // inner block, before the text is copied out.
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
        // getNumParameters and getInputChannelName are deprecated in JUCE, so the warning is
        // silenced only around these calls.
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

        // Writes one line per canDo answer, with the key appended to "info.canDo".
        for (const auto& [key, answer] : info.canDo)
            line(("info.canDo" + juce::String(key)).toRawUTF8(), juce::String((int)answer));

        line("acceptsMidi", juce::String((int)p.acceptsMidi()));
        line("producesMidi", juce::String((int)p.producesMidi()));
        line("latency", juce::String(p.getLatencySamples()));
        line("vendor", p.wrappedDescription.manufacturerName);

        // Reports, with a host attached: a change made through JUCE's parameters (as the generic
        // editor makes it), then an edit the plug-in makes itself.
        if (p.wrappedPlugin != nullptr && p.wrappedPlugin->getParameters().size() > 2)
        {
            HeardByShell shell;
            p.addListener(&shell);
            Vst2::AEffect shellEffect{};
            // A zeroed AEffect and recordHostCall act as the host, so calls the processor makes to
            // its host end up in gHostHeard.
            p.AttachHost(&shellEffect, &recordHostCall);

            auto* parameter = p.wrappedPlugin->getParameters()[1];
            // The full gesture as the generic editor makes it: begin, set 0.25 while notifying the
            // host, then end.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost(0.25f);
            parameter->endChangeGesture();
            line("reports.juce.shell", shell.text);
            line("reports.juce.host", gHostHeard);

            // Both records are cleared, so the second report holds only what the plug-in's own
            // edit causes.
            shell.text.clear();
            gHostHeard.clear();
            auto* effect = p.wrappedEffect;
            // Sent with fixtureAutomate as the index, 2 as the value and 0.5 as the option. The
            // JUCE-side value of parameter 2 is read back afterwards.
            effect->dispatcher(effect, Vst2::effVendorSpecific, fixtureAutomate, 2, nullptr, 0.5f);
            line("reports.plugin.shell", shell.text);
            line("reports.plugin.host", gHostHeard);
            line("reports.plugin.juceValue", juce::String(p.wrappedPlugin->getParameters()[2]->getValue()));

            // The host and the listener are detached before shell and shellEffect go out of scope
            // at the end of the block.
            p.AttachHost(nullptr, nullptr);
            p.removeListener(&shell);
        }

        // What the host hears of the bar's loads (a bank or preset file, a stored preset): the
        // values go into the plug-in through JUCE's hosting, then the load is announced.
        if (p.wrappedPlugin != nullptr && !p.wrappedPlugin->getParameters().isEmpty())
        {
            auto& wrapped = *p.wrappedPlugin;
            HeardByShell shell;
            p.addListener(&shell);
            Vst2::AEffect shellEffect{};
            p.AttachHost(&shellEffect, &recordHostCall);

            // First a bank file, then a single-program preset. Each is saved with a changed value,
            // the value is reverted, and the file is loaded again.
            for (const bool bank : {true, false})
            {
                auto* parameter = wrapped.getParameters()[0];
                const auto old = parameter->getValue();
                // The saved value is at least 0.25 away from the old one: 0.1 is saved as 0.75 and
                // 0.6 as 0.25, so the load below really changes the parameter.
                parameter->setValue(old < 0.5f ? 0.75f : 0.25f);
                juce::MemoryBlock file;
                juce::VSTPluginFormat::saveToFXBFile(&wrapped, file, bank);
                // The old value goes back before loading, so the load has something to restore.
                parameter->setValue(old);

                shell.text.clear();
                gHostHeard.clear();
                const bool loaded = juce::VSTPluginFormat::loadFromFXBFile(&wrapped, file.getData(), file.getSize());
                // The load itself goes through JUCE's hosting. AnnounceLoad then tells the
                // listeners and the host, and the lines below record what each of them heard.
                NelvoProcessor::AnnounceLoad(wrapped);
                const juce::String key = bank ? "barLoad.bank" : "barLoad.preset";
                line((key + ".loaded").toRawUTF8(), juce::String((int)loaded));
                line((key + ".shell").toRawUTF8(), shell.text);
                line((key + ".host").toRawUTF8(), gHostHeard);
            }

            p.AttachHost(nullptr, nullptr);
            p.removeListener(&shell);
        }
    }

    const auto bytes = (int)text.getNumBytesAsUTF8();
    // The + 1 leaves room for the terminating NUL.
    if (bytes + 1 > size)
        return -1;

    std::memcpy(out, text.toRawUTF8(), (size_t)bytes + 1);
    return bytes;
}
