/*
 * Checks Crc64::Compute against a fixed value for the nine digits, zero for empty input, resuming
 * from a partial CRC, and ToStoredHash's signed form.
 */
#include "Crc64.h"

#include <gtest/gtest.h>

#include <string_view>

using Nelvo::Crc64;

TEST(Crc64, MatchesTheRedisVariant)
{
    constexpr std::string_view check = "123456789";
    EXPECT_EQ(Crc64::Compute(check.data(), check.size()), 0xE9C6D914C4B8D9CAULL);
    EXPECT_EQ(Crc64::Compute(nullptr, 0), 0u);
    // Continuing over a second block gives the CRC of the whole.
    const auto first = Crc64::Compute(check.data(), 4);
    EXPECT_EQ(Crc64::Compute(check.data() + 4, check.size() - 4, first), 0xE9C6D914C4B8D9CAULL);
    EXPECT_EQ(Crc64::ToStoredHash(0xE9C6D914C4B8D9CAULL), static_cast<long long>(0xE9C6D914C4B8D9CAULL));
    // The top bit of that CRC is set, so its stored signed value is negative.
    EXPECT_LT(Crc64::ToStoredHash(0xE9C6D914C4B8D9CAULL), 0);
}
