/*
 * Reads a whole ELF file into memory, checks its magic and class, and parses the section header
 * table of the 32- or 64-bit layout into a name-to-section map through one template. Sections
 * whose names lie outside the string table are skipped. The accessors answer from that map and the
 * stored bytes, checking bounds against the file size. debugLinkCrc computes bit by bit the CRC-32
 * that .gnu_debuglink stores.
 */
#include "ElfFile.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace nelvo::test
{

ElfFile::ElfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error_ = "cannot read " + path;
        return;
    }

    content_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

    // The length check comes first so reading the magic and EI_CLASS never goes past a short file.
    if (content_.size() < EI_NIDENT || std::memcmp(content_.data(), ELFMAG, SELFMAG) != 0)
    {
        error_ = path + " is no ELF file";
        return;
    }

    elfClass_ = content_[EI_CLASS];

    if (elfClass_ == ELFCLASS32)
        readSections<Elf32_Ehdr, Elf32_Shdr>();
    else if (elfClass_ == ELFCLASS64)
        readSections<Elf64_Ehdr, Elf64_Shdr>();
    else
        error_ = path + " has an unknown ELF class";
}

template <typename Ehdr, typename Shdr>
void ElfFile::readSections()
{
    Ehdr header;
    if (content_.size() < sizeof header)
    {
        error_ = "ELF header cut short";
        return;
    }

    std::memcpy(&header, content_.data(), sizeof header);
    machine_ = header.e_machine;

    // Computed in 64 bits so a large e_shoff plus the table size cannot wrap around in 32-bit
    // arithmetic.
    const uint64_t tableEnd = (uint64_t)header.e_shoff + (uint64_t)header.e_shnum * sizeof(Shdr);
    // e_shstrndx below e_shnum keeps table[header.e_shstrndx] inside the vector.
    if (header.e_shentsize != sizeof(Shdr) || tableEnd > content_.size()
        || header.e_shstrndx >= header.e_shnum)
    {
        error_ = "section table outside the file";
        return;
    }

    std::vector<Shdr> table(header.e_shnum);
    std::memcpy(table.data(), content_.data() + header.e_shoff, table.size() * sizeof(Shdr));
    const Shdr& names = table[header.e_shstrndx];

    for (const Shdr& s : table)
    {
        // Skips a section whose name offset lies beyond the string table, or when the table itself
        // lies past the file end.
        if (s.sh_name >= names.sh_size || (uint64_t)names.sh_offset + names.sh_size > content_.size())
            continue;

        const char* start = reinterpret_cast<const char*>(content_.data() + names.sh_offset + s.sh_name);
        // strnlen stops at the end of the string table when a name has no NUL.
        const std::string name(start, strnlen(start, names.sh_size - s.sh_name));
        sections_[name] =
            Section{s.sh_type, (uint64_t)s.sh_flags, (uint64_t)s.sh_offset, (uint64_t)s.sh_size};
    }
}

std::vector<std::string> ElfFile::names() const
{
    std::vector<std::string> result;
    for (const auto& [name, section] : sections_)
        result.push_back(name);
    return result;
}

std::vector<uint8_t> ElfFile::bytes(const std::string& section) const
{
    const auto it = sections_.find(section);
    // A NOBITS section such as .bss takes no bytes in the file, so its offset and size must not be
    // read as file content.
    if (it == sections_.end() || it->second.type == SHT_NOBITS
        || it->second.offset + it->second.size > content_.size())
        return {};

    const auto begin = content_.begin() + (std::ptrdiff_t)it->second.offset;
    return {begin, begin + (std::ptrdiff_t)it->second.size};
}

uint64_t ElfFile::flags(const std::string& section) const
{
    const auto it = sections_.find(section);
    return it == sections_.end() ? 0 : it->second.flags;
}

uint32_t debugLinkCrc(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : data)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace nelvo::test
