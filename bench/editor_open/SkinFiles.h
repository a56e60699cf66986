// Files a user may lay beside the wrapper for its bar, large and costly ones, written for the
// editor_open benchmark: 13 skin images of 4096 x 4096 pixels in one of several forms, or a layout
// file whose every control spans 32767 pixels with a font 10000 pixels high.
#pragma once

#include <filesystem>
#include <string>

namespace bench
{
// The kinds: "png8", "png16", "jpeg", "jpeg-scans" (one DC scan and 4,000 AC scans), each with
// options after colons: a side (":2048"), ":noise" (PNG pixels costly to inflate) and ":cut" (every
// image damaged near its end, and also laid under the names without a group, which the bar tries
// next); "png-ztxt", "png-itxt" and "png-large" (one 64 x 16 image for the bar, of costly text
// chunks); "png-after-rows" (every image 1 x 1 pixel, its image data going on after the row with
// 16 GiB of zeros in a file of 16 MiB, also under the names without a group); and "layout", "layout-text" (a text of 900,000 characters) and "layout-lines" (a text
// of 80 lines in a tiny font over 8192 pixels).
// Writes the files into the wrapper's data folder for a wrapper of that stem; false for an unknown
// kind.
bool WriteBarFiles(const std::string& kind, const std::filesystem::path& dataFolder, const std::string& stem);
} // namespace bench
