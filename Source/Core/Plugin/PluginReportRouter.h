// Where the wrapped plug-in's reports (its calls to its host) go.
// - Every call reaches the host, from the plug-in's entry on, on whatever thread it comes: with the
//   shell's AEffect where the plug-in passes its own once the shell exists, and as passed
//   otherwise (no AEffect stays none; its own AEffect during its entry, which no host knows yet
//   either way, stays its own). Without a host (a processor made without one), JUCE's hosting
//   answers them.
// - Calls with its own AEffect once the shell exists: MIDI output too, from inside the process call
//   as made. While an editor is open, JUCE hears those its listeners show (automation, display
//   updates) from the message thread, inside a ShellReportsSilenced scope, in which the processor
//   sends the host nothing of its own; while none is open, nobody listens. While an editor is
//   open, window sizes go to JUCE only (the shell's editor hands them on), on the message thread.
//   A wish to be idled goes to the host only, which then idles the plug-in as it would without us
//   (JUCE would idle it from its own thread too, beside the host's calls). What the open editor
//   must hear of them is noted on the one route to it (EditorRoute), whose timer has the router
//   hand it on to JUCE.
#pragma once

#include "EditorRoute.h"
#include "VstInterface.h"

#include <atomic>

class PluginReportRouter : public EditorRoute::IJuceSide
{
public:
    // On this thread, what JUCE's instance tells its listeners is already known to the host: the
    // processor reports nothing of its own to the host.
    struct ShellReportsSilenced
    {
        ShellReportsSilenced();
        ~ShellReportsSilenced();
        JUCE_DECLARE_NON_COPYABLE(ShellReportsSilenced)
    };
    static bool AreShellReportsSilenced() noexcept;

    // Copies the counts the plug-in has now (channels, parameters, programs, delay, flags) into
    // the shell's AEffect, which keeps its own editor and replacing flags.
    static void CopyCounts(const Vst2::AEffect& plugin, Vst2::AEffect& shell) noexcept;

    // JUCE's side: its host callback, the AEffect it knows the plug-in by, its instance.
    void SetJuceCallback(Vst2::audioMasterCallback callback, Vst2::AEffect* effectForJuce) noexcept
    {
        juceCallback = callback;
        juceEffect = effectForJuce;
    }
    void SetInstance(juce::AudioPluginInstance* juceInstance) noexcept { instance = juceInstance; }
    // The route to the open editor, where the reports it must hear are noted (set before any
    // editor opens).
    void SetEditorRoute(EditorRoute* route) noexcept { editorRoute = route; }

    // The host, from the plug-in's entry on; the shell's AEffect once it exists.
    void SetHost(Vst2::audioMasterCallback host) noexcept { hostCallback = host; }
    void AttachHost(Vst2::AEffect* shellEffect, Vst2::audioMasterCallback host);

    // Message thread.
    void HandOnToJuce(EditorReportState& state, const EditorReportState::Changes& changes) override;

    // A report of the plug-in, made with `effect`; `plugin` is its own AEffect (null before its
    // entry has returned it).
    juce::pointer_sized_int Route(Vst2::AEffect* effect, Vst2::AEffect* plugin, juce::int32 opcode,
                                  juce::int32 index, juce::pointer_sized_int value, void* ptr, float opt);

private:
    juce::pointer_sized_int toJuce(bool pluginKnown, juce::int32 opcode, juce::int32 index,
                                   juce::pointer_sized_int value, void* ptr, float opt);

    Vst2::audioMasterCallback juceCallback = nullptr;
    Vst2::AEffect* juceEffect = nullptr;
    juce::AudioPluginInstance* instance = nullptr;
    std::atomic<Vst2::AEffect*> shellEffect{nullptr};
    std::atomic<Vst2::audioMasterCallback> hostCallback{nullptr};
    EditorRoute* editorRoute = nullptr;
};
