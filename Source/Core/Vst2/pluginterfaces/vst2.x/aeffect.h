// VST 2.4 ABI header used in place of the SDK's aeffect.h and aeffectx.h.
//
// It includes the FST headers and mends two faults of FST 0.122 that break JUCE's hosting and
// any shell: names that FST knows but has no value for get placeholder values (100000 + line),
// and VstSpeakerArrangement has a flexible speaker array where the ABI has eight entries.
// Those names are renamed while FST is read and declared again with the ABI's values; the
// static_asserts at the end pin every value the wrapper and JUCE rely on.
//
// This header may be included inside a namespace (JUCE includes it inside namespace Vst2),
// so it includes nothing but FST itself. Generated once from the ABI table; edit by hand.
#pragma once
#ifndef NELVO_VST2_COMPAT_H
#define NELVO_VST2_COMPAT_H

// Nothing else in this file tests FST2VST or FST_DONT_DEPRECATE_UNKNOWN, so they act only on the
// fst.h include and must stay above it; a macro defined after an include cannot change what that
// include declared.
#define FST2VST 1
#define FST_DONT_DEPRECATE_UNKNOWN 1
// Each rename takes three steps: this #define makes FST declare its enumerator as
// nelvoFstUnknown_audioMasterCloseFileSelector, the matching #undef after the include frees the
// plain name, and an enum below declares it again with the ABI value, 46 for this one. Adding a
// name means touching all three places: without the #define, FST's and this file's enumerators
// would share one name in one scope and the build stops, and without the #undef the later
// declaration would be renamed too and clash with FST's.
#define audioMasterCloseFileSelector nelvoFstUnknown_audioMasterCloseFileSelector
#define audioMasterCloseWindow nelvoFstUnknown_audioMasterCloseWindow
#define audioMasterEditFile nelvoFstUnknown_audioMasterEditFile
#define audioMasterGetAutomationState nelvoFstUnknown_audioMasterGetAutomationState
#define audioMasterGetChunkFile nelvoFstUnknown_audioMasterGetChunkFile
#define audioMasterGetDirectory nelvoFstUnknown_audioMasterGetDirectory
#define audioMasterGetInputLatency nelvoFstUnknown_audioMasterGetInputLatency
#define audioMasterGetInputSpeakerArrangement nelvoFstUnknown_audioMasterGetInputSpeakerArrangement
// Listed by name, not value; the numbers live in NelvoVst2HostOpcodes, where this one is 38 and
// its neighbour audioMasterGetNextPlug is 21.
#define audioMasterGetLanguage nelvoFstUnknown_audioMasterGetLanguage
#define audioMasterGetNextPlug nelvoFstUnknown_audioMasterGetNextPlug
#define audioMasterGetNumAutomatableParameters nelvoFstUnknown_audioMasterGetNumAutomatableParameters
#define audioMasterGetOutputLatency nelvoFstUnknown_audioMasterGetOutputLatency
// The output and input speaker-arrangement queries are not adjacent: this one becomes 31 and
// audioMasterGetInputSpeakerArrangement 49, so neither can be computed from the other.
#define audioMasterGetOutputSpeakerArrangement nelvoFstUnknown_audioMasterGetOutputSpeakerArrangement
#define audioMasterGetParameterQuantization nelvoFstUnknown_audioMasterGetParameterQuantization
#define audioMasterGetPreviousPlug nelvoFstUnknown_audioMasterGetPreviousPlug
#define audioMasterIOChanged nelvoFstUnknown_audioMasterIOChanged
#define audioMasterIdle nelvoFstUnknown_audioMasterIdle
#define audioMasterNeedIdle nelvoFstUnknown_audioMasterNeedIdle
#define audioMasterOfflineGetCurrentMetaPass nelvoFstUnknown_audioMasterOfflineGetCurrentMetaPass
#define audioMasterOfflineGetCurrentPass nelvoFstUnknown_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineRead nelvoFstUnknown_audioMasterOfflineRead
#define audioMasterOfflineStart nelvoFstUnknown_audioMasterOfflineStart
#define audioMasterOfflineWrite nelvoFstUnknown_audioMasterOfflineWrite
#define audioMasterOpenFileSelector nelvoFstUnknown_audioMasterOpenFileSelector
#define audioMasterOpenWindow nelvoFstUnknown_audioMasterOpenWindow
#define audioMasterPinConnected nelvoFstUnknown_audioMasterPinConnected
#define audioMasterSetIcon nelvoFstUnknown_audioMasterSetIcon
#define audioMasterSetOutputSampleRate nelvoFstUnknown_audioMasterSetOutputSampleRate
#define audioMasterSetTime nelvoFstUnknown_audioMasterSetTime
#define audioMasterUpdateDisplay nelvoFstUnknown_audioMasterUpdateDisplay
#define audioMasterVendorSpecific nelvoFstUnknown_audioMasterVendorSpecific
#define audioMasterWillReplaceOrAccumulate nelvoFstUnknown_audioMasterWillReplaceOrAccumulate
// The effect opcodes renamed here reappear in NelvoVst2EffectOpcodes; opcodes FST already numbers,
// such as effOpen or effCanDo, are not in this list and are only checked by the static_asserts at
// the end.
#define effBeginSetProgram nelvoFstUnknown_effBeginSetProgram
#define effConnectInput nelvoFstUnknown_effConnectInput
#define effConnectOutput nelvoFstUnknown_effConnectOutput
#define effEditDraw nelvoFstUnknown_effEditDraw
#define effEditMouse nelvoFstUnknown_effEditMouse
#define effEditSleep nelvoFstUnknown_effEditSleep
#define effEditTop nelvoFstUnknown_effEditTop
#define effEndSetProgram nelvoFstUnknown_effEndSetProgram
#define effGetNumMidiInputChannels nelvoFstUnknown_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels nelvoFstUnknown_effGetNumMidiOutputChannels
#define effGetTailSize nelvoFstUnknown_effGetTailSize
// effIdle becomes 53, while effEditIdle is FST's own at 19 and is not renamed; the two are
// separate opcodes despite the similar names.
#define effIdle nelvoFstUnknown_effIdle
#define effKeysRequired nelvoFstUnknown_effKeysRequired
#define effSetBypass nelvoFstUnknown_effSetBypass
// Arrangement names share their numbers with the speaker names further down: kSpeakerArr30Cine and
// kSpeakerRs, for example, both become 6, and all of them land in one enum.
#define kSpeakerArr30Cine nelvoFstUnknown_kSpeakerArr30Cine
#define kSpeakerArr30Music nelvoFstUnknown_kSpeakerArr30Music
#define kSpeakerArr31Cine nelvoFstUnknown_kSpeakerArr31Cine
#define kSpeakerArr31Music nelvoFstUnknown_kSpeakerArr31Music
#define kSpeakerArr40Cine nelvoFstUnknown_kSpeakerArr40Cine
#define kSpeakerArr40Music nelvoFstUnknown_kSpeakerArr40Music
#define kSpeakerArr41Cine nelvoFstUnknown_kSpeakerArr41Cine
#define kSpeakerArr41Music nelvoFstUnknown_kSpeakerArr41Music
#define kSpeakerArr50 nelvoFstUnknown_kSpeakerArr50
#define kSpeakerArr51 nelvoFstUnknown_kSpeakerArr51
#define kSpeakerArr60Cine nelvoFstUnknown_kSpeakerArr60Cine
#define kSpeakerArr60Music nelvoFstUnknown_kSpeakerArr60Music
#define kSpeakerArr61Cine nelvoFstUnknown_kSpeakerArr61Cine
#define kSpeakerArr61Music nelvoFstUnknown_kSpeakerArr61Music
#define kSpeakerArr70Cine nelvoFstUnknown_kSpeakerArr70Cine
#define kSpeakerArr70Music nelvoFstUnknown_kSpeakerArr70Music
#define kSpeakerArr71Cine nelvoFstUnknown_kSpeakerArr71Cine
#define kSpeakerArr71Music nelvoFstUnknown_kSpeakerArr71Music
#define kSpeakerArr80Cine nelvoFstUnknown_kSpeakerArr80Cine
#define kSpeakerArr80Music nelvoFstUnknown_kSpeakerArr80Music
#define kSpeakerArr81Cine nelvoFstUnknown_kSpeakerArr81Cine
#define kSpeakerArr81Music nelvoFstUnknown_kSpeakerArr81Music
#define kSpeakerArrStereoCLfe nelvoFstUnknown_kSpeakerArrStereoCLfe
#define kSpeakerArrStereoCenter nelvoFstUnknown_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide nelvoFstUnknown_kSpeakerArrStereoSide
#define kSpeakerArrStereoSurround nelvoFstUnknown_kSpeakerArrStereoSurround
#define kSpeakerC nelvoFstUnknown_kSpeakerC
#define kSpeakerLc nelvoFstUnknown_kSpeakerLc
#define kSpeakerLfe nelvoFstUnknown_kSpeakerLfe
// kSpeakerLfe2 becomes 19, the same number as kSpeakerArr61Music, since both land in
// NelvoVst2Speakers.
#define kSpeakerLfe2 nelvoFstUnknown_kSpeakerLfe2
#define kSpeakerLs nelvoFstUnknown_kSpeakerLs
#define kSpeakerRc nelvoFstUnknown_kSpeakerRc
#define kSpeakerRs nelvoFstUnknown_kSpeakerRs
#define kSpeakerS nelvoFstUnknown_kSpeakerS
#define kSpeakerSl nelvoFstUnknown_kSpeakerSl
#define kSpeakerSr nelvoFstUnknown_kSpeakerSr
#define kSpeakerTfc nelvoFstUnknown_kSpeakerTfc
#define kSpeakerTfl nelvoFstUnknown_kSpeakerTfl
#define kSpeakerTfr nelvoFstUnknown_kSpeakerTfr
#define kSpeakerTm nelvoFstUnknown_kSpeakerTm
#define kSpeakerTrc nelvoFstUnknown_kSpeakerTrc
#define kSpeakerTrl nelvoFstUnknown_kSpeakerTrl
#define kSpeakerTrr nelvoFstUnknown_kSpeakerTrr
// Redeclared below as 2147483647, the largest 32-bit int.
#define kSpeakerUndefined nelvoFstUnknown_kSpeakerUndefined
// The automation names mix two kinds: kVstAutomationReading and kVstAutomationWriting are bits,
// while kVstAutomationUnsupported is a plain value, 0 below.
#define kVstAutomationReading nelvoFstUnknown_kVstAutomationReading
#define kVstAutomationUnsupported nelvoFstUnknown_kVstAutomationUnsupported
#define kVstAutomationWriting nelvoFstUnknown_kVstAutomationWriting
#define kVstLangEnglish nelvoFstUnknown_kVstLangEnglish
// Pin flags are the bits 1, 2 and 4, so an active stereo pin carries 3, and adding speaker use
// gives 7.
#define kVstPinIsActive nelvoFstUnknown_kVstPinIsActive
#define kVstPinIsStereo nelvoFstUnknown_kVstPinIsStereo
#define kVstPinUseSpeaker nelvoFstUnknown_kVstPinUseSpeaker
#define kVstProcessLevelUser nelvoFstUnknown_kVstProcessLevelUser
// These frame-rate names are renamed like the rest; NelvoVst2Constants gives them their numbers,
// which do not follow the alphabetical order of this list.
#define kVstSmpte239fps nelvoFstUnknown_kVstSmpte239fps
#define kVstSmpte249fps nelvoFstUnknown_kVstSmpte249fps
#define kVstSmpte24fps nelvoFstUnknown_kVstSmpte24fps
#define kVstSmpte25fps nelvoFstUnknown_kVstSmpte25fps
#define kVstSmpte2997dfps nelvoFstUnknown_kVstSmpte2997dfps
#define kVstSmpte2997fps nelvoFstUnknown_kVstSmpte2997fps
#define kVstSmpte30dfps nelvoFstUnknown_kVstSmpte30dfps
#define kVstSmpte30fps nelvoFstUnknown_kVstSmpte30fps
#define kVstSmpte599fps nelvoFstUnknown_kVstSmpte599fps
#define kVstSmpte60fps nelvoFstUnknown_kVstSmpte60fps
#define kVstSmpteFilm16mm nelvoFstUnknown_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm nelvoFstUnknown_kVstSmpteFilm35mm
// Here a struct is renamed rather than enumerators: FST's form with a flexible speaker array stays
// declared as nelvoFstFlexibleSpeakerArrangement, and VstSpeakerArrangement is declared afresh
// below with eight fixed entries. As a result sizeof gives the full ABI size, and a variable of
// the type has room for all eight.
#define VstSpeakerArrangement nelvoFstFlexibleSpeakerArrangement
#include <pluginterfaces/fst/fst.h>
#undef audioMasterCloseFileSelector
#undef audioMasterCloseWindow
#undef audioMasterEditFile
#undef audioMasterGetAutomationState
#undef audioMasterGetChunkFile
#undef audioMasterGetDirectory
#undef audioMasterGetInputLatency
#undef audioMasterGetInputSpeakerArrangement
#undef audioMasterGetLanguage
#undef audioMasterGetNextPlug
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetOutputLatency
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterGetParameterQuantization
#undef audioMasterGetPreviousPlug
#undef audioMasterIOChanged
#undef audioMasterIdle
#undef audioMasterNeedIdle
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineRead
#undef audioMasterOfflineStart
#undef audioMasterOfflineWrite
#undef audioMasterOpenFileSelector
#undef audioMasterOpenWindow
#undef audioMasterPinConnected
#undef audioMasterSetIcon
#undef audioMasterSetOutputSampleRate
#undef audioMasterSetTime
#undef audioMasterUpdateDisplay
#undef audioMasterVendorSpecific
#undef audioMasterWillReplaceOrAccumulate
#undef effBeginSetProgram
#undef effConnectInput
#undef effConnectOutput
#undef effEditDraw
#undef effEditMouse
#undef effEditSleep
#undef effEditTop
#undef effEndSetProgram
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef effGetTailSize
#undef effIdle
#undef effKeysRequired
#undef effSetBypass
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoSurround
#undef kSpeakerC
#undef kSpeakerLc
#undef kSpeakerLfe
#undef kSpeakerLfe2
#undef kSpeakerLs
#undef kSpeakerRc
#undef kSpeakerRs
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTfc
#undef kSpeakerTfl
#undef kSpeakerTfr
#undef kSpeakerTm
#undef kSpeakerTrc
#undef kSpeakerTrl
#undef kSpeakerTrr
#undef kSpeakerUndefined
#undef kVstAutomationReading
#undef kVstAutomationUnsupported
#undef kVstAutomationWriting
#undef kVstLangEnglish
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstProcessLevelUser
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997dfps
#undef kVstSmpte2997fps
#undef kVstSmpte30dfps
#undef kVstSmpte30fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef VstSpeakerArrangement

