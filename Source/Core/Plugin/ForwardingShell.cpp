#include "ForwardingShell.h"

#include "EffectIdentity.h"
#include "NelvoProcessor.h"
#include "PluginReportRouter.h"

using namespace juce;

ForwardingShell::ForwardingShell(NelvoProcessor& p, Vst2::AEffect& shownEffect, ShellHostState& hostState)
    : processor(p),
      shown(shownEffect),
      host(hostState)
{
}

ShellAnswers::Answer ForwardingShell::PluginsAnswer(int32 opCode, Args args, Answer stock)
{
    auto* p = plugin;

    if (p == nullptr)
        return stock;

    return p->dispatcher(p, opCode, args.index, args.value, args.ptr, args.opt);
}

ShellAnswers::Answer ForwardingShell::Forward(int32 opCode, Args args)
{
    return PluginsAnswer(opCode, args, 0);
}

void ForwardingShell::PrepareBuffers()
{
    if (auto* p = plugin)
        audio.Prepare(shown, *p, host.blockSize);
}

void ForwardingShell::FollowDelay() noexcept
{
    auto* p = plugin;

    if (p != nullptr && !host.hasShutdown)
        EffectIdentity::ShowDelay(*p, shown);
}

void ForwardingShell::FollowCounts() noexcept
{
    auto* p = plugin;

    if (p != nullptr && !host.hasShutdown)
    {
        PluginReportRouter::CopyCounts(*p, shown);
        processor.FollowWrappedCounts();
    }
}

//==============================================================================
// Programs: their names pass as the plug-in takes and gives them (JUCE's hosting trims them, and
// steps through the programs to learn names the plug-in does not give by index).
ShellAnswers::Answer ForwardingShell::SetProgram(Args args)
{
    const auto answer = Forward(Vst2::effSetProgram, args);

    if (isPositiveAndBelow((int)args.value, processor.getNumPrograms()))
        processor.afterProgramChange((int)args.value);

    return answer;
}

ShellAnswers::Answer ForwardingShell::GetProgram()
{
    return Forward(Vst2::effGetProgram, {0, 0, nullptr, 0.0f});
}

ShellAnswers::Answer ForwardingShell::SetProgramName(Args args)
{
    return Forward(Vst2::effSetProgramName, args);
}

ShellAnswers::Answer ForwardingShell::GetProgramName(Args args)
{
    return Forward(Vst2::effGetProgramName, args);
}

ShellAnswers::Answer ForwardingShell::GetProgramNameIndexed(Args args)
{
    return Forward(Vst2::effGetProgramNameIndexed, args);
}

//==============================================================================
// Parameters.
bool ForwardingShell::hasParameter(const Vst2::AEffect* p, int32 index) noexcept
{
    // Whether the plug-in has a parameter of this index now (its count may change while it runs).
    return p != nullptr && isPositiveAndBelow(index, (int32)p->numParams);
}

float ForwardingShell::GetParameter(int32 index)
{
    auto* p = plugin;
    return hasParameter(p, index) ? p->getParameter(p, index) : 0.0f;
}

void ForwardingShell::SetParameter(int32 index, float value)
{
    // Exactly the host's call; then an open generic editor shows the value, from the message
    // thread (hosts play automation on the audio thread). The host made the change: it hears
    // nothing back but what the plug-in itself reports.
    auto* p = plugin;

    if (!hasParameter(p, index))
        return;

    p->setParameter(p, index, value);
    FollowDelay();
    processor.ShowHostValue(index, value);
}

// The plug-in answers the parameter texts itself, in the host's buffer, as it gave them (JUCE's
// hosting trims them and knows no labels of legacy parameters).
ShellAnswers::Answer ForwardingShell::forwardForParameter(int32 opCode, Args args)
{
    return hasParameter(plugin, args.index) ? Forward(opCode, args) : 0;
}

ShellAnswers::Answer ForwardingShell::GetParameterLabel(Args args)
{
    return forwardForParameter(Vst2::effGetParamLabel, args);
}

ShellAnswers::Answer ForwardingShell::GetParameterText(Args args)
{
    return forwardForParameter(Vst2::effGetParamDisplay, args);
}

ShellAnswers::Answer ForwardingShell::GetParameterName(Args args)
{
    return forwardForParameter(Vst2::effGetParamName, args);
}

ShellAnswers::Answer ForwardingShell::CanBeAutomated(Args args)
{
    return forwardForParameter(Vst2::effCanBeAutomated, args);
}

ShellAnswers::Answer ForwardingShell::StringToParameter(Args args)
{
    const auto answer = forwardForParameter(Vst2::effString2Parameter, args);

    // A text the plug-in took changed the value: an open generic editor shows it (nobody asks the
    // plug-in for the value while no editor is open).
    if (answer != 0 && args.ptr != nullptr && hasParameter(plugin, args.index) && processor.IsEditorOpen())
        processor.ShowHostValue(args.index, GetParameter(args.index));

    return answer;
}

//==============================================================================
// State.
bool ForwardingShell::AnswersGetChunkItself()
{
    // Before the host has opened it, the plug-in answers as it would alone.
    return processor.wrappedPlugin == nullptr;
}

