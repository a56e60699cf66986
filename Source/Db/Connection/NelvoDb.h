#pragma once

#include "AdditionalPresetInfo.h"
#include "CDbAuthor.h"
#include "CDbAuthorForPreset.h"
#include "CDbBank.h"
#include "CDbBankForPreset.h"
#include "CDbPreset.h"
#include "CDbPresetCountForRating.h"
#include "CDbTag.h"
#include "CDbTagForPreset.h"
#include "CDbTagGroup.h"
#include "CDbUser.h"
#include "Db.h"
#include "DbError.h"
#include "DbParameter.h"
#include "DbStatement.h"
#include "DbStatementHandle.h"
#include "DbStatementSlot.h"
#include "SRating.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Nelvo
{

// The presets database: the connection with its cache of prepared statements and the current
// database user, and every table operation. Each operation returns false on failure and fills
// the DbError it is given (always the last argument).
class NelvoDb : public Db
{
public:
    explicit NelvoDb(std::string path);
    ~NelvoDb() override;

    // Finalizes the statement of every slot and empties the slot.
    void FinalizeAllStatements() override;

    // ---- Statement cache and column updates ----------------------------------------------

    // The statement of slot: reset when it is already prepared (the SQL text is then not looked
    // at again), else prepared from sql. Null on failure, with error filled. slot is one of
    // Slots (indexed by its DbStatementSlot) or a local DbStatement (slotNumber SlotNone); name
    // and slotNumber only name the statement in the not-opened message. Keep the returned
    // handle while the statement is in use: it resets the statement when it goes away.
    DbStatementHandle GetStatement(DbStatement& slot, std::string_view sql, std::string_view name,
                                   unsigned slotNumber, DbError& error);

    // Set one column of the rows whose idColumn is in ids (any number) in one statement; no value
    // writes NULL. The cached statement of the slot serves only a single ID; sets of several IDs
    // use a local statement. An empty set fails with code 1.
    bool UpdateTextColumn(const char* table, const char* column, const std::optional<std::string_view>& value,
                          const std::set<long long>& ids, DbError& error, unsigned slot,
                          const char* idColumn);
    bool UpdateInt32Column(const char* table, const char* column, const std::optional<std::int32_t>& value,
                           const std::set<long long>& ids, DbError& error, unsigned valueSlot,
                           unsigned nullSlot, const char* idColumn);
    // Serves the preset rating (its cached slot is SlotUpdatePresetRating).
    bool UpdateUInt8Column(const char* table, const char* column, const std::optional<std::uint8_t>& value,
                           const std::set<long long>& ids, DbError& error, const char* idColumn);

    // Appends the condition that it is one of presetIds (a set of preset IDs of
    // any size; column holds preset IDs): AppendIdCondition's form, or, when the set holds more
    // than half of the stored presets, the form over the presets it leaves out, which SQLite
    // tests far faster. False, with error filled, when the presets could not be read; false and
    // nothing appended for an empty set.
    bool AppendPresetIdCondition(std::string_view column, const std::set<long long>& presetIds,
                                 std::vector<DbParameter>& parameters, std::string& sql, DbError& error);

    // ---- Schema creation, users and Info rows --------------------------------------------

    // Turns a new, empty file into a file of the current schema version in one transaction.
    // A failing COMMIT fills commitError; every other failure fills error.
    bool CreateInitialDatabase(std::string_view vstUid, std::string_view vstUidAsInt,
                               std::string_view vstUidAsAscii, std::string_view userName,
                               std::string_view machineName, std::string_view regionCode,
                               std::string_view createdAt, DbError& error, DbError& commitError);
    // Inserts the Info row of infoId (DbInfoKey) with value.
    bool InsertInfo(std::uint8_t infoId, std::string_view value, DbError& error);
    // Sets vstUid to the stored "VSTUID"; leaves it unchanged when there is none.
    bool SelectVSTUID(std::string& vstUid, DbError& error);
    bool InsertVSTUIDAsIntAndAsAscii(std::string_view vstUidAsInt, std::string_view vstUidAsAscii,
                                     DbError& error);
    // Finds or inserts the current user and sets CurrentUser; existed becomes true when found.
    bool GetOrInsertCurrentUser(std::string_view userName, std::string_view machineName,
                                std::string_view regionCode, bool& existed, DbError& error);
    bool SelectCurrentUser(std::string_view userName, std::string_view machineName,
                           std::string_view regionCode, DbError& error);
    bool InsertCurrentUser(std::string_view userName, std::string_view machineName,
                           std::string_view regionCode, DbError& error);
    // Inserts a user into a Users table that has only MachineName and UserName (the upgrade to
    // version 7).
    bool InsertFirstUser(std::string_view userName, std::string_view machineName, std::string_view regionCode,
                         DbError& error);

    // The schema version this program writes.
    static constexpr std::int64_t currentDbVersion = 11;

    // ---- Schema upgrade ------------------------------------------------------------------

    // Brings a file of an older schema version to currentDbVersion, one transaction per
    // version; a file of currentDbVersion or newer is left alone. The user texts make the first
    // user of files older than version 7 (it becomes CurrentUser), the two Info texts are added
    // to files older than version 10. A failing COMMIT fills commitError, every other failure
    // fills error; the steps committed before a failure stay. True when the file is at
    // currentDbVersion (or newer) afterwards.
    bool UpdateToCurrentDbVersion(std::string_view userName, std::string_view machineName,
                                  std::string_view regionCode, std::string_view vstUidAsInt,
                                  std::string_view vstUidAsAscii, DbError& error, DbError& commitError);

    // Creates the indexes of NelvoDbSchema::ListIndexes that the file lacks (writing only when
    // one is missing). True when the file has all of them afterwards; a failure leaves the file
    // as it was and is not reported: the list then runs its slower reference text.
    bool AddListIndexes();

    // ---- Preset operations ---------------------------------------------------------------

    // Stores one preset (rating 0). data (size bytes, the stored preset data) is bound without a
    // copy. newId becomes 0 first and the new row's ID on success.
    bool InsertPreset(std::string_view name, std::int64_t hash, const std::uint8_t* data, std::int32_t size,
                      DbError& error, std::int64_t importedBy, std::int64_t importedAt,
                      long long* newId = nullptr);
    // Lists a preset in a bank at position, or with atFirstFreePosition at the bank's smallest
    // free position from 0 (position is then not used).
    bool InsertBankPreset(std::int64_t bankId, std::int64_t position, std::int64_t presetId,
                          bool atFirstFreePosition, DbError& error);
    bool InsertPresetAuthor(std::int64_t presetId, std::int64_t authorId, DbError& error);
    bool DeletePresetAuthor(std::int64_t presetId, std::int64_t authorId, DbError& error);
    bool InsertPresetTag(std::int64_t presetId, std::int64_t tagId, DbError& error);
    bool DeletePresetTag(std::int64_t presetId, std::int64_t tagId, DbError& error);
    // One author (tag) for many presets in one transaction; presets that had it already go into
    // alreadyAssigned (emptied first) and count as success. An empty set is refused.
    bool InsertPresetsAuthor(const std::set<long long>& presetIds, std::int64_t authorId, DbError& error,
                             std::set<long long>* alreadyAssigned = nullptr);
    bool InsertPresetsTag(const std::set<long long>& presetIds, std::int64_t tagId, DbError& error,
                          std::set<long long>* alreadyAssigned = nullptr);
    // Many tags for one preset, without a transaction of its own; tags it has already count as
    // success. An empty tag list is refused.
    bool InsertPresetTags(const std::pair<const long long, std::vector<long long>>& presetTags,
                          DbError& error);
    // The whole map (a PresetTagsMap) in one transaction; elements with an empty tag list are
    // skipped.
    bool InsertPresetsTags(const std::map<long long, std::vector<long long>>& presetsTags, DbError& error);

    // Remove one author (tag) from every preset of the set in one statement; presets without it
    // count as success. An empty set is refused.
    bool DeletePresetsAuthor(const std::set<long long>& presetIds, std::int64_t authorId, DbError& error);
    bool DeletePresetsTag(const std::set<long long>& presetIds, std::int64_t tagId, DbError& error);
    // How many presets carry each tag (author): tag (author) ID -> count, for those that any of
    // them carries; and the presets that a bank lists. The presets are given as (preset ID,
    // weight) pairs in ascending order of ID, each ID once: a tag (author) counts the sum of the
    // weights of the presets that carry it, so that a preset a list shows k times can count k
    // times. Each reads the links of the presets' ID range in one pass in the order of preset
    // IDs, a set of more than maxIdParameters presets without testing each link against a list
    // (the counts of a set that leaves out few stored presets come from SQLite's count of all but
    // those): for the large sets of a whole library. IDs out of order or twice are refused.
    using WeightedPresetIds = std::vector<std::pair<long long, std::size_t>>;
    // The IDs in any order, each once with the number of times it occurs, ascending.
    static WeightedPresetIds WeighPresetIds(const std::vector<long long>& ids);
    // The IDs of a set, each weighing one.
    static WeightedPresetIds WeighOnceEach(const std::set<long long>& ids);
    bool CountTagLinksForPresets(const WeightedPresetIds& presets, std::map<long long, std::size_t>& counts,
                                 DbError& error);
    bool CountAuthorLinksForPresets(const WeightedPresetIds& presets, std::map<long long, std::size_t>& counts,
                                    DbError& error);
    bool SelectPresetsInBanks(const WeightedPresetIds& presets, std::set<long long>& inBanks, DbError& error);
    // The comment that every one of the presets has (a missing comment and an unknown ID count as
    // the empty text), or none when they differ, in one statement; none for no presets.
    bool SelectSharedComment(const WeightedPresetIds& presets, std::optional<std::string>& comment,
                             DbError& error);

    // Deletes presets with their author and tag links in one transaction. IDs below 1 are
    // refused (0 is the ID of rows that are no stored preset). A preset that a bank still lists
    // is not deleted: the foreign key fails and nothing is deleted.
    bool DeletePresets(const std::set<long long>& presetIds, DbError& error);
    // Deletes a bank and its positions in one transaction; the presets stay. IDs below 1 are
    // refused.
    bool DeleteBank(std::int64_t bankId, DbError& error);
    // Deletes a bank, its positions and those of its presets that no other bank lists, with
    // their links, in one transaction. IDs below 1 are refused.
    bool DeleteBankWithPresets(std::int64_t bankId, DbError& error);
    // Deletes from table ("PresetAuthors", "PresetTags" or "Presets") the rows of the presets
    // presetIds, or, for an empty set, of the presets that bank bankId lists and no other bank
    // lists; the set {0} means every row. Runs inside the callers' transactions.
    bool DeletePresetsFrom(std::int64_t bankId, const std::set<long long>& presetIds, const char* table,
                           const char* statementName, DbError& error);

    // Every preset with the hash, by name.
    bool SelectPresetsWithHash(std::int64_t hash, std::map<std::string, std::int64_t>& presets,
                               DbError& error);
    // The stored data of a preset; empty (and success) for an unknown ID.
    bool GetPresetData(std::int64_t presetId, std::vector<std::uint8_t>& data, DbError& error);
    // Comment, import user and import time of a preset.
    bool GetAdditionalPresetInfo(std::int64_t presetId, AdditionalPresetInfo& info, DbError& error);
    // The number of presets of each rating that has any (ID the rating, Count the number).
    bool SelectPresetCountForRatings(std::vector<CDbPresetCountForRating>& counts, DbError& error);
    bool SelectTagsForPreset(std::int64_t presetId, std::vector<CDbTagForPreset>& tags, DbError& error);
    bool SelectBanksForPreset(std::int64_t presetId, std::vector<CDbBankForPreset>& banks, DbError& error);
    bool SelectAuthorsForPreset(std::int64_t presetId, std::vector<CDbAuthorForPreset>& authors,
                                DbError& error);
    // Preset ID -> the item that colours it: coloringKind is SlotSelectPresetsForColoringTags
    // (the tags of tagGroupId), ...Authors or ...Banks.
    bool SelectPresetsForColoring(std::uint8_t coloringKind, std::map<long long, long long>& items,
                                  DbError& error, std::int64_t tagGroupId = 0);
    // The filtered preset list (see SelectPresetsQuery); currentIndex becomes the position of the
    // first row of currentPresetId. namePattern is a LIKE pattern with "\" as escape.
    bool SelectPresets(std::vector<CDbPreset>& presets, const std::set<long long>& tagIds, bool tagsAnded,
                       const std::set<long long>& bankIds, const std::set<long long>& authorIds,
                       bool bankOrAuthorsAnded, std::optional<std::size_t>& currentIndex, DbError& error,
                       std::int64_t currentPresetId, std::string_view namePattern,
                       const std::set<long long>& ratings, const std::set<long long>& excludedTagGroupIds);

    // ---- Tag group, tag, author and bank operations --------------------------------------

    // Inserts a tag group with the first free ID from 101 upward (a built-in group: from -1
    // downward) and the next sort number; newId gets the chosen ID on success.
    bool InsertTagGroup(std::string_view name, DbError& error, bool builtIn,
                        const std::optional<std::int32_t>& color, long long* newId = nullptr);
    // Inserts a tag into group tagGroupId: a built-in tag of a built-in group takes the first
    // free ID downward from tagGroupId*100 - 1, every other tag upward from |tagGroupId|*1000 + 1.
    bool InsertTag(std::string_view name, std::int64_t tagGroupId, DbError& error, bool builtIn,
                   const std::optional<std::int32_t>& color, long long* newId = nullptr);
    // Inserts a bank: a 'virtual' bank is named by the text and takes IDs from 100001; a bank
    // file's bank is named after the file (the path's last part without its last extension;
    // "/" and "\" both separate) and takes IDs from 1. authorId 0 stores no author.
    bool InsertBank(std::string_view nameOrPath, long long* newId, DbError& error, std::int64_t importedBy,
                    std::int64_t importedAt, bool isVirtual, std::int64_t authorId);
    // Inserts an author of that exact name unless one exists; newId is 0 when it existed.
    bool InsertAuthorIfMissing(std::string_view name, long long* newId, DbError& error);
    // Inserts an author with the parts of the name; newId becomes 0 first, then the new ID.
    bool InsertAuthor(std::string_view name, std::string_view firstName, std::string_view middleName,
                      std::string_view lastName, std::string_view company, std::string_view comment,
                      long long* newId, DbError& error);

    // "DELETE FROM table WHERE idColumn =id AND extraCondition". An ID of 0 without an extra
    // condition would delete every row and is refused.
    bool DeleteRow(const char* table, const char* idColumn, std::int64_t id, DbError& error,
                   std::string_view extraCondition = {});

    // Write the columns that differ between changed and original, addressed by the original's
    // ID; both records must have the same ID.
    bool UpdateTagGroup(const CDbTagGroup& changed, const CDbTagGroup& original, DbError& error);
    bool UpdateTag(const CDbTag& changed, const CDbTag& original, DbError& error);
    bool UpdateBank(const CDbBank& changed, const CDbBank& original, DbError& error);
    bool UpdateAuthor(const CDbAuthor& changed, const CDbAuthor& original, DbError& error);
    // Renumber SortNo 1, 2, 3, ... in the given order, in one transaction. Tag pairs are (tag ID,
    // tag group ID); the pseudo tag 0 is skipped and the others must share one group.
    bool UpdateTagGroupsSortNo(const std::vector<long long>& tagGroupIds, DbError& error);
    bool UpdateTagsSortNo(const std::vector<std::pair<long long, long long>>& tags, DbError& error);

    bool SelectTagGroups(std::vector<CDbTagGroup>& tagGroups, DbError& error);
    // The tags of the groups (all for none); with withPseudoRows and exactly one group its
    // "<no " + name + ">" tag comes first.
    bool SelectTags(std::vector<CDbTag>& tags, DbError& error, const std::vector<CDbTagGroup>& tagGroups = {},
                    bool withPseudoRows = false);
    // "<no author>" first, then the authors by name.
    bool SelectAuthors(std::vector<CDbAuthor>& authors, DbError& error);
    // "<no bank>" first, then the banks by name.
    bool SelectBanks(std::vector<CDbBank>& banks, DbError& error);
    // The number of presets that carry no tag of the group.
    bool CountPresetsWithoutTagOfGroup(std::int64_t tagGroupId, std::uint64_t& count, DbError& error);
    // The tag colouring reads a group of fewer links than this through the index of tags, a group
    // of more straight from the table.
    static constexpr long long fewTagLinks = 2000;

    // ---- Fields --------------------------------------------------------------------------

    std::array<DbStatement, SlotCount> Slots;
    // The user whose ID the inserts write into their "By" columns; ID 0 until set.
    CDbUser CurrentUser;

private:
    // Whether the open file has the list indexes: not known yet after opening, then found once.
    enum class ListIndexes
    {
        Unknown,
        Present,
        Missing
    };
    ListIndexes listIndexes = ListIndexes::Unknown;
    bool HasAllListIndexes();

    // The stored preset IDs, ascending, as AppendPresetIdCondition read them last, with what
    // tells whether the file may have changed since: the connection, its count of changed rows
    // and the file's data version (which other connections' commits change).
    struct StoredPresetIds
    {
        const void* connection = nullptr;
        long long changes = -1;
        long long dataVersion = -1;
        std::vector<long long> ids;
    };
    StoredPresetIds storedPresetIds;
    // Sets ids to the stored preset IDs when a set of setSize IDs holds more than half of them
    // (read again only when the file may have changed), else to null. False on a failed read.
    bool StoredPresetIdsForLargeSet(std::size_t setSize, const std::vector<long long>*& ids, DbError& error);

    // The tag colouring of SelectPresetsForColoring: per preset the tag of the group linked
    // first (smallest MinWins; of equal MinWins the link made first).
    bool SelectPresetsForTagColoring(std::int64_t tagGroupId, std::map<long long, long long>& items,
                                     DbError& error);
    // table's links (itemColumn the tag or author) of the weighted presets, counted.
    bool CountWeightedLinks(const char* table, const char* itemColumn, const WeightedPresetIds& presets,
                            std::map<long long, std::size_t>& counts, const char* operation, DbError& error);

    template <typename TValue>
    bool UpdateColumn(const char* table, const char* column, const std::optional<TValue>& value,
                      const std::set<long long>& ids, DbError& error, unsigned slot, const char* idColumn);
};

} // namespace Nelvo
