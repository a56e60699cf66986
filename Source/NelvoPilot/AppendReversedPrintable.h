#pragma once

#include <cstdint>
#include <string>

// Appends the bytes of [begin, end) from the last to the first, each as a printable character:
// the top bit is dropped, 32 is added to a value below 32, and 127 becomes '!'. Applied to the
// four bytes of a plug-in ID in memory (little-endian), the characters come out most
// significant byte first.
void AppendReversedPrintable(const std::uint8_t* begin, const std::uint8_t* end, std::string& out);
