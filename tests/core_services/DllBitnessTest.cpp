// Bitness of a library file: the ELF class, else the machine field of a PE header.

#include "ElfFiles.h"
#include "FilesUsed.h"
#include "FixturePaths.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The expected bitness, and the expected PE machine value, which is 0 when the file has no
// readable machine field.
struct BitnessCase
{
    const char* name;
    juce::MemoryBlock content;
    int bitness;
    std::uint16_t machine;
};

juce::MemoryBlock Text(const char* text)
{
    return juce::MemoryBlock(text, std::strlen(text));
}

// The block is taken by value, so only the copy is truncated.
juce::MemoryBlock Cut(juce::MemoryBlock block, size_t size)
{
    block.setSize(size);
    return block;
}

TEST(DllBitness, HeaderTable)
{
    // For a PE file the offset field sits at bytes 60 to 63. An offset of 64 puts the header right
    // after it. Cutting at 132 ends the file just after "PE\0\0" at offset 128, so the machine
    // field at 132 is lost. 63 bytes do not reach the whole offset field. An offset of 4000 in a
    // 100-byte file points outside it.
    const BitnessCase cases[] = {
        {"elf32", ElfFiles::ElfHeader(1), FilesUsed::Bitness32, 0},
        {"elf64", ElfFiles::ElfHeader(2), FilesUsed::Bitness64, 0},
        {"elf of unknown class", ElfFiles::ElfHeader(3), FilesUsed::BitnessUnknown, 0},
        {"elf cut after the magic", Cut(ElfFiles::ElfHeader(2), 4), FilesUsed::BitnessUnknown, 0},
        {"pe i386", ElfFiles::PeFile(0x014C), FilesUsed::Bitness32, 0x014C},
        {"pe x86-64", ElfFiles::PeFile(0x8664), FilesUsed::Bitness64, 0x8664},
        {"pe itanium", ElfFiles::PeFile(0x0200), FilesUsed::Bitness64, 0x0200},
        {"pe arm64", ElfFiles::PeFile(0xAA64), FilesUsed::BitnessUnknown, 0xAA64},
        {"pe header right behind the offset", ElfFiles::PeFile(0x8664, 64), FilesUsed::Bitness64, 0x8664},
        {"pe without machine field", Cut(ElfFiles::PeFile(0x8664), 132), FilesUsed::BitnessUnknown, 0},
        {"pe signature wrong", Text("MZ"), FilesUsed::BitnessUnknown, 0},
        {"offset beyond the end", Cut(ElfFiles::PeFile(0x8664, 4000), 100), FilesUsed::BitnessUnknown, 0},
        {"shorter than 64 bytes", Cut(ElfFiles::PeFile(0x014C), 63), FilesUsed::BitnessUnknown, 0},
        {"empty", juce::MemoryBlock(), FilesUsed::BitnessUnknown, 0},
    };

    nelvo::test::TempFolder t;

    // Each case overwrites the same file, so no earlier content can leak into the next check.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = t / "lib.so";
        ASSERT_TRUE(file.replaceWithData(c.content.getData(), c.content.getSize()));
        EXPECT_EQ(c.bitness, FilesUsed::GetDllBitness(file));
        EXPECT_EQ(c.machine, FilesUsed::ReadPEMachine(file));
    }

    // Both a missing file and a directory yield BitnessUnknown.
    EXPECT_EQ(FilesUsed::BitnessUnknown, FilesUsed::GetDllBitness(t / "missing.so"));
    EXPECT_EQ(FilesUsed::BitnessUnknown, FilesUsed::GetDllBitness(t.root()));
}

TEST(DllBitness, RealLibrariesOfThisBuild)
{
    // The expected bitness comes from the pointer size of this test build.
    const int own = sizeof(void*) == 8 ? FilesUsed::Bitness64 : FilesUsed::Bitness32;
    EXPECT_EQ(own, FilesUsed::GetDllBitness(FilesUsed::GetOwnModuleFile()));

    for (const auto& variant : nelvo::fixture_paths::kAll)
        EXPECT_EQ(own, FilesUsed::GetDllBitness(juce::File(variant.path))) << variant.name;

    const juce::File plugin(NELVO_TEST_BINARY_DIR "/Nelvotrix-" + juce::String(sizeof(void*) == 8 ? 64 : 32)
                            + "-R.so");

    // The plug-in binary is checked only when it was built next to the tests.
    if (plugin.existsAsFile())
        EXPECT_EQ(own, FilesUsed::GetDllBitness(plugin));
}
} // namespace
