// Reading presets: the filtered preset list, the duplicate search by hash, the stored data and
// the texts, tags, banks and authors of one preset, and the colour-bar maps.

#include "NelvoDb.h"

#include "DbStatementTools.h"
#include "PresetListQuery.h"
#include "SelectPresetsQuery.h"

#include <sqlite3.h>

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
    presets.clear();
    const auto refusal =
        SelectPresetsQuery::RefusalOf(bankIds, authorIds, tagsAnded, bankOrAuthorsAnded, excludedTagGroupIds);
    if (refusal != SelectPresetsQuery::Refusal::None)
    {
        error.SetOwnFailure(SQLITE_ERROR, "The combination of filters is not supported.",
                            "Invalid arguments");
        error.Context = SelectPresetsQuery::GetRefusalText(refusal);
        return false;
    }
    currentIndex.reset();
    if (Handle == nullptr)
        return endDbFunction(SQLITE_INTERNAL, error);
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
    const std::string& sql = fast ? fast->GetSql() : reference->GetSql();
    const auto& parameters = fast ? fast->GetParameters() : reference->GetParameters();

    DbStatement local;
    const unsigned slot = fast ? fast->GetSlot() : static_cast<unsigned>(SlotNone);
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
            if (preset.ID == currentPresetId && !currentIndex.has_value())
                currentIndex = presets.size();
            presets.push_back(std::move(preset));
        });
}

bool NelvoDb::SelectPresetsWithHash(std::int64_t hash, std::map<std::string, std::int64_t>& presets,
                                    DbError& error)
{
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
                                          data.assign(bytes, bytes != nullptr ? bytes + size : bytes);
                                      });
}

bool NelvoDb::GetAdditionalPresetInfo(std::int64_t presetId, AdditionalPresetInfo& info, DbError& error)
{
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
    std::string sql = "SELECT PresetID,";
    switch (coloringKind)
    {
        case SlotSelectPresetsForColoringTags:
            sql += std::string("TagIDForColoring") + " FROM " + "V_PresetTagsForColoring"
                   + " WHERE TagGroupIDForColoring=?1";
            break;
        case SlotSelectPresetsForColoringAuthors:
            sql += std::string("AuthorIDForColoring") + " FROM " + "V_PresetAuthorsForColoring";
            break;
        case SlotSelectPresetsForColoringBanks:
            sql += std::string("BankIDForColoring") + " FROM " + "V_PresetBanksForColoring";
            break;
        default:
            error.SetOwnFailure(SQLITE_INTERNAL, "Unknown colouring kind " + std::to_string(coloringKind)
                                                     + " passed in to 'SelectPresetsForColoring'");
            return false;
    }
    const auto statement = GetStatement(Slots[coloringKind], sql, {}, coloringKind, error);
    if (statement == nullptr)
        return false;
    std::vector<DbParameter> parameters;
    if (coloringKind == SlotSelectPresetsForColoringTags)
        parameters.push_back(DbParameter::FromInt64(tagGroupId));
    return DbStatementTools::ReadRows(
        *this, statement, parameters, error,
        // The rows come by preset: each new one goes at the end (a later row of a preset stays out).
        [&](sqlite3_stmt* row)
        { items.emplace_hint(items.end(), sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1)); });
}

} // namespace Nelvo
