/*
 * Answers the host's plug-in-dependent calls while nothing is wrapped, using the shell's
 * NelvoProcessor. Programs, parameters, state, pins and names come from the processor, and each
 * audio block passes the host's inputs to its outputs. Parameter calls go by index through a list
 * that ReadParameters builds from the processor. Resume prepares the processor through the shared
 * ShellHostState, sizes the MIDI lists and reports latency to the host. Each block then reads the
 * host's time, copies audio and sends any collected MIDI. Suspend frees the outgoing MIDI list,
 * which the next Resume sizes again.
 */
#include "UnwrappedShell.h"

#include "EffectIdentity.h"
#include "NelvoProcessor.h"
#include "PluginReportRouter.h"
#include "ShellProcessing.h"

// JUCE's list of a processor's parameters, legacy ones included (JUCE keeps it in a source file of
// its VST hosting): only this unit uses it.
#include <juce_audio_processors/format_types/juce_LegacyAudioParameter.cpp>

#include <cstddef>
#include <cstring>
#include <limits>

using namespace juce;

namespace
{
// The channel configurations the shell accepts for speaker-arrangement requests (main input and
// output): mono to mono, stereo to stereo.
const short preferredChannelConfigurations[][2] = {{1, 1}, {2, 2}};
} // namespace

// Keeps references to the processor, the AEffect the host sees and the shared host state, so all
// three must outlive this object. The parameter list holds nothing until ReadParameters has run.
UnwrappedShell::UnwrappedShell(NelvoProcessor& p, Vst2::AEffect& shownEffect, Vst2::audioMasterCallback cb,
                               ShellHostState& hostState)
    : processor(p),
      shown(shownEffect),
      hostCallback(cb),
      host(hostState),
      parameters(std::make_unique<LegacyAudioParametersWrapper>())
{
    // Reserves 2048 bytes for incoming MIDI up front, the same amount Resume reserves, because
    // ProcessEvents may arrive before the host's first resume.
    midiEvents.ensureSize(2048);
}

UnwrappedShell::~UnwrappedShell() = default;

void UnwrappedShell::ReadParameters()
{
    // Run this again whenever the processor's parameters change, because every parameter answer
    // indexes this list and not the processor.
    parameters->update(processor, false);
}

ShellAnswers::Answer UnwrappedShell::PluginsAnswer(int32, Args, Answer stock)
{
    // With nothing wrapped there is no plug-in to ask, so the stock answer the caller supplies
    // goes back unchanged.
    return stock;
}

//==============================================================================
// Programs.
ShellAnswers::Answer UnwrappedShell::SetProgram(Args args)
{
    // The program number arrives in value. One out of range (for example 5 with 3 programs)
    // changes nothing, and the answer is 0 either way.
    if (isPositiveAndBelow((int)args.value, processor.getNumPrograms()))
        processor.setCurrentProgram((int)args.value);

    return 0;
}

ShellAnswers::Answer UnwrappedShell::GetProgram()
{
    // A processor without programs reports program 0.
    return processor.getNumPrograms() > 0 ? processor.getCurrentProgram() : 0;
}

ShellAnswers::Answer UnwrappedShell::SetProgramName(Args args)
{
    // The name is read as UTF-8 from the host's buffer and applied to the current program. A null
    // buffer, or a processor with no programs, leaves every name as it is.
    if (processor.getNumPrograms() > 0 && args.ptr != nullptr)
        processor.changeProgramName(processor.getCurrentProgram(), String::fromUTF8((const char*)args.ptr));

    return 0;
}

ShellAnswers::Answer UnwrappedShell::GetProgramName(Args args)
{
    // Writes at most 25 bytes including the terminator, so the host's buffer must hold that many.
    // With no programs the buffer is left untouched.
    if (processor.getNumPrograms() > 0)
        processor.getProgramName(processor.getCurrentProgram()).copyToUTF8((char*)args.ptr, 24 + 1);

    return 0;
}

ShellAnswers::Answer UnwrappedShell::GetProgramNameIndexed(Args args)
{
    // Answers 1 only for an index in range, filling the buffer as GetProgramName does; otherwise
    // it answers 0 and writes nothing.
    if (isPositiveAndBelow(args.index, processor.getNumPrograms()))
    {
        processor.getProgramName(args.index).copyToUTF8((char*)args.ptr, 24 + 1);
        return 1;
    }

    return 0;
}

