/*
 * Encodes the image in memory with libjpeg, one scanline at a time from sample. For a progressive
 * file it compresses with a two-scan script, DC then AC, and then rebuilds the bytes with the AC
 * scan repeated acScans times before the end-of-image marker.
 */
#include "JpegFile.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace nelvo::test
{
std::vector<std::uint8_t> JpegFile::bytes() const
{
    const bool progressive = acScans > 0;
    if (side < 1 || (progressive && !grey))
        return {};
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(side);
    info.image_height = static_cast<JDIMENSION>(side);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // Each entry scans component 0 alone: coefficients 0 to 0 (DC), then 1 to 63 (AC), with no
    // successive approximation; single-component scans are why progressive output needs grey.
    static const jpeg_scan_info script[] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
    if (progressive)
    {
        info.scan_info = script;
        info.num_scans = 2;
    }
    jpeg_start_compress(&info, TRUE);
    const auto components = static_cast<std::size_t>(info.input_components);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(side) * components);
    for (int y = 0; y < side; ++y)
    {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = sample ? sample(static_cast<int>(i / components), y) : 128;
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> file(buffer, buffer + size);
    // The buffer of jpeg_mem_dest is allocated by libjpeg with malloc and is the caller's to free
    // once copied.
    std::free(buffer);
    if (!progressive)
        return file;

    // The AC scan: from the second start-of-scan marker up to the end-of-image marker.
    std::vector<std::size_t> scans;
    // Starts at 2, past the start-of-image marker, and collects each 0xFF 0xDA start-of-scan;
    // anything but exactly two gives an empty result.
    for (std::size_t at = 2; at + 1 < file.size(); ++at)
        if (file[at] == 0xFF && file[at + 1] == 0xDA)
            scans.push_back(at);
    if (scans.size() != 2)
        return {};
    const auto scan = file.begin() + static_cast<std::ptrdiff_t>(scans[1]);
    const auto end = file.end() - 2;
    std::vector<std::uint8_t> out(file.begin(), scan);
    // E.g. acScans 3 gives the header and DC scan, three copies of the AC scan (which ends two
    // bytes before the file's end), then 0xFF 0xD9.
    for (int i = 0; i < acScans; ++i)
        out.insert(out.end(), scan, end);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}
} // namespace nelvo::test
