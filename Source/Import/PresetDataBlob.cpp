/*
 * Turns a preset image into the blob and hash that are stored for it. Both skip the 56-byte
 * header, so two images that differ only in their name hash alike. The blob keeps only the chunk
 * flag and the parameter count from that header.
 */
#include "PresetDataBlob.h"

#include "Crc64.h"
#include "VstFileReader.h"

#include <cstring>

bool PresetDataBlob::Build(const std::uint8_t* image, std::size_t size, std::vector<std::uint8_t>& blob)
{
    blob.clear();
    if (image == nullptr || size < VstFileReader::presetHeaderSize)
        return false;
    const bool chunk = VstFileReader::KindOf(image, size) == VstFileReader::Kind::ChunkPreset;
    // resize after clear fills with zeros, so bytes 1-3 of the flag stay 0, and so do bytes 4-7
    // for a chunk image; a 56-byte image gives an 8-byte blob.
    blob.resize(headerSize + size - VstFileReader::presetHeaderSize);
    blob[0] = chunk ? 1 : 0;
    if (!chunk)
        std::memcpy(blob.data() + 4, image + 24, 4);
    std::memcpy(blob.data() + headerSize, image + VstFileReader::presetHeaderSize,
                size - VstFileReader::presetHeaderSize);
    return true;
}

long long PresetDataBlob::Hash(const std::uint8_t* image, std::size_t size) noexcept
{
    if (image == nullptr || size <= VstFileReader::presetHeaderSize)
        return 0;
    return Nelvo::Crc64::ToStoredHash(Nelvo::Crc64::Compute(image + VstFileReader::presetHeaderSize,
                                                            size - VstFileReader::presetHeaderSize));
}
