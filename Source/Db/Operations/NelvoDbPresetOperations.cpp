// Presets: storing them, their bank positions and their author and tag links, and deleting
// presets and banks with their links.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"
#include "DbTransaction.h"

#include <sqlite3.h>

namespace Nelvo
{

namespace
{
// The extended result code of an existing link (a primary-key conflict).
constexpr int linkExists = SQLITE_CONSTRAINT_PRIMARYKEY;

// The two link deletions: "DELETE FROM table WHERE PresetID =?1 AND otherColumn =?2".
std::string deleteLinkSql(const char* table, const char* otherColumn, std::int64_t presetId,
                          std::int64_t otherId, std::vector<DbParameter>& parameters)
{
    // AppendIdCondition adds each ID's value to parameters as it goes, so the preset ID's value
    // goes in before the other ID's.
    std::string sql = std::string("DELETE FROM ") + table + " WHERE";
    AppendIdCondition("PresetID", {presetId}, parameters, sql, false);
    sql += " AND";
    AppendIdCondition(otherColumn, {otherId}, parameters, sql, false);
    return sql;
}
} // namespace

bool NelvoDb::InsertPreset(std::string_view name, std::int64_t hash, const std::uint8_t* data,
                           std::int32_t size, DbError& error, std::int64_t importedBy,
                           std::int64_t importedAt, long long* newId)
{
    // Cleared first so a refused or failed insert leaves 0.
    if (newId != nullptr)
        *newId = 0;
    // Sizes are checked before any statement runs; a size of 0 with null data passes on to the
    // insert.
    if (size < 0)
        return endDbFunction(SQLITE_INTERNAL, error, "Negative data size passed in to 'InsertPreset'");
    // A size without data would store whatever memory lies at the null pointer's stand-in.
    if (data == nullptr && size > 0)
        return endDbFunction(SQLITE_INTERNAL, error,
                             "No data for the given size passed in to 'InsertPreset'");
    // The data is bound separately as ?6, while the five listed values fill ?1 to ?5. A new
    // preset's rating starts at 0.
    const DbStatementTools::Blob blob{data, size};
    if (!DbStatementTools::RunOnce(
            *this, SlotInsertPreset,
            "INSERT INTO Presets(Name,Hash,Rating,ImportedAt,ImportedBy,Data)VALUES(?1,?2,?3,?4,?5,?6)", {},
            {DbParameter::FromText(name), DbParameter::FromInt64(hash), DbParameter::FromUInt8(0),
             DbParameter::FromInt64(importedAt), DbParameter::FromInt64(importedBy)},
            error, &blob))
        return false;
    if (newId != nullptr)
        *newId = GetLastInsertRowId();
    return true;
}

bool NelvoDb::InsertBankPreset(std::int64_t bankId, std::int64_t position, std::int64_t presetId,
                               bool atFirstFreePosition, DbError& error)
{
    // With atFirstFreePosition, ?2 becomes -1, the floor of the search below: the new position is
    // one above the lowest of -1 and the bank's positions at or above it whose successor is free.
    // Positions {0,1,3} give -1+1 and 0+1 taken and 1+1 free, so the new position is 2; an empty
    // bank gives 0. Only rows with BankID ?1 count, so each bank has its own positions.
    const std::vector<DbParameter> parameters{DbParameter::FromInt64(bankId),
                                              DbParameter::FromInt64(atFirstFreePosition ? -1 : position),
                                              DbParameter::FromInt64(presetId)};
    if (atFirstFreePosition)
        return DbStatementTools::RunOnce(
            *this, SlotInsertBankPresetFirstFree,
            "INSERT INTO BankPresets(BankID,Position,PresetID)VALUES(?1,(SELECT Position+1 AS "
            "NewPosition FROM(SELECT ?2 AS Position UNION SELECT Position FROM BankPresets WHERE "
            "BankID=?1) t WHERE(Position+1 NOT IN(SELECT Position FROM BankPresets WHERE "
            "BankID=?1))AND(Position>=?2) ORDER BY Position ASC LIMIT 1),?3)",
            {}, parameters, error);
    // The given position is stored as is; no free place is looked for.
    return DbStatementTools::RunOnce(*this, SlotInsertBankPresetAtPosition,
                                     "INSERT INTO BankPresets(BankID,Position,PresetID)VALUES(?1,?2,?3)", {},
                                     parameters, error);
}

bool NelvoDb::InsertPresetAuthor(std::int64_t presetId, std::int64_t authorId, DbError& error)
{
    return DbStatementTools::RunOnce(
        *this, SlotInsertPresetAuthor, "INSERT INTO PresetAuthors(PresetID,AuthorID)VALUES(?1,?2)", {},
        {DbParameter::FromInt64(presetId), DbParameter::FromInt64(authorId)}, error);
}

bool NelvoDb::DeletePresetAuthor(std::int64_t presetId, std::int64_t authorId, DbError& error)
{
    std::vector<DbParameter> parameters;
    const std::string sql = deleteLinkSql("PresetAuthors", "AuthorID", presetId, authorId, parameters);
    return DbStatementTools::RunOnce(*this, SlotDeletePresetAuthor, sql, {}, parameters, error);
}

bool NelvoDb::InsertPresetTag(std::int64_t presetId, std::int64_t tagId, DbError& error)
{
    return DbStatementTools::RunOnce(
        *this, SlotInsertPresetTag, "INSERT INTO PresetTags(PresetID,TagID)VALUES(?1,?2)", {},
        {DbParameter::FromInt64(presetId), DbParameter::FromInt64(tagId)}, error);
}

bool NelvoDb::DeletePresetTag(std::int64_t presetId, std::int64_t tagId, DbError& error)
{
    std::vector<DbParameter> parameters;
    const std::string sql = deleteLinkSql("PresetTags", "TagID", presetId, tagId, parameters);
    return DbStatementTools::RunOnce(*this, SlotDeletePresetTag, sql, {}, parameters, error);
}

namespace
{
// One author or tag (otherColumn = otherId) for many presets in one transaction and one
// statement: links that exist already are collected and count as success; any other failure (a
// preset or item that does not exist) rolls everything back.
bool linkPresets(NelvoDb& db, const std::set<long long>& presetIds, DbError& error,
                 std::set<long long>* alreadyAssigned, const char* emptyMessage, const char* table,
                 const char* otherColumn, std::int64_t otherId, const char* operation)
{
    // An empty set is refused before any transaction opens.
    if (presetIds.empty())
        return db.endDbFunction(SQLITE_INTERNAL, error, emptyMessage);
    return DbTransaction::Run(
        db, error,
        [&](DbError& stepError)
        {
            // The existing links are read before the insert, since afterwards old and new links
            // could no longer be told apart.
            if (alreadyAssigned != nullptr)
            {
                // Cleared inside the transaction step, so it holds only this call's findings.
                alreadyAssigned->clear();
                std::vector<DbParameter> parameters{DbParameter::FromInt64(otherId)};
                std::string sql =
                    std::string("SELECT PresetID FROM ") + table + " WHERE " + otherColumn + "=?1 AND";
                // A failure to build the ID condition ends the step with false, which rolls the
                // transaction back.
                if (!db.AppendPresetIdCondition("PresetID", presetIds, parameters, sql, stepError))
                    return false;
                // A local statement, since the SQL text grows with the IDs in the set.
                DbStatement local;
                const auto statement = db.GetStatement(local, sql, operation, SlotNone, stepError);
                if (statement == nullptr
                    || !DbStatementTools::ReadRows(db, statement, parameters, stepError,
                                                   [&](sqlite3_stmt* row)
                                                   { alreadyAssigned->insert(sqlite3_column_int64(row, 0)); }))
                    return false;
            }
            // Every ID of the set as a row, so that one naming no preset fails on the foreign key.
            const std::vector<DbParameter> parameters{DbParameter::FromInt64(otherId),
                                                      DbParameter::FromOwnedText(IdsAsJsonArray(presetIds))};
            // OR IGNORE skips rows whose link exists already, so those count as success. json_each
            // yields one row per element of the array text, and ?1 repeats the author or tag ID on
            // each row.
            const std::string sql = std::string("INSERT OR IGNORE INTO ") + table + "(PresetID," + otherColumn
                                    + ")SELECT value,?1 FROM json_each(?2)";
            return DbStatementTools::RunOnce(db, SlotNone, sql, operation, parameters, stepError);
        });
}
} // namespace

bool NelvoDb::InsertPresetsAuthor(const std::set<long long>& presetIds, std::int64_t authorId, DbError& error,
                                  std::set<long long>* alreadyAssigned)
{
    return linkPresets(*this, presetIds, error, alreadyAssigned,
                       "Empty set of presetIDs passed in to 'InsertPresetsAuthor'", "PresetAuthors", "AuthorID",
                       authorId, "InsertPresetsAuthor");
}

bool NelvoDb::InsertPresetsTag(const std::set<long long>& presetIds, std::int64_t tagId, DbError& error,
                               std::set<long long>* alreadyAssigned)
{
    return linkPresets(*this, presetIds, error, alreadyAssigned,
                       "Empty set of presetIDs passed in to 'InsertPresetsTag'", "PresetTags", "TagID", tagId,
                       "InsertPresetsTag");
}

bool NelvoDb::InsertPresetTags(const std::pair<const long long, std::vector<long long>>& presetTags,
                               DbError& error)
{
    if (presetTags.second.empty())
        return endDbFunction(SQLITE_INTERNAL, error,
                             "Empty vector of tags for preset passed in to 'InsertPresetTags'");
    // Each tag is linked on its own. With tags {4, 9, 12} and 9 linked already, 4 is inserted, 9
    // fails with linkExists and is passed over, 12 is inserted, and the call succeeds.
    for (const long long tagId : presetTags.second)
    {
        if (InsertPresetTag(presetTags.first, tagId, error))
            continue;
        // Any other failure stops the loop with its error kept in error.
        if (error.Code != linkExists)
            break;
        // The reset keeps an existing link from being reported as the result of the call.
        error = DbError{};
    }
    // After a break, error holds the failure; after a full pass, no linkExists failure is left in
    // it.
    return endDbFunction(error.Code, error);
}

bool NelvoDb::InsertPresetsTags(const std::map<long long, std::vector<long long>>& presetsTags,
                                DbError& error)
{
    if (presetsTags.empty())
        return endDbFunction(SQLITE_INTERNAL, error,
                             "Empty map of tags for presets passed in to 'InsertPresetsTags'");
    // All presets' tags go in one transaction, so a failure that ends the loop also undoes the
    // links made for earlier presets.
    return DbTransaction::Run(*this, error,
                              [&](DbError& stepError)
                              {
                                  for (const auto& presetTags : presetsTags)
                                  {
                                      // A preset with no tags is passed over here rather than
                                      // reaching the empty-vector refusal of InsertPresetTags.
                                      if (presetTags.second.empty()
                                          || InsertPresetTags(presetTags, stepError))
                                          continue;
                                      if (stepError.Code != linkExists)
                                          break;
                                      stepError = DbError{};
                                  }
                                  return endDbFunction(stepError.Code, stepError);
                              });
}

bool NelvoDb::DeletePresetsFrom(std::int64_t bankId, const std::set<long long>& presetIds, const char* table,
                                const char* statementName, DbError& error)
{
    // With neither a bank nor IDs there is nothing to delete, and the call succeeds with a cleared
    // error.
    if (bankId < 1 && presetIds.empty())
    {
        error = DbError{};
        return true;
    }
    std::vector<DbParameter> parameters;
    std::string sql = std::string("DELETE FROM ") + table;
    // A set holding only 0 stands for every row of the table, and no WHERE clause is added.
    const bool allPresets = presetIds.size() == 1 && *presetIds.begin() == 0;
    if (!allPresets)
    {
        // Presets is keyed by ID, the link tables by PresetID.
        const std::string column = std::string_view(table) == "Presets" ? "ID" : "PresetID";
        sql += " WHERE";
        // Given IDs take precedence, and bankId is then not used at all.
        if (!presetIds.empty())
        {
            if (!AppendPresetIdCondition(column, presetIds, parameters, sql, error))
                return false;
        }
        else
        {
            // The presets of the bank that no other bank lists; the links of presets that stay
            // (another bank lists them) stay as well.
            parameters.push_back(DbParameter::FromInt64(bankId));
            // If bank 5 lists presets 10 and 11 and bank 6 also lists 11, only 10 matches. Both
            // subqueries read BankPresets, so the bank's rows there must still exist when this
            // runs.
            sql += " " + column + " IN(SELECT PresetID from BankPresets WHERE BankID=?1)";
            sql += " AND " + column + " NOT IN(SELECT PresetID from BankPresets WHERE BankID!=?1)";
        }
    }
    return DbStatementTools::RunOnce(*this, SlotNone, sql, statementName, parameters, error);
}

namespace
{
// IDs below 1 name no stored row: 0 is the ID of the pseudo rows and of the wrapped plug-in's
// own programs, and must not turn a deletion into "everything".
bool refuseNonRowId(NelvoDb& db, long long id, const char* operation, DbError& error)
{
    // True means refused, with the error set; callers return false on it.
    if (id >= 1)
        return false;
    error.SetOwnFailure(SQLITE_INTERNAL,
                        "Invalid ID " + std::to_string(id) + " passed in to '" + operation + "'");
    return true;
}
} // namespace

bool NelvoDb::DeletePresets(const std::set<long long>& presetIds, DbError& error)
{
    // A std::set is sorted, so its first element is the smallest and checking it covers all: {-2,
    // 5} is refused for -2. An empty set passes, and each deletion below then does nothing.
    if (!presetIds.empty() && refuseNonRowId(*this, *presetIds.begin(), "DeletePresets", error))
        return false;
    return DbTransaction::Run(
        *this, error,
        [&](DbError& stepError)
        {
            // The author and tag links go before the presets they name. Each && stops at the first
            // failure, so the step ends without the later deletions.
            return DeletePresetsFrom(0, presetIds, "PresetAuthors", "DeletePresetsAuthors", stepError)
                   && DeletePresetsFrom(0, presetIds, "PresetTags", "DeletePresetsTags", stepError)
                   && DeletePresetsFrom(0, presetIds, "Presets", "DeletePresets", stepError);
        });
}

bool NelvoDb::DeleteBank(std::int64_t bankId, DbError& error)
{
    if (refuseNonRowId(*this, bankId, "DeleteBank", error))
        return false;
    return DbTransaction::Run(*this, error,
                              [&](DbError& stepError)
                              {
                                  // The bank's positions go first, then the bank row; the presets
                                  // themselves stay.
                                  return DeleteRow("BankPresets", "BankID", bankId, stepError)
                                         && DeleteRow("Banks", "ID", bankId, stepError);
                              });
}

bool NelvoDb::DeleteBankWithPresets(std::int64_t bankId, DbError& error)
{
    if (refuseNonRowId(*this, bankId, "DeleteBankWithPresets", error))
        return false;
    // The presets go before their positions: the foreign keys are checked at COMMIT.
    if (!SetDeferForeignKeys(true, error))
        return false;
    // Deferring is switched on before the transaction begins.
    DbTransaction transaction(*this);
    if (!transaction.Begin(error))
    {
        // The reset's own error goes into scratch so that error keeps the reason Begin failed.
        DbError scratch;
        SetDeferForeignKeys(false, scratch);
        return false;
    }
    // Order matters here. The three preset deletions find the bank's presets through its
    // BankPresets rows, so those rows are deleted only after them, and the links go before the
    // presets they name. Any failed step returns false before Commit.
    return DeletePresetsFrom(bankId, {}, "PresetAuthors", "DeletePresetsAuthors", error)
           && DeletePresetsFrom(bankId, {}, "PresetTags", "DeletePresetsTags", error)
           && DeletePresetsFrom(bankId, {}, "Presets", "DeletePresets", error)
           && DeleteRow("BankPresets", "BankID", bankId, error) && DeleteRow("Banks", "ID", bankId, error)
           && transaction.Commit(error);
}

} // namespace Nelvo
