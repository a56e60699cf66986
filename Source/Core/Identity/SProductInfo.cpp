/*
 * Fills the 64-byte identity record from a build description. It also checks whether a foreign
 * pointer starts with this product's code, reading those bytes through SafeMemoryReader.
 */
#include "SProductInfo.h"

#include "SafeMemoryReader.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the product record is stored little-endian");

SProductInfo::SProductInfo(const CBuildInfo& build)
    : versionCode(build.versionCode),
      buildByte(build.buildByte),
      is32Bit(build.bitness == "32" ? 1 : 0),
      isOldBuild(build.secondBuildByte < 6 ? 1 : 0),
      isDebug(build.configuration.startsWith("D") ? 1 : 0),
      releaseLetter(CBuildInfo::ReleaseLetter(build.releaseType))
{
    // sizeof counts the terminating zero, so six bytes are copied and the last two bytes of
    // productCode stay zero.
    std::memcpy(productCode, productCodeText, sizeof(productCodeText));
}

bool SProductInfo::IsProductCodeAt(const void* userPointer)
{
    if (userPointer == nullptr)
        return false;
    char bytes[sizeof(productCodeText)] = {};
    if (!SafeMemoryReader::Read(userPointer, bytes, sizeof(bytes)))
        return false;
    return std::memcmp(bytes, productCodeText, sizeof(productCodeText)) == 0;
}
