// Reading a preset's stored data: both forms, the bounds of every declared size, big-endian
// numbers whatever the machine.
#include "StoredPresetData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Appends v most significant byte first, so 0x01020304 becomes 01 02 03 04.
void put(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Header with the flag as the import writes it (little-endian 1 or 0), then the body.
Bytes blob(std::uint32_t flag, std::uint32_t count, const Bytes& body)
{
    // Only the low byte of flag is kept, so 0x80 gives 80 00 00 00; the count follows big-endian
    // at bytes 4 to 7 and the body starts at byte 8.
    Bytes b = {static_cast<std::uint8_t>(flag), 0, 0, 0};
    put(b, count);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// declared and present may disagree, so one body can claim more or fewer bytes than follow it; a
// negative declared size is written as its two's-complement bits.
Bytes chunkBody(std::int32_t declared, std::size_t present)
{
    Bytes b;
    put(b, static_cast<std::uint32_t>(declared));
    b.resize(b.size() + present, 0xAB);
    return b;
}

// Gives the float's bit pattern, so put writes the float itself big-endian.
std::uint32_t bitsOf(float f)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}
} // namespace

TEST(StoredPresetData, BoundsOfEveryForm)
{
    struct Case
    {
        const char* what;
        Bytes data;
        bool ok;
    };
    Bytes params;
    put(params, bitsOf(0.25f));
    put(params, bitsOf(1.0f));
    // Count 0x40000002 times 4 is 0x100000008, which wraps to 8 in 32 bits: exactly the 8 bytes of
    // params, so Read must refuse it even though a wrapped size check would pass.
    const Case cases[] = {
        {"empty", {}, false},
        {"7 bytes", Bytes(7, 0), false},
        {"8 bytes, no parameters", blob(0, 0, {}), true},
        {"chunk flag without a chunk size", blob(1, 0, {}), false},
        {"chunk fills the data", blob(1, 0, chunkBody(16, 16)), true},
        {"chunk one byte longer than the data", blob(1, 0, chunkBody(17, 16)), false},
        {"chunk size 0", blob(1, 0, chunkBody(0, 0)), true},
        {"chunk size -12", blob(1, 0, chunkBody(-12, 0)), true},
        {"chunk size -13", blob(1, 0, chunkBody(-13, 0)), false},
        {"chunk size INT_MAX", blob(1, 0, chunkBody(0x7fffffff, 4)), false},
        {"any non-zero flag is a chunk", blob(0x80, 0, chunkBody(4, 4)), true},
        {"two parameters present", blob(0, 2, params), true},
        {"three claimed, two present", blob(0, 3, params), false},
        {"count 0x40000002 (4 x count wraps in 32 bits)", blob(0, 0x40000002, params), false},
        {"negative count is 0", blob(0, 0xffffffff, {}), true},
    };
    for (const auto& c : cases)
    {
        StoredPresetData read;
        EXPECT_EQ(StoredPresetData::Read(c.data.data(), c.data.size(), read), c.ok) << c.what;
    }
}

TEST(StoredPresetData, FieldsAreReadBigEndian)
{
    Bytes body;
    put(body, bitsOf(0.25f));
    put(body, bitsOf(-2.5f));
    const Bytes params = blob(0, 2, body);
    StoredPresetData read;
    ASSERT_TRUE(StoredPresetData::Read(params.data(), params.size(), read));
    EXPECT_FALSE(read.isChunk);
    EXPECT_EQ(read.parameterCount, 2);
    // Exact equality holds because 0.25 and -2.5 are exact in binary floating point.
    EXPECT_EQ(read.Parameter(0), 0.25f);
    EXPECT_EQ(read.Parameter(1), -2.5f);

    const Bytes chunk = blob(1, 0, chunkBody(3, 3));
    ASSERT_TRUE(StoredPresetData::Read(chunk.data(), chunk.size(), read));
    EXPECT_TRUE(read.isChunk);
    EXPECT_EQ(read.chunkSize, 3);
    // The chunk points into the given buffer at byte 12, after the flag, the count and the chunk
    // size.
    EXPECT_EQ(read.chunk, chunk.data() + 12);

    // 0xfffffffe is -2 as a signed count, and the test expects it to be read as no parameters.
    const Bytes negative = blob(0, 0xfffffffe, {});
    ASSERT_TRUE(StoredPresetData::Read(negative.data(), negative.size(), read));
    EXPECT_EQ(read.parameterCount, 0);
}