// Unscoped, so its enumerators enter the same scope as FST's and are used by plain name like any
// FST opcode. Names here without a #define above, such as effGetVu, effEditKey and effCopyProgram,
// are added beside FST's rather than replacing one; a name FST also declares has to go through the
// rename list first, or the two enumerators would collide.
enum NelvoVst2EffectOpcodes
{
    // Values rise with gaps, such as 10 to 15 or 19, which are opcodes FST numbers itself;
    // together with FST's, the static_asserts below cover every value from 0 to 79.
    effGetVu = 9,
    effEditDraw = 16,
    effEditMouse = 17,
    effEditKey = 18,
    effEditTop = 20,
    effEditSleep = 21,
    effGetNumProgramCategories = 28,
    effCopyProgram = 30,
    effConnectInput = 31,
    effConnectOutput = 32,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetBlockSizeAndSampleRate = 43,
    effSetBypass = 44,
    effGetErrorText = 46,
    effGetTailSize = 52,
    effIdle = 53,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effKeysRequired = 57,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Values absent from this enum (0 to 2, 5 to 8, 10, 15 to 17, 23, 32 to 34, 37, 43 and 44) are
// left to FST; the asserts below check every host opcode from 0 to 49 except 5.
enum NelvoVst2HostOpcodes
{
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterSetTime = 9,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,
    audioMasterGetChunkFile = 48,
    audioMasterGetInputSpeakerArrangement = 49,
};

// Speaker positions (kSpeaker*) and arrangement codes (kSpeakerArr*) share this one enum, listed
// by value, so several pairs hold the same number, such as kSpeakerC and kSpeakerArrStereoCenter
// at 3. Repeated values are legal here, but a switch on this enum cannot list both names of a
// pair, since that would give two case labels of equal value.
enum NelvoVst2Speakers
{
    // Arrangement codes continue from FST's kSpeakerArrMono 0 and kSpeakerArrStereo 1, and speaker
    // positions continue from kSpeakerM 0, kSpeakerL 1 and kSpeakerR 2, as asserted at the end.
    kSpeakerArrStereoSurround = 2,
    kSpeakerC = 3,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerRs = 6,
    kSpeakerArr30Music = 7,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerArr40Cine = 10,
    kSpeakerSr = 11,
    kSpeakerArr40Music = 11,
    kSpeakerTm = 12,
    kSpeakerArr41Cine = 12,
    kSpeakerTfl = 13,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerTfc = 14,
    kSpeakerArr51 = 15,
    kSpeakerTfr = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerTrl = 16,
    kSpeakerArr60Music = 17,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerLfe2 = 19,
    // From here on only arrangement codes remain, up to kSpeakerArr81Music at 27; FST's
    // kSpeakerArr102 follows at 28.
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,
    // The largest 32-bit int, which still fits in int, so this enum needs no wider underlying
    // type.
    kSpeakerUndefined = 2147483647,
};

// Plain values, not bits; unrelated names share numbers here, as kVstLangEnglish,
// kVstProcessLevelUser and kVstSmpte25fps are all 1.
enum NelvoVst2Constants
{
    kVstLangEnglish = 1,
    kVstProcessLevelUser = 1,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    // Frame-rate codes are listed by name, not by value: kVstSmpte24fps 0, kVstSmpte25fps 1,
    // kVstSmpte2997fps 2, kVstSmpte30fps 3, kVstSmpte2997dfps 4, kVstSmpte30dfps 5,
    // kVstSmpteFilm16mm 6, kVstSmpteFilm35mm 7, then kVstSmpte239fps 10 up to kVstSmpte60fps 13.
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997dfps = 4,
    kVstSmpte2997fps = 2,
    kVstSmpte30dfps = 5,
    kVstSmpte30fps = 3,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
};

enum NelvoVst2Flags
{
    // Bits 6 and 7; with both set, a value reads 192, and each bit is tested with & on its own.
    kVstAutomationReading = 128,
    // Zero, so x & kVstAutomationUnsupported is always 0; this value is compared with == instead.
    kVstAutomationUnsupported = 0,
    kVstAutomationWriting = 64,
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
};

// Declared with the ABI's fixed eight entries, so sizeof gives 904 bytes and one can be a local or
// a member that a host or plug-in fills and passes by pointer.
struct VstSpeakerArrangement
{
    int type;
    // Indexes into speakers run 0 to 7, so with this struct a count above 8 has no entry to match.
    int numChannels;
    // Eight 112-byte entries, 896 bytes, starting at offset 8 right after the two ints.
    VstSpeakerProperties speakers[8];
};

// Every value below is the VST 2.4 ABI value; a wrong one fails the build.
static_assert(effOpen == 0, "effOpen");
static_assert(effClose == 1, "effClose");
static_assert(effSetProgram == 2, "effSetProgram");
static_assert(effGetProgram == 3, "effGetProgram");
static_assert(effSetProgramName == 4, "effSetProgramName");
static_assert(effGetProgramName == 5, "effGetProgramName");
static_assert(effGetParamLabel == 6, "effGetParamLabel");
static_assert(effGetParamDisplay == 7, "effGetParamDisplay");
static_assert(effGetParamName == 8, "effGetParamName");
// effGetVu comes from this file's enum and its neighbours come from FST, so each run of asserts
// checks both sources against one numbering, and the message names the value that is off.
static_assert(effGetVu == 9, "effGetVu");
static_assert(effSetSampleRate == 10, "effSetSampleRate");
static_assert(effSetBlockSize == 11, "effSetBlockSize");
static_assert(effMainsChanged == 12, "effMainsChanged");
static_assert(effEditGetRect == 13, "effEditGetRect");
static_assert(effEditOpen == 14, "effEditOpen");
static_assert(effEditClose == 15, "effEditClose");
static_assert(effEditDraw == 16, "effEditDraw");
static_assert(effEditMouse == 17, "effEditMouse");
static_assert(effEditKey == 18, "effEditKey");
static_assert(effEditIdle == 19, "effEditIdle");
static_assert(effEditTop == 20, "effEditTop");
static_assert(effEditSleep == 21, "effEditSleep");
static_assert(effIdentify == 22, "effIdentify");
static_assert(effGetChunk == 23, "effGetChunk");
static_assert(effSetChunk == 24, "effSetChunk");
static_assert(effProcessEvents == 25, "effProcessEvents");
static_assert(effCanBeAutomated == 26, "effCanBeAutomated");
static_assert(effString2Parameter == 27, "effString2Parameter");
static_assert(effGetNumProgramCategories == 28, "effGetNumProgramCategories");
static_assert(effGetProgramNameIndexed == 29, "effGetProgramNameIndexed");
static_assert(effCopyProgram == 30, "effCopyProgram");
static_assert(effConnectInput == 31, "effConnectInput");
static_assert(effConnectOutput == 32, "effConnectOutput");
static_assert(effGetInputProperties == 33, "effGetInputProperties");
static_assert(effGetOutputProperties == 34, "effGetOutputProperties");
static_assert(effGetPlugCategory == 35, "effGetPlugCategory");
static_assert(effGetCurrentPosition == 36, "effGetCurrentPosition");
static_assert(effGetDestinationBuffer == 37, "effGetDestinationBuffer");
static_assert(effOfflineNotify == 38, "effOfflineNotify");
static_assert(effOfflinePrepare == 39, "effOfflinePrepare");
static_assert(effOfflineRun == 40, "effOfflineRun");
static_assert(effProcessVarIo == 41, "effProcessVarIo");
static_assert(effSetSpeakerArrangement == 42, "effSetSpeakerArrangement");
static_assert(effSetBlockSizeAndSampleRate == 43, "effSetBlockSizeAndSampleRate");
static_assert(effSetBypass == 44, "effSetBypass");
static_assert(effGetEffectName == 45, "effGetEffectName");
static_assert(effGetErrorText == 46, "effGetErrorText");
static_assert(effGetVendorString == 47, "effGetVendorString");
static_assert(effGetProductString == 48, "effGetProductString");
static_assert(effGetVendorVersion == 49, "effGetVendorVersion");
static_assert(effVendorSpecific == 50, "effVendorSpecific");
static_assert(effCanDo == 51, "effCanDo");
static_assert(effGetTailSize == 52, "effGetTailSize");
static_assert(effIdle == 53, "effIdle");
static_assert(effGetIcon == 54, "effGetIcon");
static_assert(effSetViewPosition == 55, "effSetViewPosition");
static_assert(effGetParameterProperties == 56, "effGetParameterProperties");
static_assert(effKeysRequired == 57, "effKeysRequired");
static_assert(effGetVstVersion == 58, "effGetVstVersion");
static_assert(effEditKeyDown == 59, "effEditKeyDown");
static_assert(effEditKeyUp == 60, "effEditKeyUp");
static_assert(effSetEditKnobMode == 61, "effSetEditKnobMode");
static_assert(effGetMidiProgramName == 62, "effGetMidiProgramName");
static_assert(effGetCurrentMidiProgram == 63, "effGetCurrentMidiProgram");
static_assert(effGetMidiProgramCategory == 64, "effGetMidiProgramCategory");
static_assert(effHasMidiProgramsChanged == 65, "effHasMidiProgramsChanged");
static_assert(effGetMidiKeyName == 66, "effGetMidiKeyName");
static_assert(effBeginSetProgram == 67, "effBeginSetProgram");
static_assert(effEndSetProgram == 68, "effEndSetProgram");
static_assert(effGetSpeakerArrangement == 69, "effGetSpeakerArrangement");
static_assert(effShellGetNextPlugin == 70, "effShellGetNextPlugin");
static_assert(effStartProcess == 71, "effStartProcess");
static_assert(effStopProcess == 72, "effStopProcess");
static_assert(effSetTotalSampleToProcess == 73, "effSetTotalSampleToProcess");
static_assert(effSetPanLaw == 74, "effSetPanLaw");
static_assert(effBeginLoadBank == 75, "effBeginLoadBank");
static_assert(effBeginLoadProgram == 76, "effBeginLoadProgram");
static_assert(effSetProcessPrecision == 77, "effSetProcessPrecision");
static_assert(effGetNumMidiInputChannels == 78, "effGetNumMidiInputChannels");
static_assert(effGetNumMidiOutputChannels == 79, "effGetNumMidiOutputChannels");
// Host opcodes are numbered separately from effect opcodes and start again at 0, so effOpen and
// audioMasterAutomate sharing 0 is expected.
static_assert(audioMasterAutomate == 0, "audioMasterAutomate");
static_assert(audioMasterVersion == 1, "audioMasterVersion");
static_assert(audioMasterCurrentId == 2, "audioMasterCurrentId");
static_assert(audioMasterIdle == 3, "audioMasterIdle");
static_assert(audioMasterPinConnected == 4, "audioMasterPinConnected");
static_assert(audioMasterWantMidi == 6, "audioMasterWantMidi");
static_assert(audioMasterGetTime == 7, "audioMasterGetTime");
static_assert(audioMasterProcessEvents == 8, "audioMasterProcessEvents");
static_assert(audioMasterSetTime == 9, "audioMasterSetTime");
static_assert(audioMasterTempoAt == 10, "audioMasterTempoAt");
static_assert(audioMasterGetNumAutomatableParameters == 11, "audioMasterGetNumAutomatableParameters");
static_assert(audioMasterGetParameterQuantization == 12, "audioMasterGetParameterQuantization");
static_assert(audioMasterIOChanged == 13, "audioMasterIOChanged");
static_assert(audioMasterNeedIdle == 14, "audioMasterNeedIdle");
static_assert(audioMasterSizeWindow == 15, "audioMasterSizeWindow");
static_assert(audioMasterGetSampleRate == 16, "audioMasterGetSampleRate");
static_assert(audioMasterGetBlockSize == 17, "audioMasterGetBlockSize");
static_assert(audioMasterGetInputLatency == 18, "audioMasterGetInputLatency");
static_assert(audioMasterGetOutputLatency == 19, "audioMasterGetOutputLatency");
static_assert(audioMasterGetPreviousPlug == 20, "audioMasterGetPreviousPlug");
static_assert(audioMasterGetNextPlug == 21, "audioMasterGetNextPlug");
static_assert(audioMasterWillReplaceOrAccumulate == 22, "audioMasterWillReplaceOrAccumulate");
static_assert(audioMasterGetCurrentProcessLevel == 23, "audioMasterGetCurrentProcessLevel");
static_assert(audioMasterGetAutomationState == 24, "audioMasterGetAutomationState");
static_assert(audioMasterOfflineStart == 25, "audioMasterOfflineStart");
static_assert(audioMasterOfflineRead == 26, "audioMasterOfflineRead");
static_assert(audioMasterOfflineWrite == 27, "audioMasterOfflineWrite");
static_assert(audioMasterOfflineGetCurrentPass == 28, "audioMasterOfflineGetCurrentPass");
static_assert(audioMasterOfflineGetCurrentMetaPass == 29, "audioMasterOfflineGetCurrentMetaPass");
static_assert(audioMasterSetOutputSampleRate == 30, "audioMasterSetOutputSampleRate");
static_assert(audioMasterGetOutputSpeakerArrangement == 31, "audioMasterGetOutputSpeakerArrangement");
static_assert(audioMasterGetVendorString == 32, "audioMasterGetVendorString");
static_assert(audioMasterGetProductString == 33, "audioMasterGetProductString");
static_assert(audioMasterGetVendorVersion == 34, "audioMasterGetVendorVersion");
static_assert(audioMasterVendorSpecific == 35, "audioMasterVendorSpecific");
static_assert(audioMasterSetIcon == 36, "audioMasterSetIcon");
static_assert(audioMasterCanDo == 37, "audioMasterCanDo");
static_assert(audioMasterGetLanguage == 38, "audioMasterGetLanguage");
static_assert(audioMasterOpenWindow == 39, "audioMasterOpenWindow");
static_assert(audioMasterCloseWindow == 40, "audioMasterCloseWindow");
static_assert(audioMasterGetDirectory == 41, "audioMasterGetDirectory");
static_assert(audioMasterUpdateDisplay == 42, "audioMasterUpdateDisplay");
static_assert(audioMasterBeginEdit == 43, "audioMasterBeginEdit");
static_assert(audioMasterEndEdit == 44, "audioMasterEndEdit");
static_assert(audioMasterOpenFileSelector == 45, "audioMasterOpenFileSelector");
static_assert(audioMasterCloseFileSelector == 46, "audioMasterCloseFileSelector");
static_assert(audioMasterEditFile == 47, "audioMasterEditFile");
static_assert(audioMasterGetChunkFile == 48, "audioMasterGetChunkFile");
static_assert(audioMasterGetInputSpeakerArrangement == 49, "audioMasterGetInputSpeakerArrangement");
// Flags are single bits: 1, 16, 32, 256, 512 and 4096 are bits 0, 4, 5, 8, 9 and 12. A flags value
// of 273 (256 + 16 + 1), for example, has effFlagsIsSynth, effFlagsCanReplacing and
// effFlagsHasEditor set.
static_assert(effFlagsHasEditor == 1, "effFlagsHasEditor");
static_assert(effFlagsCanReplacing == 16, "effFlagsCanReplacing");
static_assert(effFlagsProgramChunks == 32, "effFlagsProgramChunks");
static_assert(effFlagsIsSynth == 256, "effFlagsIsSynth");
static_assert(effFlagsNoSoundInStop == 512, "effFlagsNoSoundInStop");
static_assert(effFlagsCanDoubleReplacing == 4096, "effFlagsCanDoubleReplacing");
// These repeat the speaker enum's numbers, so an edit to that enum that drifts from the ABI fails
// here with the name as the message.
static_assert(kSpeakerArr30Cine == 6, "kSpeakerArr30Cine");
static_assert(kSpeakerArr30Music == 7, "kSpeakerArr30Music");
static_assert(kSpeakerArr31Cine == 8, "kSpeakerArr31Cine");
static_assert(kSpeakerArr31Music == 9, "kSpeakerArr31Music");
static_assert(kSpeakerArr40Cine == 10, "kSpeakerArr40Cine");
static_assert(kSpeakerArr40Music == 11, "kSpeakerArr40Music");
static_assert(kSpeakerArr41Cine == 12, "kSpeakerArr41Cine");
static_assert(kSpeakerArr41Music == 13, "kSpeakerArr41Music");
static_assert(kSpeakerArr50 == 14, "kSpeakerArr50");
static_assert(kSpeakerArr51 == 15, "kSpeakerArr51");
static_assert(kSpeakerArr60Cine == 16, "kSpeakerArr60Cine");
static_assert(kSpeakerArr60Music == 17, "kSpeakerArr60Music");
static_assert(kSpeakerArr61Cine == 18, "kSpeakerArr61Cine");
static_assert(kSpeakerArr61Music == 19, "kSpeakerArr61Music");
static_assert(kSpeakerArr70Cine == 20, "kSpeakerArr70Cine");
static_assert(kSpeakerArr70Music == 21, "kSpeakerArr70Music");
static_assert(kSpeakerArr71Cine == 22, "kSpeakerArr71Cine");
static_assert(kSpeakerArr71Music == 23, "kSpeakerArr71Music");
static_assert(kSpeakerArr80Cine == 24, "kSpeakerArr80Cine");
static_assert(kSpeakerArr80Music == 25, "kSpeakerArr80Music");
static_assert(kSpeakerArr81Cine == 26, "kSpeakerArr81Cine");
static_assert(kSpeakerArr81Music == 27, "kSpeakerArr81Music");
static_assert(kSpeakerArrStereoCLfe == 5, "kSpeakerArrStereoCLfe");
static_assert(kSpeakerArrStereoCenter == 3, "kSpeakerArrStereoCenter");
static_assert(kSpeakerArrStereoSide == 4, "kSpeakerArrStereoSide");
static_assert(kSpeakerArrStereoSurround == 2, "kSpeakerArrStereoSurround");
static_assert(kSpeakerC == 3, "kSpeakerC");
static_assert(kSpeakerLc == 7, "kSpeakerLc");
static_assert(kSpeakerLfe == 4, "kSpeakerLfe");
static_assert(kSpeakerLfe2 == 19, "kSpeakerLfe2");
static_assert(kSpeakerLs == 5, "kSpeakerLs");
static_assert(kSpeakerRc == 8, "kSpeakerRc");
static_assert(kSpeakerRs == 6, "kSpeakerRs");
static_assert(kSpeakerS == 9, "kSpeakerS");
static_assert(kSpeakerSl == 10, "kSpeakerSl");
static_assert(kSpeakerSr == 11, "kSpeakerSr");
static_assert(kSpeakerTfc == 14, "kSpeakerTfc");
static_assert(kSpeakerTfl == 13, "kSpeakerTfl");
static_assert(kSpeakerTfr == 15, "kSpeakerTfr");
static_assert(kSpeakerTm == 12, "kSpeakerTm");
static_assert(kSpeakerTrc == 17, "kSpeakerTrc");
static_assert(kSpeakerTrl == 16, "kSpeakerTrl");
static_assert(kSpeakerTrr == 18, "kSpeakerTrr");
static_assert(kSpeakerUndefined == 2147483647, "kSpeakerUndefined");
static_assert(kEffectMagic == 0x56737450, "kEffectMagic");
// Besides the names this file declares, FST's own speaker values are pinned, including the ends of
// the arrangement range: kSpeakerArr102 at 28 follows kSpeakerArr81Music at 27, and the two
// special arrangements are negative.
static_assert(kSpeakerArrMono == 0 && kSpeakerArrStereo == 1 && kSpeakerArr102 == 28, "speaker arrangements");
static_assert(kSpeakerArrEmpty == -1 && kSpeakerArrUserDefined == -2, "speaker arrangements");
// kSpeakerR at 2 is followed by kSpeakerC at 3 from the enum above, so the two sources form one
// run.
static_assert(kSpeakerM == 0 && kSpeakerL == 1 && kSpeakerR == 2, "speakers");
static_assert(kVstProcessPrecision32 == 0 && kVstProcessPrecision64 == 1, "precision");
// The event kinds whose structs are checked at the end of this file.
static_assert(kVstMidiType == 1 && kVstSysExType == 6, "event types");
static_assert(kPlugCategEffect == 1 && kPlugCategSynth == 2 && kPlugCategShell == 10, "categories");
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties");
// Two 4-byte ints, then eight 112-byte entries: 8 + 896 = 904, with no padding before speakers.
// This holds only for the fixed array declared here, since a flexible array member adds nothing to
// sizeof.
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112, "VstSpeakerArrangement");
// FST's AEffect ends after processDoubleReplacing (the SDK adds 56 reserved bytes); the offsets
// of every field a host reads are the ABI's.
static_assert(sizeof(void*) != 8
                  || (__builtin_offsetof(AEffect, flags) == 56
                      && __builtin_offsetof(AEffect, initialDelay) == 80
                      && __builtin_offsetof(AEffect, object) == 96 && __builtin_offsetof(AEffect, user) == 104
                      && __builtin_offsetof(AEffect, uniqueID) == 112
                      && __builtin_offsetof(AEffect, processReplacing) == 120
                      && __builtin_offsetof(AEffect, processDoubleReplacing) == 128),
              "AEffect");
