/*
 * Returns the product's fixed identity, built once as a function-local static.
 */
#include "SPluginInfo.h"

const SPluginInfo& GetPluginInfo()
{
    static const SPluginInfo info{"Nelvotrix", "Preset manager for VST 2.4 plug-ins", "Vorlenk",
                                  "Vorlenk Audio", "support@vorlenk.example"};
    return info;
}
