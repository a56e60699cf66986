#pragma once

#include "CBuildInfo.h"

#include <cstdint>

// The record a plug-in instance publishes through its VST descriptor's user pointer, so that a
// copy of this product (of any build or version) recognises another and refuses to wrap it.
// Its layout is fixed: 64 bytes, little-endian.
struct SProductInfo
{
    static constexpr char productCodeText[] = "Nelvo";

    SProductInfo() = default;
    explicit SProductInfo(const CBuildInfo& build);

    // Whether a foreign user pointer leads to the product code: "Nelvo" and a zero byte. Only
    // those six bytes are compared; they are read without trusting the pointer, so an address
    // that cannot be read counts as "not a copy".
    static bool IsProductCodeAt(const void* userPointer);

    char productCode[8] = {};
    std::int32_t versionCode = 0;
    std::uint8_t buildByte = 0;
    std::uint8_t is32Bit = 0;    // the bitness text is "32"
    std::uint8_t isOldBuild = 0; // the second build byte is below 6
    std::uint8_t isDebug = 0;    // the configuration begins with "D"
    char releaseLetter = 0;      // "I", "A", "B", "D", "R" or "U"
    std::uint8_t reserved[47] = {};
};

static_assert(sizeof(SProductInfo) == 64);
static_assert(offsetof(SProductInfo, versionCode) == 8);
static_assert(offsetof(SProductInfo, buildByte) == 12);
static_assert(offsetof(SProductInfo, is32Bit) == 13);
static_assert(offsetof(SProductInfo, isOldBuild) == 14);
static_assert(offsetof(SProductInfo, isDebug) == 15);
static_assert(offsetof(SProductInfo, releaseLetter) == 16);