// Each layout assert opens with a pointer-size test that makes it pass outright on the other
// width, so the 64-bit block above and this 32-bit block each check only their own build. Here
// pointers are 4 bytes: dispatcher at 4 and numPrograms at 20 leave 16 bytes, four pointers'
// worth, and processReplacing at 80 sits right before processDoubleReplacing at 84, while on
// 64-bit the same two are 8 apart, at 120 and 128.
static_assert(
    sizeof(void*) != 4
        || (__builtin_offsetof(AEffect, dispatcher) == 4 && __builtin_offsetof(AEffect, numPrograms) == 20
            && __builtin_offsetof(AEffect, flags) == 36 && __builtin_offsetof(AEffect, initialDelay) == 48
            && __builtin_offsetof(AEffect, object) == 64 && __builtin_offsetof(AEffect, user) == 68
            && __builtin_offsetof(AEffect, uniqueID) == 72 && __builtin_offsetof(AEffect, version) == 76
            && __builtin_offsetof(AEffect, processReplacing) == 80
            && __builtin_offsetof(AEffect, processDoubleReplacing) == 84),
    "AEffect (32-bit)");
// Without this, a build with another pointer width would pass both layout asserts above vacuously,
// since each checks only when the width is 4 or 8.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "the VST 2.4 ABI exists for 32 and 64 bit pointers");
// A pointer stored in a VstIntPtr, or returned through one, keeps all its bits only if the two are
// the same width: 8 bytes on 64-bit, 4 on 32-bit.
static_assert(sizeof(VstIntPtr) == sizeof(void*), "VstIntPtr");
// Events: a pointer-sized reserved field before the event pointers; a sysex event's dump pointer.
static_assert(__builtin_offsetof(VstEvents, events) == 2 * sizeof(void*), "VstEvents");
// Fixed size on both widths, unlike the sysex event: 24 bytes of fields come before midiData, and
// 32 in all, so midiData starts 8 bytes before the end.
static_assert(sizeof(VstMidiEvent) == 32 && __builtin_offsetof(VstMidiEvent, midiData) == 24, "VstMidiEvent");
// This struct has pointer-sized parts, so its size follows the width: on 64-bit it is 16 + 32 = 48
// bytes with sysexDump at 16 + 16 = 32, and on 32-bit it is 16 + 16 = 32 bytes with sysexDump at
// 24.
static_assert(sizeof(VstMidiSysexEvent) == 16 + 4 * sizeof(void*)
                  && __builtin_offsetof(VstMidiSysexEvent, sysexDump) == 16 + 2 * sizeof(void*),
              "VstMidiSysexEvent");

#endif
