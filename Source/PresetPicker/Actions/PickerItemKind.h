#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The four kinds of filter item that the picker adds, edits, colours and deletes.
enum class PickerItemKind : std::uint8_t
{
    TagGroup,
    Tag,
    Author,
    Bank
};

// "tag group", "tag", "author" or "bank": the kind's text in titles and colour pickers.
std::string PickerItemKindText(PickerItemKind kind);
// The kind whose text is text; none for any other text.
std::optional<PickerItemKind> PickerItemKindFromText(const std::string& text);
