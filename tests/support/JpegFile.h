// A JPEG file written with libjpeg from a rule for its pixels: a baseline one, or a progressive
// grey one that repeats its AC scan as often as asked (a sound file to libjpeg, of as many scans
// as wanted). No GoogleTest and no JUCE: the benchmarks write their large skin images with it too.
#pragma once

#include <cstdint>
#include <vector>

namespace nelvo::test
{
struct JpegFile
{
    int side = 64; // width and height
    bool grey = true; // one component, else RGB
    // 0: baseline. Otherwise progressive (grey only): one DC scan, then the AC scan of all 63
    // coefficients (no successive approximation) this many times.
    int acScans = 0;
    // The value of every component of the pixel at (x, y); none: a flat mid grey.
    std::uint8_t (*sample)(int x, int y) = nullptr;

    // The file's bytes; empty for a progressive RGB file or a side below 1.
    std::vector<std::uint8_t> bytes() const;
};
} // namespace nelvo::test
