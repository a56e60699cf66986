#include "PngImageData.h"

#include "ZlibInflater.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// The pixels of one dimension that a pass holds: every step-th one from start on.
std::uint64_t PassPixels(std::uint32_t size, std::uint32_t start, std::uint32_t step)
{
    return size > start ? (std::uint64_t{size} - start + step - 1) / step : 0;
}
} // namespace

std::uint32_t PngImageData::BigEndian32(const unsigned char* at)
{
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

std::uint64_t PngImageData::RowBytes(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                     bool interlaced)
{
    int channels = 0;
    switch (colourType)
    {
        case 0: channels = 1; break; // grey
        case 2: channels = 3; break; // true colour
        case 3: channels = 1; break; // palette
        case 4: channels = 2; break; // grey and alpha
        case 6: channels = 4; break; // true colour and alpha
        default: return 0;
    }
    if ((bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
        || width > maxSide || height > maxSide)
        return 0;
    const auto rowsOf = [&](std::uint64_t columns, std::uint64_t rows)
    {
        if (columns == 0 || rows == 0)
            return std::uint64_t{0};
        return rows * (1 + (columns * static_cast<std::uint64_t>(channels * bitDepth) + 7) / 8);
    };
    if (!interlaced)
        return rowsOf(width, height);
    // Adam7: the first column and row of each pass and the steps between them.
    static constexpr std::uint32_t passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                                   {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& pass : passes)
        total += rowsOf(PassPixels(width, pass[0], pass[1]), PassPixels(height, pass[2], pass[3]));
    return total;
}

bool PngImageData::GoesOnAfterTheRows(const unsigned char* png, std::size_t size)
{
    constexpr std::size_t signatureSize = 8;
    constexpr std::size_t frameSize = 12; // length, type and CRC
    if (size < signatureSize + frameSize + 13 || BigEndian32(png + signatureSize) != 13
        || std::memcmp(png + signatureSize + 4, "IHDR", 4) != 0)
        return false;
    const unsigned char* header = png + signatureSize + 8;
    const std::uint64_t rowBytes =
        RowBytes(BigEndian32(header), BigEndian32(header + 4), header[8], header[9], header[12] == 1);
    if (rowBytes == 0 || rowBytes >= std::numeric_limits<std::size_t>::max())
        return false; // no valid header, or rows no memory of a 32-bit process holds

    // The IDAT chunks follow one another; libpng reads the stream from them alone. A chunk cut
    // short gives what the file holds of it.
    ZlibInflater inflater(static_cast<std::size_t>(rowBytes));
    bool inImageData = false;
    for (std::size_t at = signatureSize; size - at >= 8;)
    {
        const std::uint32_t length = BigEndian32(png + at);
        const bool imageData = std::memcmp(png + at + 4, "IDAT", 4) == 0;
        if (inImageData && !imageData)
            break;
        const std::size_t held = std::min<std::size_t>(length, size - at - 8);
        if (imageData)
        {
            inImageData = true;
            if (inflater.Feed(png + at + 8, held) != ZlibInflater::Step::NeedsMore)
                break;
        }
        if (held < length || size - at - 8 - held < 4)
            break;
        at += frameSize + length;
    }
    return inflater.Inflated() > rowBytes;
}
