#pragma once

#include <cstdint>
#include <string_view>

// The keys of the Info table, addressed by their info ID.
enum DbInfoKey : std::uint8_t
{
    InfoVSTUID = 1,        // "VSTUID": the wrapped plug-in's unique ID, four raw bytes
    InfoVSTUIDAsInt = 2,   // "VSTUID_AsInt": the same as a signed 32-bit decimal
    InfoVSTUIDAsAscii = 3, // "VSTUID_AsAscii": the four bytes made printable
    InfoCreatedBy = 4,     // "CreatedBy": the ID of the user who created the file
    InfoCreatedAt = 5,     // "CreatedAt": the creation time in Unix seconds
};

// The key text of an info ID; empty for an unknown ID.
std::string_view GetInfoKeyText(std::uint8_t infoId);
