// What the exported VST 2.4 entry calls: creates a processor and the shell around it and returns
// the shell's AEffect, or null when the host answers 0 to audioMasterVersion or creation fails.
#pragma once

#include "VstInterface.h"

Vst2::AEffect* pluginEntryPoint(Vst2::audioMasterCallback hostCallback);
