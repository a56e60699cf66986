#pragma once

#include "IPickerActionsHost.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// The picker's actions on chosen presets: delete them, guess their type tags, rate them, give
// them a tag or an author. Each runs one database operation, logs its outcome (the user's only
// feedback) and refreshes what the change can affect, the properties panel of the selected presets
// included. Message thread only.
class PresetActions
{
public:
    explicit PresetActions(IPickerActionsHost& host) : host(host) {}

    // Deletes presetsToDelete unless cancelled; the set is empty afterwards on every path. A set
    // holding an ID below 1 (rows of no stored preset) is refused and logged as an Error; an
    // empty set deletes nothing.
    void deleteSelectedPresets(bool cancelled);
    void autoAssignTypes(const std::set<std::size_t>& rows);
    void assignRating(const std::set<long long>& presetIds, std::uint8_t rating,
                      const std::string& ratingText, const std::set<std::size_t>& rows);
    void assignTag(const std::set<long long>& presetIds, long long tagId, const std::string& tagName,
                   long long tagGroupId, const std::set<std::size_t>& rows);
    void assignAuthor(const std::set<long long>& presetIds, long long authorId,
                      const std::string& authorName);

    // The presets waiting for the answer to "Delete presets?".
    std::set<long long> presetsToDelete;

    // " (k was already assigned!)" / " (k were already assigned!)", empty for k 0.
    static std::string alreadyAssignedNote(std::size_t k);

    // "1 preset" / "n presets": how the picker's reports count presets.
    static std::string presetsText(std::size_t n);

private:
    IPickerActionsHost& host;
};
