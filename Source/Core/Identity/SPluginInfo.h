#pragma once

#include <juce_core/juce_core.h>

// The fixed identity of the product, shared by the whole library.
struct SPluginInfo
{
    juce::String productName; // "Nelvotrix"
    juce::String description; // one line, shown by the shell and the editor
    juce::String makerName;   // "Vorlenk"
    juce::String companyName;
    juce::String contactAddress; // e-mail address
};

// Built on the first call (safe from any thread); lives until the library is unloaded.
const SPluginInfo& GetPluginInfo();
