// The two exported symbols of the plug-in. Hosts look for VSTPluginMain; older Linux hosts look
// for main.
#include <pluginterfaces/vst2.x/aeffectx.h>

#define NELVO_EXPORT extern "C" __attribute__ ((visibility ("default")))

NELVO_EXPORT AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    (void) audioMaster;
    return nullptr;
}

NELVO_EXPORT AEffect* nelvoMainEntry (audioMasterCallback audioMaster) asm ("main");

AEffect* nelvoMainEntry (audioMasterCallback audioMaster)
{
    return VSTPluginMain (audioMaster);
}
