#pragma once

#include "BuiltInTags.h"
#include "DbError.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>

class CPresetFilter;

namespace Nelvo
{
class CDbAuthorContainer;
class CDbBankContainer;
class CDbTagContainer;
class CDbTagGroupContainer;
class CDbTagGroupInterface;
class CDbTagInterface;
class NelvoDb;
} // namespace Nelvo

// What a freshly opened presets file gets before the bar uses it: the current user, the built-in
// tag groups and tags (for an instrument), the one-time migration of the genre tags of older
// files, the first contents of the containers, the selected tag group and, for a file that
// existed, the stored preset that equals the wrapped plug-in's current program. Message thread
// only; every failure is logged under the instance number and the filling goes on.
class PresetsFileFiller
{
public:
    struct SContext
    {
        Nelvo::NelvoDb& db;
        std::uint16_t instance = 0;
        std::string userName;
        std::string computerName;
        std::string regionCode;
        // What the opening found: whether the file existed, its version before the upgrade, and
        // its version now.
        bool existed = false;
        std::int64_t oldVersion = 0;
        std::int64_t dbVersion = 0;
        // Whether the wrapped plug-in is an instrument.
        bool isInstrument = false;
        Nelvo::CDbTagGroupContainer& tagGroups;
        Nelvo::CDbTagContainer& tags;
        Nelvo::CDbAuthorContainer& authors;
        Nelvo::CDbBankContainer& banks;
        CPresetFilter& filter;
        // The wrapped plug-in's current program as a preset image; false when it cannot be had.
        std::function<bool(juce::MemoryBlock&)> currentProgramImage;
    };

    // The current user, built-ins, migration, container contents and selected tag group; then,
    // when the filter has no current preset and the file existed, the current preset by hash (or
    // internal-bank mode when none is found or no preset is stored).
    static void Fill(SContext& context);

    // Inserts each definition through the interface, as a built-in row with its colour. A row
    // that got another ID than its definition's is an InternalError, a failed insert an Error;
    // either makes the result false and the walk goes on. error holds the last failure.
    static bool InsertBuiltInTagGroup(Nelvo::CDbTagGroupInterface& groups,
                                      const Nelvo::BuiltInTagGroupTable& table, DbError& error,
                                      std::uint16_t instance);
    static bool InsertBuiltInTag(Nelvo::CDbTagInterface& tags, const Nelvo::BuiltInTagTable& table,
                                 DbError& error, std::uint16_t instance);

    // Whether the file holds any preset; false also when that cannot be asked.
    static bool AnyPresetStored(Nelvo::NelvoDb& db);
    // The stored preset whose data equals the preset image's (the smallest name among equal
    // hashes), or 0. False when the lookup failed.
    static bool FindPresetOfImage(Nelvo::NelvoDb& db, const juce::MemoryBlock& image, std::int64_t& presetId);
};
