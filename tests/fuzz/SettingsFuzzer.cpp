// libFuzzer target over the reading of the local settings file (".vld"): JUCE's properties file in
// each of its forms, opened for an instance and read for the wrapped plug-in's identity.
#include "CSettings.h"
#include "FuzzScratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = nelvo::fuzz::WriteScratch("SynthVo.vld", data, size);
    CSettings::ReadWrappedIdentity(file);
    CSettings settings;
    settings.OpenLocalSettings(file, "Synth");
    return 0;
}
