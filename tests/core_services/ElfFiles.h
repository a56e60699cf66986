#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Small hand-made library headers for the bitness checks.
namespace ElfFiles
{
// An ELF identification followed by zeros: class 1 (32-bit) or 2 (64-bit).
inline juce::MemoryBlock ElfHeader(std::uint8_t elfClass)
{
    juce::MemoryBlock block(elfClass == 1 ? 52 : 64, true);
    auto* b = static_cast<std::uint8_t*>(block.getData());
    b[0] = 0x7f;
    b[1] = 'E';
    b[2] = 'L';
    b[3] = 'F';
    b[4] = elfClass;
    b[5] = 1; // little-endian
    b[6] = 1; // version
    return block;
}

// "MZ", the PE header offset at byte 60, then "PE\0\0" and the machine field at that offset.
inline juce::MemoryBlock PeFile(std::uint16_t machine, std::uint32_t peOffset = 128)
{
    juce::MemoryBlock block(peOffset + 24, true);
    auto* b = static_cast<std::uint8_t*>(block.getData());
    b[0] = 'M';
    b[1] = 'Z';
    for (int i = 0; i < 4; ++i)
        b[60 + i] = static_cast<std::uint8_t>(peOffset >> (8 * i));
    b[peOffset] = 'P';
    b[peOffset + 1] = 'E';
    b[peOffset + 4] = static_cast<std::uint8_t>(machine & 0xff);
    b[peOffset + 5] = static_cast<std::uint8_t>(machine >> 8);
    return block;
}

// The ELF class of this build: 2 for x86-64, 1 for i386.
constexpr std::uint8_t OwnClass = sizeof(void*) == 8 ? 2 : 1;
constexpr std::uint8_t OtherClass = OwnClass == 2 ? 1 : 2;
} // namespace ElfFiles
