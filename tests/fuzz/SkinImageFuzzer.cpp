// libFuzzer target over the decoding of skin images (PNG and JPEG) within a whole skin's room.
#include "SkinAllowance.h"
#include "SkinImageFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    juce::String refusal;
    std::int64_t decoded = 0;
    const auto image = SkinImageFile::Decode(data, size, SkinAllowance::maxPixels, &refusal, &decoded);
    if (image.isValid()
        && (image.getWidth() > SkinImageFile::maxSide || image.getHeight() > SkinImageFile::maxSide
            || std::int64_t{image.getWidth()} * image.getHeight() != decoded))
        std::abort();
    // What a decoding takes of the skin's room never exceeds it.
    if (decoded < 0 || decoded > SkinAllowance::maxPixels)
        std::abort();
    return 0;
}
