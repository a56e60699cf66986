// The VST 2.4 names as the plug-in shell and JUCE's VST hosting see them: inside namespace Vst2,
// followed by JUCE's shared helpers for speaker arrangements and MIDI event lists.
//
// Include this before anything else that could include the ABI header outside namespace Vst2.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#if defined(NELVO_VST2_COMPAT_H) && !defined(NELVO_VST2_IN_NAMESPACE)
#error "The VST 2.4 ABI header was included outside namespace Vst2 before VstInterface.h"
#endif
#define NELVO_VST2_IN_NAMESPACE 1

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
}

#ifndef JUCE_VSTINTERFACE_H_INCLUDED
#define JUCE_VSTINTERFACE_H_INCLUDED 1
#endif
#include <juce_audio_processors/format_types/juce_VSTCommon.h>
#include <juce_audio_processors/format_types/juce_VSTMidiEventList.h>
