#pragma once

#include <cstddef>
#include <cstdint>

// The image data of a PNG file (the zlib stream that its IDAT chunks hold) against the rows its
// header describes. libpng inflates that stream to its very end once the last row is read, and a
// stream that goes on after the rows only earns a warning: a few megabytes of file inflate to
// gigabytes of zeros and keep the host busy for a minute, while the image is shown as if sound.
class PngImageData
{
public:
    // A length or size of a PNG file: four bytes, most significant first.
    static std::uint32_t BigEndian32(const unsigned char* at);

    // The bytes of the rows of the header's image as its IDAT stream holds them (each row led by
    // its filter byte; an interlaced image row by row of each of its seven passes); 0 when the
    // header is no valid one, or a side is longer than maxSide (the sum then fits in 64 bits).
    static constexpr std::uint32_t maxSide = std::uint32_t{1} << 24;
    static std::uint64_t RowBytes(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                  bool interlaced);

    // Whether the image data of a PNG file (signature, IHDR first, then the other chunks) inflates
    // to more than its rows: such a file is damaged. Only the rows' bytes and one more are
    // inflated, whatever the stream holds. False for anything else (libpng tells what is wrong).
    static bool GoesOnAfterTheRows(const unsigned char* png, std::size_t size);
};
