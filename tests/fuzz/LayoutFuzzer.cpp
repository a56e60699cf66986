// libFuzzer target over the reading of the control bar's layout file: JUCE's XML parser within
// OutsideTextParser's bounds, then the file format's reading, through a file on disk.
#include "CGuiLayout.h"
#include "FuzzScratch.h"
#include "OutsideTextParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    juce::String error;
    const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (const auto root = OutsideTextParser::ParseXml(text, error))
        if (OutsideTextParser::Depth(*root) > OutsideTextParser::maxDepth)
            std::abort();

    const auto file = nelvo::fuzz::WriteScratch("SynthVo-GUI.xml", data, size);
    CGuiLayout layout("Synth", file.getFullPathName());
    bool versionDiffers = false;
    if (layout.ReadFile(versionDiffers, error))
        layout.WriteFile(true);
    return 0;
}
