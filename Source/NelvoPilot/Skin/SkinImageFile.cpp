#include "SkinImageFile.h"

#include "PngImageData.h"
#include "RegularFileReader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace
{
bool SidesFit(unsigned long width, unsigned long height)
{
    return width > 0 && height > 0 && width <= SkinImageFile::maxSide && height <= SkinImageFile::maxSide;
}

// Whether an image of the header's size fits into maxPixels; refusal tells when it does not.
// When it fits, its decoding begins: decoded (when given) receives its pixels.
bool AreaFits(unsigned long width, unsigned long height, std::int64_t maxPixels, juce::String* refusal,
              std::int64_t* decoded)
{
    const std::int64_t pixels = static_cast<std::int64_t>(width) * static_cast<std::int64_t>(height);
    if (pixels <= maxPixels)
    {
        if (decoded != nullptr)
            *decoded = pixels;
        return true;
    }
    if (refusal != nullptr)
        *refusal = juce::String(static_cast<juce::int64>(width)) + " x "
                   + juce::String(static_cast<juce::int64>(height)) + " pixels are more than the "
                   + juce::String(maxPixels) + " left to the skin";
    return false;
}

// The ancillary chunks that the pixels the bar draws depend on: transparency, and the colour
// space that libpng's reading converts from. Each is a few bytes, and only the first of each type
// is kept (libpng ignores the others).
constexpr const char* pixelChunks[] = {"tRNS", "gAMA", "sRGB", "cHRM"};
} // namespace

void SkinImageFile::KeepPixelChunks(const unsigned char* bytes, std::size_t size,
                                    std::vector<unsigned char>& kept)
{
    constexpr std::size_t signatureSize = 8;
    constexpr std::size_t frameSize = 12; // length, type and CRC
    bool seen[std::size(pixelChunks)] = {};
    std::size_t copied = 0; // the bytes before this are in kept, or all kept so far
    bool dropped = false;
    std::size_t at = signatureSize;
    // A chunk whose length and type lie in the file is walked also when the file ends before
    // its CRC: libpng reads those eight bytes alone before it allocates what the length claims.
    while (at + 8 <= size)
    {
        const std::uint32_t length = PngImageData::BigEndian32(bytes + at);
        const unsigned char* type = bytes + at + 4;
        bool keep = (type[0] & 0x20) == 0; // critical
        for (std::size_t i = 0; !keep && i < std::size(pixelChunks); ++i)
            if (std::memcmp(type, pixelChunks[i], 4) == 0 && !seen[i])
                keep = seen[i] = true;
        if (length > 0x7FFFFFFFu || size - at < frameSize || length > size - at - frameSize)
        {
            // Damaged: libpng tells. A chunk that would be skipped is not handed over either, nor
            // what follows it (it lies inside the length the chunk claims): libpng would allocate
            // that length for a text or profile before it finds the file cut.
            if (!keep)
            {
                size = at;
                dropped = true;
            }
            break;
        }
        const std::size_t end = at + frameSize + length;
        if (!keep)
        {
            // The kept bytes before this chunk move to kept.
            if (!dropped)
                kept.reserve(size);
            kept.insert(kept.end(), bytes + copied, bytes + at);
            copied = end;
            dropped = true;
        }
        at = end;
        if (std::memcmp(type, "IEND", 4) == 0)
        {
            size = end; // what follows the image is never read
            break;
        }
    }
    if (dropped)
        kept.insert(kept.end(), bytes + copied, bytes + size);
}

namespace
{
juce::Image DecodePng(const void* data, std::size_t size, std::int64_t maxPixels, juce::String* refusal,
                      std::int64_t* decoded)
{
    std::vector<unsigned char> kept;
    SkinImageFile::KeepPixelChunks(static_cast<const unsigned char*>(data), size, kept);
    if (!kept.empty())
    {
        data = kept.data();
        size = kept.size();
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return {};
    // Image data that goes on after the rows would be inflated to its end: the file is damaged.
    if (!SidesFit(png.width, png.height) || !AreaFits(png.width, png.height, maxPixels, refusal, decoded)
        || PngImageData::GoesOnAfterTheRows(static_cast<const unsigned char*>(data), size))
    {
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_BGRA; // JUCE's ARGB pixel in memory on a little-endian machine

    juce::Image image(juce::Image::ARGB, static_cast<int>(png.width), static_cast<int>(png.height), false);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    if (bitmap.pixelStride != 4
        || png_image_finish_read(&png, nullptr, bitmap.data, static_cast<png_int_32>(bitmap.lineStride),
                                 nullptr)
               == 0)
    {
        png_image_free(&png);
        return {};
    }
    // libpng gives straight alpha; JUCE draws premultiplied.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            reinterpret_cast<juce::PixelARGB*>(bitmap.getPixelPointer(x, y))->premultiply();
    return image;
}

// libjpeg reports an error by calling error_exit, which must not return: it jumps back to the
// decoder. Warnings (a file cut short, corrupt data) end the decoding the same way.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void JpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        JpegFail(info);
}

void JpegNoOutput(j_common_ptr) {}

// Everything the decoding touches lies behind one pointer, so that no local changes between
// setjmp and the jump, and no object with a destructor lives in a frame that the jump leaves.
struct JpegDecoding
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    bool tooManyScans = false;
    std::vector<JSAMPLE> pixels; // RGB rows, one after the other
};

// libjpeg reports its progress while it reads each scan (and at least once per scan): a file with
// more scans than maxScans ends the decoding there.
void JpegProgress(j_common_ptr common)
{
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > SkinImageFile::maxScans)
    {
        static_cast<JpegDecoding*>(info->client_data)->tooManyScans = true;
        JpegFail(common);
    }
}