//==============================================================================
// Parameters: the processor's, through JUCE's list.
AudioProcessorParameter* UnwrappedShell::findParameter(int32 index) const
{
    return parameters->getParamForIndex(index);
}

float UnwrappedShell::GetParameter(int32 index)
{
    // An index with no parameter reads as 0.
    if (auto* param = findParameter(index))
        return param->getValue();

    return 0.0f;
}

void UnwrappedShell::SetParameter(int32 index, float value)
{
    // Writes to an index with no parameter are dropped.
    if (auto* param = findParameter(index))
        setValueAndNotifyIfChanged(*param, value);
}

void UnwrappedShell::setValueAndNotifyIfChanged(AudioProcessorParameter& param, float newValue)
{
    // Returning early on an unchanged value means repeated writes of the same value send no change
    // notification.
    if (param.getValue() == newValue)
        return;

    // The scope makes AreShellReportsSilenced answer true on this thread for any report made
    // during the notifying call. Its destructor lowers the count again when the call ends.
    const PluginReportRouter::ShellReportsSilenced shellReportsSilenced;
    param.setValueNotifyingHost(newValue);
}

ShellAnswers::Answer UnwrappedShell::GetParameterLabel(Args args)
{
    // Like program names, labels and value texts are cut to 25 bytes including the terminator.
    if (auto* param = findParameter(args.index))
        param->getLabel().copyToUTF8((char*)args.ptr, 24 + 1);

    return 0;
}

ShellAnswers::Answer UnwrappedShell::GetParameterText(Args args)
{
    if (auto* param = findParameter(args.index))
        param->getCurrentValueAsText().copyToUTF8((char*)args.ptr, 24 + 1);

    return 0;
}

ShellAnswers::Answer UnwrappedShell::GetParameterName(Args args)
{
    // Asks the parameter for at most 32 characters and copies them into 33 bytes including the
    // terminator.
    if (auto* param = findParameter(args.index))
        param->getName(32).copyToUTF8((char*)args.ptr, 32 + 1);

    return 0;
}

ShellAnswers::Answer UnwrappedShell::CanBeAutomated(Args args)
{
    if (auto* param = findParameter(args.index))
    {
        // A parameter whose category holds 2 in its upper 16 bits counts as a meter and is
        // reported as not automatable, whatever isAutomatable says.
        const bool isMeter = ((((unsigned int)param->getCategory()) & 0xffff0000) >> 16) == 2;
        return param->isAutomatable() && !isMeter ? 1 : 0;
    }

    return 0;
}

ShellAnswers::Answer UnwrappedShell::StringToParameter(Args args)
{
    if (auto* param = findParameter(args.index))
    {
        // Legacy parameters answer 0 and keep their value; only non-legacy parameters convert
        // text.
        if (!LegacyAudioParameter::isLegacy(param))
        {
            // The parameter parses the host's text itself, and the result is applied only if it
            // differs from the current value.
            setValueAndNotifyIfChanged(*param,
                                       param->getValueForText(String::fromUTF8((const char*)args.ptr)));
            return 1;
        }
    }

    return 0;
}

ShellAnswers::Answer UnwrappedShell::VendorSpecific(Args args)
{
    // Only the parameter-display request is answered; any other index answers 0.
    if (args.index == Vst2::effGetParamDisplay)
        return cockosGetParameterText(args.value, args.ptr, args.opt);

    return 0;
}

