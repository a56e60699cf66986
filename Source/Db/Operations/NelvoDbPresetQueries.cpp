// Reading presets: the filtered preset list, the duplicate search by hash, the stored data and
// the texts, tags, banks and authors of one preset, and the colour-bar maps.

#include "NelvoDb.h"

#include "DbStatementTools.h"
#include "IdRanks.h"
#include "PresetListQuery.h"
#include "SelectPresetsQuery.h"

#include <sqlite3.h>

#include <tuple>

namespace Nelvo
{

bool NelvoDb::SelectPresets(std::vector<CDbPreset>& presets, const std::set<long long>& tagIds,
                            bool tagsAnded, const std::set<long long>& bankIds,
                            const std::set<long long>& authorIds, bool bankOrAuthorsAnded,
                            std::optional<std::size_t>& currentIndex, DbError& error,
                            std::int64_t currentPresetId, std::string_view namePattern,
                            const std::set<long long>& ratings,
                            const std::set<long long>& excludedTagGroupIds)
{
    // Cleared before the filters are checked, so a refused call returns an empty list.
    presets.clear();
    // Unsupported filter combinations are refused before the database is touched.
    const auto refusal =
        SelectPresetsQuery::RefusalOf(bankIds, authorIds, tagsAnded, bankOrAuthorsAnded, excludedTagGroupIds);
    if (refusal != SelectPresetsQuery::Refusal::None)
    {
        error.SetOwnFailure(SQLITE_ERROR, "The combination of filters is not supported.",
                            "Invalid arguments");
        // Context names which combination was refused.
        error.Context = SelectPresetsQuery::GetRefusalText(refusal);
        return false;
    }
    // Reset only after the filter check, so a refused call leaves currentIndex as it was.
    currentIndex.reset();
    if (Handle == nullptr)
        return endDbFunction(SQLITE_INTERNAL, error);
    // The index check runs once. Its outcome stays in listIndexes and picks the query kind for
    // this call and later ones.
    if (listIndexes == ListIndexes::Unknown)
        AddListIndexes();

    // Without its indexes the list runs the reference text, uncached: slower, the same rows.
    std::optional<PresetListQuery> fast;
    std::optional<SelectPresetsQuery> reference;
    if (listIndexes == ListIndexes::Present)
        fast.emplace(tagIds, tagsAnded, bankIds, authorIds, bankOrAuthorsAnded, namePattern, ratings,
                     excludedTagGroupIds);
    else
        reference.emplace(tagIds, tagsAnded, bankIds, authorIds, bankOrAuthorsAnded, namePattern, ratings,
                          excludedTagGroupIds);
    // Exactly one of fast and reference is engaged, so each conditional reads the one that is.
    const std::string& sql = fast ? fast->GetSql() : reference->GetSql();
    const auto& parameters = fast ? fast->GetParameters() : reference->GetParameters();

    DbStatement local;
    // The reference query always gets SlotNone; the fast one picks its own slot.
    const unsigned slot = fast ? fast->GetSlot() : static_cast<unsigned>(SlotNone);
    // Only a slot below SlotCount indexes Slots and is cached; any other slot runs through the
    // local statement named 'SelectPresets'.
    const bool cached = slot < SlotCount;
    const auto statement =
        GetStatement(cached ? Slots[slot] : local, sql, cached ? "" : "SelectPresets", slot, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(
        *this, statement, parameters, error,
        [&](sqlite3_stmt* row)
        {
            CDbPreset preset(sqlite3_column_int64(row, 0), DbStatementTools::ColumnText(row, 1));
            preset.Rating = static_cast<std::uint8_t>(sqlite3_column_int(row, 2));
            // The first row with the current preset's ID sets currentIndex to its place in the
            // list, so the third row gives 2. With no such row it stays empty.
            if (preset.ID == currentPresetId && !currentIndex.has_value())
                currentIndex = presets.size();
            presets.push_back(std::move(preset));
        });
}

bool NelvoDb::SelectPresetsWithHash(std::int64_t hash, std::map<std::string, std::int64_t>& presets,
                                    DbError& error)
{
    // Keyed by name: presets that share both hash and name keep only the ID of the last row read.
    presets.clear();
    const auto statement =
        GetStatement(Slots[SlotSelectPresetsWithHash], "SELECT ID, Name FROM Presets WHERE Hash=?1", {},
                     SlotSelectPresetsWithHash, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(*this, statement, {DbParameter::FromInt64(hash)}, error,
                                      [&](sqlite3_stmt* row) {
                                          presets[DbStatementTools::ColumnText(row, 1)] =
                                              sqlite3_column_int64(row, 0);
                                      });
}

bool NelvoDb::GetPresetData(std::int64_t presetId, std::vector<std::uint8_t>& data, DbError& error)
{
    // Cleared first, so a missing preset leaves data empty.
    data.clear();
    const auto statement = GetStatement(Slots[SlotGetPresetData], "SELECT Data FROM Presets WHERE ID=?1", {},
                                        SlotGetPresetData, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(*this, statement, {DbParameter::FromInt64(presetId)}, error,
                                      [&](sqlite3_stmt* row)
                                      {
                                          const auto* bytes =
                                              static_cast<const std::uint8_t*>(sqlite3_column_blob(row, 0));
                                          const int size = sqlite3_column_bytes(row, 0);
                                          // A zero-length or NULL blob yields a null pointer, and
                                          // the range is then empty rather than built from null
                                          // plus size.
                                          data.assign(bytes, bytes != nullptr ? bytes + size : bytes);
                                      });
}

bool NelvoDb::GetAdditionalPresetInfo(std::int64_t presetId, AdditionalPresetInfo& info, DbError& error)
{
    // Only ImportUser is cleared, so with no row, Comment and ImportedAtLocalTime keep their
    // previous values. With several rows, the last one read wins.
    info.ImportUser.clear();
    const auto statement =
        GetStatement(Slots[SlotGetAdditionalPresetInfo],
                     "SELECT DISTINCT Comment,ImportedAtLocalTime,ImportUser FROM V_Presets WHERE ID=?1", {},
                     SlotGetAdditionalPresetInfo, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(*this, statement, {DbParameter::FromInt64(presetId)}, error,
                                      [&](sqlite3_stmt* row)
                                      {
                                          info.Comment = DbStatementTools::ColumnText(row, 0);
                                          info.ImportedAtLocalTime = DbStatementTools::ColumnText(row, 1);
                                          info.ImportUser = DbStatementTools::ColumnText(row, 2);
                                      });
}

bool NelvoDb::SelectTagsForPreset(std::int64_t presetId, std::vector<CDbTagForPreset>& tags, DbError& error)
{
    tags.clear();
    const auto statement =
        GetStatement(Slots[SlotSelectTagsForPreset],
                     "SELECT ID, NAME, TagGroupID FROM V_TagsForPreset WHERE PresetID=?1 ORDER BY Name", {},
                     SlotSelectTagsForPreset, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(*this, statement, {DbParameter::FromInt64(presetId)}, error,
                                      [&](sqlite3_stmt* row)
                                      {
                                          CDbTagForPreset tag(sqlite3_column_int64(row, 0),
                                                              DbStatementTools::ColumnText(row, 1));
                                          tag.TagGroupID = sqlite3_column_int64(row, 2);
                                          tags.push_back(std::move(tag));
                                      });
}

bool NelvoDb::SelectBanksForPreset(std::int64_t presetId, std::vector<CDbBankForPreset>& banks,
                                   DbError& error)
{
    // Unlike the tag and author lists, the banks come in no set order.
    banks.clear();
    const auto statement =
        GetStatement(Slots[SlotSelectBanksForPreset],
                     "SELECT Name, OriginalLocation FROM V_BanksForPreset WHERE PresetID=?1", {},
                     SlotSelectBanksForPreset, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(*this, statement, {DbParameter::FromInt64(presetId)}, error,
                                      [&](sqlite3_stmt* row)
                                      {
                                          CDbBankForPreset bank(DbStatementTools::ColumnText(row, 0));
                                          bank.OriginalLocation = DbStatementTools::ColumnText(row, 1);
                                          banks.push_back(std::move(bank));
                                      });
}

bool NelvoDb::SelectAuthorsForPreset(std::int64_t presetId, std::vector<CDbAuthorForPreset>& authors,
                                     DbError& error)
{
    authors.clear();
    const auto statement =
        GetStatement(Slots[SlotSelectAuthorsForPreset],
                     "SELECT ID,Name FROM V_AuthorsForPreset WHERE PresetID=?1 ORDER BY Name", {},
                     SlotSelectAuthorsForPreset, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(
        *this, statement, {DbParameter::FromInt64(presetId)}, error,
        [&](sqlite3_stmt* row)
        { authors.emplace_back(sqlite3_column_int64(row, 0), DbStatementTools::ColumnText(row, 1)); });
}

bool NelvoDb::SelectPresetsForColoring(std::uint8_t coloringKind, std::map<long long, long long>& items,
                                       DbError& error, std::int64_t tagGroupId)
{
    items.clear();
    // The tag kind has its own two-way query and is handled separately.
    if (coloringKind == SlotSelectPresetsForColoringTags)
        return SelectPresetsForTagColoring(tagGroupId, items, error);
    std::string sql = "SELECT PresetID,";
    switch (coloringKind)
    {
        case SlotSelectPresetsForColoringAuthors:
            sql += std::string("AuthorIDForColoring") + " FROM " + "V_PresetAuthorsForColoring";
            break;
        case SlotSelectPresetsForColoringBanks:
            sql += std::string("BankIDForColoring") + " FROM " + "V_PresetBanksForColoring";
            break;
        // Any kind other than the authors, banks and tags slots is refused.
        default:
            error.SetOwnFailure(SQLITE_INTERNAL, "Unknown colouring kind " + std::to_string(coloringKind)
                                                     + " passed in to 'SelectPresetsForColoring'");
            return false;
    }
    // The kind doubles as the cache slot. Each kind has one fixed SQL text, so the cached
    // statement always matches it.
    const auto statement = GetStatement(Slots[coloringKind], sql, {}, coloringKind, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(
        *this, statement, {}, error,
        // The rows come by preset: each new one goes at the end (a later row of a preset stays out).
        [&](sqlite3_stmt* row)
        { items.emplace_hint(items.end(), sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1)); });
}

// Adds to items without clearing it; SelectPresetsForColoring clears it first.
bool NelvoDb::SelectPresetsForTagColoring(std::int64_t tagGroupId, std::map<long long, long long>& items,
                                          DbError& error)
{
    // A group with few links is read through the index of tags; one with many straight from the
    // table, in one pass without a lookup per link. Counting stops at the threshold, reading the
    // index only.
    const std::vector<DbParameter> group{DbParameter::FromInt64(tagGroupId)};
    long long counted = 0;
    {
        DbStatement local;
        // LIMIT ?2 with fewTagLinks caps the count at fewTagLinks, so a large group is not counted
        // out in full.
        const auto probe = GetStatement(local,
                                        "SELECT Count(*) FROM (SELECT 1 FROM PresetTags WHERE TagID IN(SELECT ID "
                                        "FROM Tags WHERE TagGroupID=?1) LIMIT ?2)",
                                        "CountLinksOfTagGroup", SlotNone, error);
        if (probe == nullptr
            || !DbStatementTools::ReadRows(*this, probe, {group[0], DbParameter::FromInt64(fewTagLinks)}, error,
                                           [&](sqlite3_stmt* row) { counted = sqlite3_column_int64(row, 0); }))
            return false;
    }
    DbStatement local;
    // Below the threshold, the TagID index serves the lookup through a local statement. At or
    // above it, the unary plus on +TagID keeps SQLite from using an index on that column, so the
    // table is read in one pass, and that statement is cached.
    const auto statement =
        counted < fewTagLinks
            ? GetStatement(local,
                           "SELECT PresetID,MinWins,rowid,TagID FROM PresetTags "
                           "WHERE TagID IN(SELECT ID FROM Tags WHERE TagGroupID=?1)",
                           "SelectPresetsForColoringFewTags", SlotNone, error)
            : GetStatement(Slots[SlotSelectPresetsForColoringTags],
                           "SELECT PresetID,MinWins,rowid,TagID FROM PresetTags "
                           "WHERE +TagID IN(SELECT ID FROM Tags WHERE TagGroupID=?1)",
                           {}, SlotSelectPresetsForColoringTags, error);
    if (statement == nullptr)
        return false;
    // One link of a preset: its MinWins, its row ID and the tag it colours with.
    struct Link
    {
        long long minWins, rowId, tagId;
    };
    // presetIds and links run in parallel: entry i of each comes from the same row.
    std::vector<long long> presetIds;
    std::vector<Link> links;
    if (!DbStatementTools::ReadRows(*this, statement, group, error,
                                    [&](sqlite3_stmt* row)
                                    {
                                        presetIds.push_back(sqlite3_column_int64(row, 0));
                                        links.push_back({sqlite3_column_int64(row, 1), sqlite3_column_int64(row, 2),
                                                         sqlite3_column_int64(row, 3)});
                                    }))
        return false;
    // Per preset the link with the smallest MinWins; of links with the same MinWins the one made
    // first (a new link takes a row ID above every existing one), in whatever order they came.
    const IdRanks ranks(presetIds);
    // Marks a preset that has no chosen link yet.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    // One slot per distinct preset, indexed by the rank IdRanks gives it.
    std::vector<std::size_t> first(ranks.distinct.size(), none);
    for (std::size_t link = 0; link < links.size(); ++link)
    {
        std::size_t& found = first[ranks.rankOf[link]];
        // Compares MinWins first, then row ID. A preset with links (MinWins 2, row 30, tag A), (1,
        // 40, B) and (1, 20, C) ends on C, because 1 beats 2 and row 20 beats 40.
        if (found == none
            || std::tie(links[link].minWins, links[link].rowId) < std::tie(links[found].minWins, links[found].rowId))
            found = link;
    }
    // Each distinct preset maps to its chosen link's tag. The end hint only speeds insertion when
    // the IDs come in increasing order.
    for (std::size_t rank = 0; rank < first.size(); ++rank)
        items.emplace_hint(items.end(), ranks.distinct[rank], links[first[rank]].tagId);
    return true;
}

} // namespace Nelvo
