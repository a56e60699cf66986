#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads a skin image of the control bar, a PNG or JPEG file beside the layout file. The file is
// outside input, and JUCE's own readers cannot be handed it: they allocate what the header
// claims, and a damaged file crashes them. So only a regular file of bounded size is read, its
// header is checked before anything is allocated, and it is decoded by libpng's and libjpeg's
// own error-checked reading; a file that is damaged anywhere gives no image.
class SkinImageFile
{
public:
    // Larger than any control of the bar (16-bit bounds, 16 pixels high by default) is shown.
    static constexpr int maxSide = 4096;
    static constexpr std::size_t maxFileSize = 16u << 20;
    // The most scans a JPEG file may hold: libjpeg reads every one of them over the whole image, and
    // a progressive file may repeat them without end. Common files hold about ten.
    static constexpr int maxScans = 100;

    // The image, or an invalid one when the file is missing, no regular file, larger than
    // maxFileSize, neither PNG nor JPEG, wider or higher than maxSide, of more than maxPixels
    // pixels, a JPEG of more than maxScans scans, or damaged. The last two refusals are told in
    // refusal (when given); the others are not worth a message. decoded (when given) receives the
    // pixels of the header once the decoding begins, 0 before: a file damaged near its end costs
    // as much as a sound one, though it gives no image.
    static juce::Image Read(const juce::String& path,
                            std::int64_t maxPixels = std::int64_t{maxSide} * maxSide,
                            juce::String* refusal = nullptr, std::int64_t* decoded = nullptr);

    // libpng reads every chunk of a PNG file before it hands out a pixel, and it inflates and
    // keeps every compressed text and colour profile (within limits of its own that still let a
    // file of a few megabytes cost minutes). None of them changes what the bar draws, so libpng
    // is handed a copy of the file without them: the signature, the critical chunks (IHDR, PLTE,
    // IDAT, IEND and any unknown one, which libpng refuses itself) and the first chunk of each
    // type that the pixels depend on (tRNS, gAMA, sRGB, cHRM), up to IEND. The walk over the
    // chunks reads each one's length and type only. kept receives that copy, or stays empty when
    // the file holds nothing else (libpng then reads the file as it is). A kept chunk that runs
    // past the end of the file is kept with the rest of the file, for libpng to refuse; the copy
    // ends before a skipped one (libpng would allocate the length it claims, up to 2 GiB).
    static void KeepPixelChunks(const unsigned char* bytes, std::size_t size,
                                std::vector<unsigned char>& kept);

    // The same for the bytes of a file.
    static juce::Image Decode(const void* data, std::size_t size,
                              std::int64_t maxPixels = std::int64_t{maxSide} * maxSide,
                              juce::String* refusal = nullptr, std::int64_t* decoded = nullptr);
};
