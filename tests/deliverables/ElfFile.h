// The sections of an ELF file (32- or 64-bit, little-endian), read from disk for checks of the
// built plug-in: which sections it has, their bytes, its class and machine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nelvo::test
{

class ElfFile
{
public:
    // Reads the whole file; valid() is false (and error() says why) when it is no ELF file or
    // its section table does not fit in it.
    explicit ElfFile(const std::string& path);

    bool valid() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    int elfClass() const { return elfClass_; } // ELFCLASS32 or ELFCLASS64
    int machine() const { return machine_; }   // EM_386, EM_X86_64, ...

    bool has(const std::string& section) const { return sections_.count(section) != 0; }
    std::vector<std::string> names() const;
    // The section's bytes as stored in the file (empty for a missing or NOBITS section).
    std::vector<uint8_t> bytes(const std::string& section) const;
    uint64_t flags(const std::string& section) const;

    const std::vector<uint8_t>& content() const { return content_; }

private:
    struct Section
    {
        uint32_t type = 0;
        uint64_t flags = 0, offset = 0, size = 0;
    };

    template <typename Ehdr, typename Shdr>
    void readSections();

    std::vector<uint8_t> content_;
    std::string error_;
    int elfClass_ = 0;
    int machine_ = 0;
    std::map<std::string, Section> sections_;
};

// CRC-32 as .gnu_debuglink stores it (the polynomial of zlib's crc32).
uint32_t debugLinkCrc(const std::vector<uint8_t>& data);

} // namespace nelvo::test
