#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A plug-in's unique ID from its four-byte text, the first byte the most significant. False, with
// message filled when one is given, for a text that is not exactly four bytes long.
bool ConvertUIDStringToInt(std::string_view text, std::int32_t& uid, std::string* message = nullptr);

// The raw form of a unique ID: its four bytes, the most significant first, as a text (may hold
// any byte, also 0).
std::string RawUIDText(std::int32_t uid);

// The printable form of a unique ID: its four bytes, the most significant first, each mapped to a
// printable ASCII character (AppendReversedPrintable).
std::string PrintableUIDText(std::int32_t uid);

// How a stored raw ID is named in messages: the text itself when it has four bytes that are all
// printable (32 to 126), otherwise the signed decimal value of its four bytes, otherwise (not four
// bytes long) the empty text.
std::string ShownUIDText(std::string_view stored);
