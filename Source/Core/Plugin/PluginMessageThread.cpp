// JUCE's own message thread for plug-ins on Linux (juce_LinuxMessageThread.h), shared by every
// shell of this .so.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "PluginMessageThread.h"

struct PluginMessageThread::Impl
{
    juce::SharedResourcePointer<juce::MessageThread> thread;
};

PluginMessageThread::PluginMessageThread() : impl(std::make_unique<Impl>()) {}
PluginMessageThread::~PluginMessageThread() = default;