ShellAnswers::Answer UnwrappedShell::cockosGetParameterText(pointer_sized_int index, void* dest, float value)
{
    // In this request, value carries the parameter index, ptr the destination and opt the
    // normalized value to show.
    if (dest == nullptr)
        return 0;

    if (auto* param = findParameter((int)index))
    {
        if (!LegacyAudioParameter::isLegacy(param))
        {
            // Formats the given value, not the current one, at up to 1024 characters. The whole
            // UTF-8 text and its terminator are copied, so the host's buffer must hold all of it.
            const String text(param->getText(value, 1024));
            std::memcpy(dest, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
            // This value is returned only after the text has been written; every other path
            // returns 0.
            return 0xbeef;
        }
    }

    return 0;
}

//==============================================================================
// State.
ShellAnswers::Answer UnwrappedShell::SetChunk(Args args)
{
    // The chunk's byte count arrives in value, cut to 32 bits. A count of 0 or less, or a null
    // pointer, loads nothing.
    const auto byteSize = (int32)args.value;

    if (byteSize > 0 && args.ptr != nullptr)
    {
        // A nonzero index means the host sends one program's state; zero means the whole state.
        if (args.index != 0)
            processor.setCurrentProgramStateInformation(args.ptr, byteSize);
        else
            processor.setStateInformation(args.ptr, byteSize);
    }

    return 0;
}

//==============================================================================
// Audio: nothing to process, so the host's inputs pass to the outputs.
void UnwrappedShell::Process(float** inputs, float** outputs, int32 numSamples, bool)
{
    // The accumulating flag is ignored, because pass-through replaces the outputs rather than
    // adding to them.
    process(inputs, outputs, numSamples);
}

void UnwrappedShell::Process(double** inputs, double** outputs, int32 numSamples)
{
    process(inputs, outputs, numSamples);
}

template <typename FloatType>
void UnwrappedShell::process(FloatType** inputs, FloatType** outputs, int32 numSamples)
{
    // While firstProcessCallback is set (Resume sets it), the first block resumes the processor if
    // the host never did, and reads the process level once.
    if (firstProcessCallback)
    {
        firstProcessCallback = false;

        // Some hosts process without resuming first.
        if (!host.isProcessing)
            Resume();

        followHostProcessLevel();
    }

    // The host is asked for the time before the audio is copied, so currentPosition describes this
    // block.
    updateCallbackContextInfo();
    ShellProcessing::PassThrough(shown, processor.getTotalNumInputChannels(),
                                 processor.getTotalNumOutputChannels(), inputs, outputs, numSamples);

    // Collected MIDI is cleared after every block. It is sent only when the processor produces
    // MIDI or is a MIDI effect; otherwise it is dropped.
    if (!midiEvents.isEmpty())
    {
        if (processor.producesMidi() || processor.isMidiEffect())
            sendMidiToHost(numSamples);

        midiEvents.clear();
    }
}

void UnwrappedShell::sendMidiToHost(int numSamples)
{
    // Grows the list to the incoming event count, which allocates if Suspend has freed it. It is
    // cleared before being refilled.
    outgoingEvents.ensureSize(midiEvents.getNumEvents());
    outgoingEvents.clear();

    // Positions are clamped into the block. With 64 samples, an event at 70 goes out at 63; with 0
    // samples, every event goes out at 0.
    for (const auto metadata : midiEvents)
        outgoingEvents.addEvent(metadata.data, metadata.numBytes,
                                jlimit(0, jmax(0, numSamples - 1), metadata.samplePosition));

    // Without a host callback the list is built but never sent.
    if (hostCallback != nullptr)
        hostCallback(&shown, Vst2::audioMasterProcessEvents, 0, 0, outgoingEvents.events, 0);
}

void UnwrappedShell::followHostProcessLevel()
{
    processor.setNonRealtime(isProcessLevelOffline());
}

bool UnwrappedShell::isProcessLevelOffline()
{
    // The processor counts as offline only when a host exists and its answer, cut to 32 bits, is
    // 4; without a host it counts as realtime.
    return hostCallback != nullptr
           && (int32)hostCallback(&shown, Vst2::audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0) == 4;
}

void UnwrappedShell::updateCallbackContextInfo()
{
    const Vst2::VstTimeInfo* ti = nullptr;

    if (hostCallback != nullptr)
    {
        // Asks for every optional field read below; the host's flags then mark the ones it
        // actually filled.
        const int32 wanted = Vst2::kVstPpqPosValid | Vst2::kVstTempoValid | Vst2::kVstBarsValid
                             | Vst2::kVstCyclePosValid | Vst2::kVstTimeSigValid | Vst2::kVstSmpteValid
                             | Vst2::kVstClockValid | Vst2::kVstNanosValid;
        ti = reinterpret_cast<const Vst2::VstTimeInfo*>(
            hostCallback(&shown, Vst2::audioMasterGetTime, 0, wanted, nullptr, 0));
    }

    // No answer, or a sample rate of 0 or less, leaves no position at all; this also keeps the
    // division by the rate below safe from zero.
    if (ti == nullptr || ti->sampleRate <= 0)
    {
        currentPosition.reset();
        return;
    }

    auto& info = currentPosition.emplace();
    const auto has = [ti](int flag) { return (ti->flags & flag) != 0; };

    info.setBpm(has(Vst2::kVstTempoValid) ? makeOptional(ti->tempo) : nullopt);
    info.setTimeSignature(has(Vst2::kVstTimeSigValid)
                              ? makeOptional(TimeSignature{ti->timeSigNumerator, ti->timeSigDenominator})
                              : nullopt);
    // Rounds the sample position to the nearest sample: 100.4 gives 100 and 100.5 gives 101.
    info.setTimeInSamples((int64)(ti->samplePos + 0.5));
    info.setTimeInSeconds(ti->samplePos / ti->sampleRate);
    info.setPpqPosition(has(Vst2::kVstPpqPosValid) ? makeOptional(ti->ppqPos) : nullopt);
    info.setPpqPositionOfLastBarStart(has(Vst2::kVstBarsValid) ? makeOptional(ti->barStartPos) : nullopt);

    if (has(Vst2::kVstSmpteValid))
    {
        Optional<FrameRate> rate;

        switch (ti->smpteFrameRate)
        {
            case Vst2::kVstSmpte24fps: rate = FrameRate().withBaseRate(24); break;
            case Vst2::kVstSmpte239fps: rate = FrameRate().withBaseRate(24).withPullDown(); break;
            case Vst2::kVstSmpte25fps: rate = FrameRate().withBaseRate(25); break;
            case Vst2::kVstSmpte249fps: rate = FrameRate().withBaseRate(25).withPullDown(); break;
            case Vst2::kVstSmpte30fps: rate = FrameRate().withBaseRate(30); break;
            case Vst2::kVstSmpte30dfps: rate = FrameRate().withBaseRate(30).withDrop(); break;
            case Vst2::kVstSmpte2997fps: rate = FrameRate().withBaseRate(30).withPullDown(); break;
            case Vst2::kVstSmpte2997dfps:
                rate = FrameRate().withBaseRate(30).withPullDown().withDrop();
                break;
            case Vst2::kVstSmpte60fps: rate = FrameRate().withBaseRate(60); break;
            case Vst2::kVstSmpte599fps: rate = FrameRate().withBaseRate(60).withPullDown(); break;
            // Both film rates map to a plain 24 frames per second.
            case Vst2::kVstSmpteFilm16mm:
            case Vst2::kVstSmpteFilm35mm: rate = FrameRate().withBaseRate(24); break;
            default: break;
        }

        info.setFrameRate(rate);
        const auto effectiveRate = rate.hasValue() ? rate->getEffectiveRate() : 0.0;
        // With an unlisted frame-rate code the rate stays empty, the effective rate is 0, and no
        // edit origin is set.
        info.setEditOriginTime(effectiveRate != 0.0 ? makeOptional(ti->smpteOffset / (80.0 * effectiveRate))
                                                    : nullopt);
    }

    info.setIsRecording(has(Vst2::kVstTransportRecording));
    // Either the recording or the playing flag marks the transport as playing.
    info.setIsPlaying(has(Vst2::kVstTransportRecording | Vst2::kVstTransportPlaying));
    info.setIsLooping(has(Vst2::kVstTransportCycleActive));
    info.setLoopPoints(has(Vst2::kVstCyclePosValid)
                           ? makeOptional(LoopPoints{ti->cycleStartPos, ti->cycleEndPos})
                           : nullopt);
    info.setHostTimeNs(has(Vst2::kVstNanosValid) ? makeOptional((uint64_t)ti->nanoSeconds) : nullopt);
}

void UnwrappedShell::Resume()
{
    // Makes the next block run the first-block steps again.
    firstProcessCallback = true;

    followHostProcessLevel();
    // Marks the host state as processing and prepares the processor with the rate and block size
    // the host last set.
    host.StartProcessing(processor);

    // Events left over from before the resume are dropped.
    midiEvents.ensureSize(2048);
    midiEvents.clear();

    // The outgoing list is freed in Suspend: size it here, so that the first block that sends MIDI
    // does not allocate on the audio thread.
    if (processor.producesMidi() || processor.isMidiEffect())
        outgoingEvents.ensureSize(512);

    // Reports the processor's latency through the shown AEffect's initialDelay on each resume.
    EffectIdentity::SetField(shown.initialDelay, processor.getLatencySamples());

    // Hosts still rely on this deprecated call to start sending MIDI.
    if ((shown.flags & Vst2::effFlagsIsSynth) != 0 || processor.acceptsMidi() || processor.isMidiEffect())
        if (hostCallback != nullptr)
            hostCallback(&shown, Vst2::audioMasterWantMidi, 0, 1, nullptr, 0);
}

void UnwrappedShell::Suspend()
{
    // After this, a block that sends MIDI before the next Resume reallocates the list in
    // sendMidiToHost.
    outgoingEvents.freeEvents();
}

ShellAnswers::Answer UnwrappedShell::ProcessEvents(Args args)
{
    // Events are taken only by a processor that accepts MIDI or is a MIDI effect, and collect
    // until the next block clears them. The answer is 1 when taken, else 0.
    if (args.ptr != nullptr && (processor.acceptsMidi() || processor.isMidiEffect()))
    {
        VSTMidiEventList::addEventsToMidiBuffer((const Vst2::VstEvents*)args.ptr, midiEvents);
        return 1;
    }

    return 0;
}

ShellAnswers::Answer UnwrappedShell::GetTailSize()
{
    const auto tailSeconds = processor.getTailLengthSeconds();

    // An infinite tail is reported as the largest int32. Otherwise the tail is seconds times the
    // host's rate, truncated: 0.5 s at 48000 Hz gives 24000.
    if (tailSeconds == std::numeric_limits<double>::infinity())
        return std::numeric_limits<int32>::max();

    return (int32)(tailSeconds * host.sampleRate);
}

ShellAnswers::Answer UnwrappedShell::SetProcessPrecision(Args args)
{
    // Refused with 0 while processing. Double precision is chosen only when the host asks for
    // 64-bit and the processor supports it; otherwise single precision, answering 1.
    if (host.isProcessing)
        return 0;

    processor.setProcessingPrecision(args.value == Vst2::kVstProcessPrecision64
                                             && processor.supportsDoublePrecisionProcessing()
                                         ? AudioProcessor::doublePrecision
                                         : AudioProcessor::singlePrecision);
    return 1;
}

//==============================================================================
// Buses and pins: the processor's.
ShellAnswers::Answer UnwrappedShell::PinProperties(Args args, bool isInput)
{
    // A MIDI effect or a null pointer answers 0 and leaves the pin untouched.
    if (args.ptr == nullptr || processor.isMidiEffect())
        return 0;

    auto& properties = *(Vst2::VstPinProperties*)args.ptr;
    // The fields are cleared before the index is checked, so an out-of-range pin comes back empty.
    properties.flags = 0;
    properties.label[0] = 0;
    properties.shortLabel[0] = 0;
    properties.arrangementType = Vst2::kSpeakerArrEmpty;

    int busIdx = 0;
    // Splits the absolute channel index into a bus (busIdx) and a channel within it; a negative
    // result means there is no such channel.
    const int channelIdx = processor.getOffsetInBusBufferForAbsoluteChannelIndex(isInput, args.index, busIdx);

    if (channelIdx < 0)
        return 0;

    auto& bus = *processor.getBus(isInput, busIdx);
    const auto& channelSet = bus.getCurrentLayout();
    const auto channelType = channelSet.getTypeOfChannel(channelIdx);

    properties.flags = Vst2::kVstPinIsActive | Vst2::kVstPinUseSpeaker;
    properties.arrangementType = SpeakerMappings::channelSetToVstArrangementType(channelSet);

    // The label is the bus name, a space and the channel's index within its bus, cut to each
    // field's size.
    const String label = bus.getName() + " " + String(channelIdx);
    label.copyToUTF8(properties.label, sizeof(properties.label));
    label.copyToUTF8(properties.shortLabel, sizeof(properties.shortLabel));

    // Left-side channel types are flagged as the first of a stereo pair.
    if (channelType == AudioChannelSet::left || channelType == AudioChannelSet::leftSurround
        || channelType == AudioChannelSet::leftCentre || channelType == AudioChannelSet::leftSurroundSide
        || channelType == AudioChannelSet::topFrontLeft || channelType == AudioChannelSet::topRearLeft
        || channelType == AudioChannelSet::leftSurroundRear || channelType == AudioChannelSet::wideLeft)
        properties.flags |= Vst2::kVstPinIsStereo;

    return 1;
}

ShellAnswers::Answer UnwrappedShell::SetSpeakerArrangement(Args args)
{
    // Input and output arrangements arrive in value and ptr; either may be null, and that side is
    // then left as it is.
    auto* in = reinterpret_cast<Vst2::VstSpeakerArrangement*>(args.value);
    auto* out = reinterpret_cast<Vst2::VstSpeakerArrangement*>(args.ptr);

    if (processor.isMidiEffect())
        return 0;

    const auto numIns = processor.getBusCount(true);
    const auto numOuts = processor.getBusCount(false);

    // A known arrangement type whose speaker count differs from the channel count the host gives
    // is refused.
    if (in != nullptr && in->type >= 0
        && SpeakerMappings::vstArrangementTypeToChannelSet(*in).size() != in->numChannels)
        return 0;

    if (out != nullptr && out->type >= 0
        && SpeakerMappings::vstArrangementTypeToChannelSet(*out).size() != out->numChannels)
        return 0;

    // Asking for channels on a side that has no buses is refused.
    if (in != nullptr && in->numChannels > 0 && numIns == 0)
        return 0;

    if (out != nullptr && out->numChannels > 0 && numOuts == 0)
        return 0;

    auto layouts = processor.getBusesLayout();

    // Only the main bus on each side changes. The result must be mono-to-mono or stereo-to-stereo,
    // and the processor must accept it.
    if (in != nullptr && in->numChannels >= 0 && numIns > 0)
        layouts.getChannelSet(true, 0) = SpeakerMappings::vstArrangementTypeToChannelSet(*in);

    if (out != nullptr && out->numChannels >= 0 && numOuts > 0)
        layouts.getChannelSet(false, 0) = SpeakerMappings::vstArrangementTypeToChannelSet(*out);

    if (!AudioProcessor::containsLayout(layouts, preferredChannelConfigurations))
        return 0;

    return processor.setBusesLayout(layouts) ? 1 : 0;
}

ShellAnswers::Answer UnwrappedShell::GetSpeakerArrangement(Args args)
{
    // value and ptr are addresses where the shell writes pointers to its own arrangements. More
    // than one bus on either side answers 0.
    auto** in = reinterpret_cast<Vst2::VstSpeakerArrangement**>(args.value);
    auto** out = reinterpret_cast<Vst2::VstSpeakerArrangement**>(args.ptr);

    if (in == nullptr || out == nullptr || processor.getBusCount(true) > 1 || processor.getBusCount(false) > 1
        || processor.isMidiEffect())
        return 0;

    const auto inLayout = processor.getChannelLayoutOfBus(true, 0);
    const auto outLayout = processor.getChannelLayoutOfBus(false, 0);

    // At least the ABI's full structure, more when a layout has more than its eight speakers.
    const auto bytesFor = [](int numChannels)
    {
        return jmax(sizeof(Vst2::VstSpeakerArrangement),
                    offsetof(Vst2::VstSpeakerArrangement, speakers)
                        + (size_t)numChannels * sizeof(Vst2::VstSpeakerProperties));
    };

    // calloc frees the previous arrangements and zeroes the new ones, so pointers handed out
    // earlier become invalid. The ones handed out now last until the next call or destruction.
    cachedInArrangement.calloc(bytesFor(inLayout.size()), 1);
    cachedOutArrangement.calloc(bytesFor(outLayout.size()), 1);

    *in = cachedInArrangement.getData();
    *out = cachedOutArrangement.getData();

    SpeakerMappings::channelSetToVstArrangement(inLayout, **in);
    SpeakerMappings::channelSetToVstArrangement(outLayout, **out);

    return 1;
}
//==============================================================================
// Names: the product's own.
ShellAnswers::Answer UnwrappedShell::GetEffectName(Args args, int bufferSize)
{
    if (args.ptr == nullptr)
        return 0;

    // A 32-byte buffer gets the effect name; any other size gets the product string, each cut to
    // the buffer's size.
    const auto name =
        bufferSize == 32 ? processor.getFallbackEffectName() : processor.getFallbackProductString();
    name.copyToUTF8((char*)args.ptr, (size_t)bufferSize);
    return 1;
}

ShellAnswers::Answer UnwrappedShell::GetVendorString(Args args)
{
    // A null buffer answers 0 and nothing is written.
    if (args.ptr == nullptr)
        return 0;

    // The host's buffer holds 64 bytes.
    processor.getFallbackVendor().copyToUTF8((char*)args.ptr, 64);
    return 1;
}