ShellAnswers::Answer ForwardingShell::SetChunk(Args args)
{
    // Exactly the host's call (JUCE's hosting would step through the programs afterwards to read
    // their names); then the open bar rereads the programs.
    const auto answer = Forward(Vst2::effSetChunk, args);

    if ((int32)args.value > 0 && args.ptr != nullptr)
        processor.afterStateRestored();

    return answer;
}

//==============================================================================
// Audio: the plug-in processes the host's blocks itself, never through JUCE's hosting, which would
// lock and allocate on the audio thread; it hears no resume the host did not send. Bypass, MIDI,
// the process level and the time are the plug-in's own business with the host.
void ForwardingShell::Process(float** inputs, float** outputs, int32 numSamples, bool addsToOutputs)
{
    if (auto* p = plugin)
    {
        audio.ProcessWrapped(*p, shown, inputs, outputs, numSamples, addsToOutputs);
        FollowDelay();
    }
}

void ForwardingShell::Process(double** inputs, double** outputs, int32 numSamples)
{
    if (auto* p = plugin)
    {
        audio.ProcessWrapped(*p, shown, inputs, outputs, numSamples, false);
        FollowDelay();
    }
}

void ForwardingShell::Resume()
{
    // The plug-in itself asks the host for MIDI, or not, as it does without the wrapper.
    host.StartProcessing(processor);
    PrepareBuffers();
    FollowDelay();
}

ShellAnswers::Answer ForwardingShell::ProcessEvents(Args args)
{
    // The host's list reaches the plug-in as sent, there and then, and the host gets its answer:
    // every field of every event, in the host's order, one call per list (JUCE's MIDI buffer would
    // sort the events, merge the lists and keep only their bytes and times).
    return Forward(Vst2::effProcessEvents, args);
}

ShellAnswers::Answer ForwardingShell::GetTailSize()
{
    return Forward(Vst2::effGetTailSize, {0, 0, nullptr, 0.0f});
}

ShellAnswers::Answer ForwardingShell::SetProcessPrecision(Args args)
{
    const auto answer = Forward(Vst2::effSetProcessPrecision, args);

    if (!host.isProcessing)
        processor.setProcessingPrecision(args.value == Vst2::kVstProcessPrecision64
                                                 && processor.supportsDoublePrecisionProcessing()
                                             ? AudioProcessor::doublePrecision
                                             : AudioProcessor::singlePrecision);
    return answer;
}

//==============================================================================
// Buses and pins: the plug-in's own, its labels and flags, or its "no answer".
ShellAnswers::Answer ForwardingShell::PinProperties(Args args, bool isInput)
{
    return Forward(isInput ? Vst2::effGetInputProperties : Vst2::effGetOutputProperties, args);
}

ShellAnswers::Answer ForwardingShell::SetSpeakerArrangement(Args args)
{
    // The plug-in takes the host's arrangement or refuses it; the shell then has its channels.
    const auto answer = Forward(Vst2::effSetSpeakerArrangement, args);
    FollowCounts();
    return answer;
}

ShellAnswers::Answer ForwardingShell::GetSpeakerArrangement(Args args)
{
    return Forward(Vst2::effGetSpeakerArrangement, args);
}

//==============================================================================
// Names.
ShellAnswers::Answer ForwardingShell::GetEffectName(Args args, int bufferSize)
{
    if (args.ptr == nullptr)
        return 0;

    // The plug-in is asked as the host asked (for the call itself); the name shown is its own,
    // untrimmed, followed by "Vo", cut (never inside a character) so that the whole "Vo" fits. The
    // product string is that name too.
    const auto opcode = bufferSize == 32 ? Vst2::effGetEffectName : Vst2::effGetProductString;
    String name = askForText(opcode);

    if (opcode != Vst2::effGetEffectName || name.isEmpty())
        name = processor.wrappedPlugin != nullptr ? processor.wrappedDescription.descriptiveName
                                                  : askForText(Vst2::effGetEffectName);

    const String suffix("Vo");
    const auto room = (size_t)bufferSize - suffix.getNumBytesAsUTF8();
    const auto written = name.copyToUTF8((char*)args.ptr, room);
    suffix.copyToUTF8((char*)args.ptr + (written - 1), suffix.getNumBytesAsUTF8() + 1);
    return 1;
}

ShellAnswers::Answer ForwardingShell::GetVendorString(Args args)
{
    if (args.ptr == nullptr)
        return 0;

    // The host's buffer holds 64 bytes.
    askForText(Vst2::effGetVendorString).copyToUTF8((char*)args.ptr, 64);
    return 1;
}

String ForwardingShell::askForText(int32 opCode)
{
    // Room for plug-ins that write more than the 2.4 limits.
    char buffer[513] = {};
    Forward(opCode, {0, 0, buffer, 0.0f});
    return String::fromUTF8(buffer);
}

ShellAnswers::Answer ForwardingShell::VendorSpecific(Args args)
{
    // The plug-in's request, with its answer (the parameter texts too).
    return Forward(Vst2::effVendorSpecific, args);
}
