// JUCE's host-driven loop for plug-ins on Linux (juce_LinuxMessageThread.h), shared by every
// shell of this .so.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "HostEventLoop.h"

struct HostEventLoop::Impl
{
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> loop;
};

HostEventLoop::HostEventLoop() : impl(std::make_unique<Impl>()) {}
HostEventLoop::~HostEventLoop() = default;

void HostEventLoop::processPendingEvents()
{
    impl->loop->processPendingEvents();
}
