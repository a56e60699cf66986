// The two exported symbols of the plug-in. Hosts look for VSTPluginMain; older Linux hosts look
// for main.
#include "PluginEntryPoint.h"

#include "NelvoEditor.h"
#include "NelvoProcessor.h"

#define NELVO_EXPORT extern "C" __attribute__((visibility("default")))

NELVO_EXPORT Vst2::AEffect* VSTPluginMain(Vst2::audioMasterCallback audioMaster)
{
    NelvoProcessor::SetEditorFactory(&NelvoEditor::Create);
    return pluginEntryPoint(audioMaster);
}

NELVO_EXPORT Vst2::AEffect* nelvoMainEntry(Vst2::audioMasterCallback audioMaster) asm("main");

Vst2::AEffect* nelvoMainEntry(Vst2::audioMasterCallback audioMaster)
{
    return VSTPluginMain(audioMaster);
}
