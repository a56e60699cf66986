// The plug-in file that users install: named after its bitness, built for it, stripped, and
// linked to a debug file beside it that holds the symbols and debug information of exactly this
// build.
#include "ElfFile.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

using nelvo::test::ElfFile;

namespace
{
const std::string pluginPath = NELVO_PLUGIN_PATH;

std::string fileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

bool hasDebugSections(const ElfFile& elf)
{
    const auto names = elf.names();
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& n) { return n.rfind(".debug_", 0) == 0; });
}

// The file name and CRC-32 stored in .gnu_debuglink: the name, NUL, padding to 4 bytes, the CRC.
struct DebugLink
{
    std::string name;
    uint32_t crc = 0;
};

DebugLink readDebugLink(const ElfFile& elf)
{
    const auto bytes = elf.bytes(".gnu_debuglink");
    DebugLink link;
    const auto nul = std::find(bytes.begin(), bytes.end(), 0);
    if (nul == bytes.end())
        return link;

    link.name.assign(bytes.begin(), nul);
    const size_t crcAt = (link.name.size() + 1 + 3) & ~size_t(3);
    if (crcAt + 4 == bytes.size())
        std::memcpy(&link.crc, bytes.data() + crcAt, 4);
    return link;
}

std::string text(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The libraries the dynamic loader loads with the file (its DT_NEEDED entries).
template <typename Dyn>
std::vector<std::string> neededLibraries(const ElfFile& elf)
{
    const auto dynamic = elf.bytes(".dynamic");
    const auto strings = elf.bytes(".dynstr");
    std::vector<std::string> needed;
    for (size_t at = 0; at + sizeof(Dyn) <= dynamic.size(); at += sizeof(Dyn))
    {
        Dyn entry{};
        std::memcpy(&entry, dynamic.data() + at, sizeof(Dyn));
        if (entry.d_tag == DT_NULL)
            break;
        if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.size())
            continue;
        const auto* name = reinterpret_cast<const char*>(strings.data()) + entry.d_un.d_val;
        needed.emplace_back(name, strnlen(name, strings.size() - entry.d_un.d_val));
    }
    return needed;
}
} // namespace

TEST(Deliverable, IsNamedAfterItsBitnessAndBuiltForIt)
{
    EXPECT_EQ(fileName(pluginPath), "Nelvotrix-" + std::to_string(NELVO_BITS) + "-R.so");

    const ElfFile elf(pluginPath);
    ASSERT_TRUE(elf.valid()) << elf.error();
    EXPECT_EQ(elf.elfClass(), NELVO_BITS == 32 ? ELFCLASS32 : ELFCLASS64);
    EXPECT_EQ(elf.machine(), NELVO_BITS == 32 ? EM_386 : EM_X86_64);
}

TEST(Deliverable, IsStrippedAndLinksItsDebugFile)
{
    const ElfFile elf(pluginPath);
    ASSERT_TRUE(elf.valid()) << elf.error();
    EXPECT_FALSE(elf.has(".symtab"));
    EXPECT_FALSE(hasDebugSections(elf));
    EXPECT_FALSE(elf.has(".comment"));
    EXPECT_TRUE(elf.has(".dynsym"));

    const auto link = readDebugLink(elf);
    EXPECT_EQ(link.name, fileName(pluginPath) + ".debug");

    const ElfFile debug(pluginPath + ".debug");
    ASSERT_TRUE(debug.valid()) << debug.error();
    // A debug file of an earlier link would carry another CRC: gdb would refuse it.
    EXPECT_EQ(link.crc, nelvo::test::debugLinkCrc(debug.content()));
}

TEST(Deliverable, DebugFileHoldsTheSymbolsAndDebugInformationOfThisBuild)
{
    const ElfFile elf(pluginPath);
    const ElfFile debug(pluginPath + ".debug");
    ASSERT_TRUE(elf.valid()) << elf.error();
    ASSERT_TRUE(debug.valid()) << debug.error();

    EXPECT_EQ(debug.elfClass(), elf.elfClass());
    EXPECT_TRUE(debug.has(".debug_info"));
    EXPECT_TRUE(debug.has(".debug_line"));
    EXPECT_NE(text(debug.bytes(".strtab")).find("VSTPluginMain"), std::string::npos);

    // The build ID ties the two files together for debuggers and crash tools.
    const auto buildId = elf.bytes(".note.gnu.build-id");
    EXPECT_FALSE(buildId.empty());
    EXPECT_EQ(debug.bytes(".note.gnu.build-id"), buildId);
}

// The host loads only the C and C++ runtimes with the plug-in; Xlib and the other system
// libraries are opened when the editor or the presets file first needs them.
TEST(Deliverable, NeedsOnlyTheRuntimesAtLoading)
{
    const ElfFile elf(pluginPath);
    ASSERT_TRUE(elf.valid()) << elf.error();
    const auto needed = elf.elfClass() == ELFCLASS32 ? neededLibraries<Elf32_Dyn>(elf) : neededLibraries<Elf64_Dyn>(elf);
    EXPECT_FALSE(needed.empty());
    for (const auto& library : needed)
        EXPECT_TRUE(library.rfind("libc.so", 0) == 0 || library.rfind("libm.so", 0) == 0
                    || library.rfind("libstdc++.so", 0) == 0 || library.rfind("libgcc_s.so", 0) == 0
                    || library.rfind("ld-linux", 0) == 0)
            << library;
}
