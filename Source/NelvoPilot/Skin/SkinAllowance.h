#pragma once

#include <cstdint>

// The room of one bar's whole skin: the bar is at most a screen wide and a few dozen pixels high,
// and each of its images is drawn into one control, so the pixels of all of its images together
// are bounded (decoded, 4 bytes each: 16 MiB), whatever the files claim. Each image takes its
// share as it is taken (from the image cache too), and so does a file that fails in its decoding
// (damaged near its end, or a JPEG of too many scans), which cost as much; an image larger than
// what is left is refused. So the decoding of one opening is bounded too, however many files fail.
struct SkinAllowance
{
    static constexpr std::int64_t maxPixels = std::int64_t{4} << 20;

    std::int64_t pixelsLeft = maxPixels;
    // The plug-in instance whose log tells of refused images.
    std::uint16_t instance = 0;
};