juce::Image DecodeJpeg(const void* data, std::size_t size, std::int64_t maxPixels, juce::String* refusal,
                       std::int64_t* decoded)
{
    const auto d = std::make_unique<JpegDecoding>();
    std::memset(&d->info, 0, sizeof d->info);
    d->info.err = jpeg_std_error(&d->errors.manager);
    d->errors.manager.error_exit = JpegFail;
    d->errors.manager.emit_message = JpegMessage;
    d->errors.manager.output_message = JpegNoOutput;
    if (setjmp(d->errors.jump) != 0)
    {
        jpeg_destroy_decompress(&d->info);
        if (d->tooManyScans && refusal != nullptr)
            *refusal = "the JPEG file holds more than " + juce::String(SkinImageFile::maxScans) + " scans";
        return {};
    }
    jpeg_create_decompress(&d->info);
    d->info.client_data = d.get();
    d->progress.progress_monitor = JpegProgress;
    d->info.progress = &d->progress;
    // The most libjpeg may take for its own buffers (a progressive image keeps all of its
    // coefficients); beyond it the decoding fails instead of growing.
    d->info.mem->max_memory_to_use = 64L << 20;
    jpeg_mem_src(&d->info, static_cast<const unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&d->info, TRUE);
    if (!SidesFit(d->info.image_width, d->info.image_height)
        || !AreaFits(d->info.image_width, d->info.image_height, maxPixels, refusal, decoded))
    {
        jpeg_destroy_decompress(&d->info);
        return {};
    }
    d->info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d->info);
    if (d->info.output_components != 3 || !SidesFit(d->info.output_width, d->info.output_height))
    {
        jpeg_destroy_decompress(&d->info);
        return {};
    }
    const std::size_t rowSize = static_cast<std::size_t>(d->info.output_width) * 3;
    d->pixels.resize(rowSize * d->info.output_height);
    while (d->info.output_scanline < d->info.output_height)
    {
        JSAMPROW rows[1] = {d->pixels.data() + rowSize * d->info.output_scanline};
        if (jpeg_read_scanlines(&d->info, rows, 1) != 1)
            JpegFail(reinterpret_cast<j_common_ptr>(&d->info));
    }
    jpeg_finish_decompress(&d->info);
    const int width = static_cast<int>(d->info.output_width);
    const int height = static_cast<int>(d->info.output_height);
    jpeg_destroy_decompress(&d->info);

    juce::Image image(juce::Image::RGB, width, height, false);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const JSAMPLE* rgb =
                d->pixels.data() + rowSize * static_cast<std::size_t>(y) + 3 * static_cast<std::size_t>(x);
            reinterpret_cast<juce::PixelRGB*>(bitmap.getPixelPointer(x, y))
                ->setARGB(255, rgb[0], rgb[1], rgb[2]);
        }
    return image;
}
} // namespace

juce::Image SkinImageFile::Decode(const void* data, std::size_t size, std::int64_t maxPixels,
                                  juce::String* refusal, std::int64_t* decoded)
{
    if (decoded != nullptr)
        *decoded = 0;
    static const unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (size >= sizeof pngSignature && std::memcmp(bytes, pngSignature, sizeof pngSignature) == 0)
        return DecodePng(data, size, maxPixels, refusal, decoded);
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return DecodeJpeg(data, size, maxPixels, refusal, decoded);
    return {};
}

juce::Image SkinImageFile::Read(const juce::String& path, std::int64_t maxPixels, juce::String* refusal,
                                std::int64_t* decoded)
{
    if (decoded != nullptr)
        *decoded = 0;
    juce::MemoryBlock bytes;
    if (RegularFileReader::Read(path, bytes, maxFileSize) != RegularFileReader::Outcome::Read)
        return {};
    return Decode(bytes.getData(), bytes.getSize(), maxPixels, refusal, decoded);
}
