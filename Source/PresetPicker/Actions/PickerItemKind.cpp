/*
 * Converts each picker item kind to its display text and back; the reverse lookup compares the
 * text against each kind's text in turn.
 */
#include "PickerItemKind.h"

std::string PickerItemKindText(PickerItemKind kind)
{
    switch (kind)
    {
        case PickerItemKind::TagGroup: return "tag group";
        case PickerItemKind::Tag: return "tag";
        case PickerItemKind::Author: return "author";
        case PickerItemKind::Bank: return "bank";
    }
    // Only a value outside the four enumerators reaches here, and it gets empty text.
    return {};
}

std::optional<PickerItemKind> PickerItemKindFromText(const std::string& text)
{
    for (const auto kind :
         {PickerItemKind::TagGroup, PickerItemKind::Tag, PickerItemKind::Author, PickerItemKind::Bank})
        if (PickerItemKindText(kind) == text)
            return kind;
    return std::nullopt;
}
