#pragma once

// A write-ahead log as SQLite wrote it, with damage that SQLite reads as written.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nelvo::test
{

// The log with one byte of the page in the last frame SQLite reads changed, its checksum made anew:
// a page that SQLite reads as written and the cipher refuses (damage that the log brings).
inline std::string LogWithItsLastPageDamaged(std::string wal)
{
    constexpr std::size_t header = 32, frameHeader = 24, page = 4096;
    const std::size_t frames = (wal.size() - header) / (frameHeader + page);
    const auto word = [&](std::size_t at, bool bigEndian)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= std::uint32_t{static_cast<unsigned char>(wal[at + i])} << (bigEndian ? 24 - 8 * i : 8 * i);
        return value;
    };
    // The last frame of the log's current run (its salts those of the header): frames after it
    // are left from an earlier run, which SQLite does not read.
    std::size_t run = 0;
    while (run < frames && wal.compare(header + run * (frameHeader + page) + 8, 8, wal, 16, 8) == 0)
        ++run;
    if (run == 0)
        return wal;
    const std::size_t last = header + (run - 1) * (frameHeader + page);
    const std::size_t previousSum = run >= 2 ? last - (frameHeader + page) + 16 : 24;
    std::uint32_t sum[2] = {word(previousSum, true), word(previousSum + 4, true)};
    wal[last + frameHeader + 2000] = static_cast<char>(wal[last + frameHeader + 2000] ^ 0x5A);
    const auto add = [&](std::size_t from, std::size_t to)
    {
        for (std::size_t at = from; at < to; at += 8)
        {
            sum[0] += word(at, false) + sum[1];
            sum[1] += word(at + 4, false) + sum[0];
        }
    };
    add(last, last + 8);
    add(last + frameHeader, last + frameHeader + page);
    for (std::size_t i = 0; i < 8; ++i)
        wal[last + 16 + i] = static_cast<char>(sum[i / 4] >> (24 - 8 * (i % 4)));
    return wal;
}

} // namespace nelvo::test
