#pragma once

#include "IPickerActionsHost.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// What the picker does with the results of its edit and colour dialogs: store the edited record
// (an insert for ID 0, else an update told to the table's listeners) and apply colours, live
// while the colour dialog is open and finally on OK or Cancel. The records are found again by
// their IDs, as their rows may have moved while the dialog was open. Message thread only.
class PickerDialogResults
{
public:
    // OK of an edit dialog. index is the row the item had when the dialog opened.
    static void storeTagGroup(IPickerActionsHost& host, const Nelvo::CDbTagGroup& edited,
                              const Nelvo::CDbTagGroup& initial, std::size_t index);
    static void storeTag(IPickerActionsHost& host, const Nelvo::CDbTag& edited, const Nelvo::CDbTag& initial,
                         std::size_t index);
    static void storeAuthor(IPickerActionsHost& host, const Nelvo::CDbAuthor& edited,
                            const Nelvo::CDbAuthor& initial, std::size_t index);
    static void storeBank(IPickerActionsHost& host, const Nelvo::CDbBank& edited,
                          const Nelvo::CDbBank& initial, std::size_t index);

    // The colour an ARGB value of the colour picker gives: opaque white means no colour.
    static std::optional<std::int32_t> colorFromPicker(std::uint32_t argb);

    // Applies colour (already mapped by colorFromPicker) to the item of that kind and ID. Not
    // final: a preview in the cached row only. Final and cancelled: the cached row gets
    // initialColor back. Final and not cancelled: the colour is stored, with the colour bars and
    // the group's tags following; a failed write puts initialColor back into the cache.
    static void applyColor(IPickerActionsHost& host, PickerItemKind kind, long long itemId,
                           const std::optional<std::int32_t>& colour, bool final, bool cancelled,
                           const std::optional<std::int32_t>& initialColor);
};
