// The tag, author and bank links and the shared comment of weighted presets (a preset a list
// shows k times weighs k), each read in one pass over the rows in the order of preset IDs and
// matched against the ascending presets as they come: a set of a whole library costs one step per
// row, not one test of each row against a long list. A set of nearly every stored preset has its
// links counted by SQLite.

#include "NelvoDb.h"

#include "DbSqlFragments.h"
#include "DbStatementTools.h"
#include "IdRanks.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <string_view>

namespace Nelvo
{

namespace
{
// False, with error filled, when the presets are not in strictly ascending order of ID.
bool inAscendingOrder(NelvoDb& db, const NelvoDb::WeightedPresetIds& presets, const char* operation, DbError& error)
{
    for (std::size_t i = 1; i < presets.size(); ++i)
        if (presets[i - 1].first >= presets[i].first)
            return db.endDbFunction(SQLITE_INTERNAL, error,
                                    (std::string("Preset IDs out of ascending order passed in to '") + operation + "'")
                                        .c_str());
    return true;
}

// Reads "SELECT idColumn,column FROM from" for the presets' ID range (and, for a set of up to
// maxIdParameters presets, their IDs), ordered by idColumn, and hands each row of one of the
// presets to take with the preset's weight, until take returns false.
bool readWeightedRows(NelvoDb& db, const std::string& from, const char* idColumn, const char* column,
                      const NelvoDb::WeightedPresetIds& presets, const char* operation, DbError& error,
                      const std::function<bool(sqlite3_stmt* row, std::size_t weight)>& take)
{
    if (presets.empty())
        return db.endDbFunction(SQLITE_OK, error);
    std::vector<DbParameter> parameters{DbParameter::FromInt64(presets.front().first),
                                        DbParameter::FromInt64(presets.back().first)};
    std::string sql = std::string("SELECT ") + idColumn + "," + column + " FROM " + from + " WHERE " + idColumn
                      + " BETWEEN ?1 AND ?2";
    if (presets.size() <= maxIdParameters)
    {
        std::set<long long> ids;
        for (const auto& preset : presets)
            ids.insert(ids.end(), preset.first);
        sql += std::string(" AND ") + idColumn;
        AppendIdList(ids, parameters, sql);
    }
    sql += std::string(" ORDER BY ") + idColumn;
    DbStatement local;
    const auto statement = db.GetStatement(local, sql, operation, SlotNone, error);
    if (statement == nullptr)
        return false;
    auto next = presets.begin();
    return DbStatementTools::ReadRowsWhile(db, statement, parameters, error,
                                           [&](sqlite3_stmt* row)
                                           {
                                               const long long presetId = sqlite3_column_int64(row, 0);
                                               while (next != presets.end() && next->first < presetId)
                                                   ++next;
                                               return next == presets.end() || next->first != presetId
                                                      || take(row, next->second);
                                           });
}

// The links of table (itemColumn the tag, author or bank) of the presets, by preset.
bool readWeightedLinks(NelvoDb& db, const char* table, const char* itemColumn,
                       const NelvoDb::WeightedPresetIds& presets, const char* operation, DbError& error,
                       const std::function<void(long long presetId, long long itemId, std::size_t weight)>& take)
{
    return readWeightedRows(db, table, "PresetID", itemColumn, presets, operation, error,
                            [&](sqlite3_stmt* row, std::size_t weight)
                            {
                                take(sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1), weight);
                                return true;
                            });
}
} // namespace

NelvoDb::WeightedPresetIds NelvoDb::WeighPresetIds(const std::vector<long long>& ids)
{
    const IdRanks ranks(ids);
    std::vector<std::size_t> times(ranks.distinct.size(), 0);
    for (const std::size_t rank : ranks.rankOf)
        ++times[rank];
    WeightedPresetIds weighted;
    weighted.reserve(times.size());
    for (std::size_t rank = 0; rank < times.size(); ++rank)
        weighted.emplace_back(ranks.distinct[rank], times[rank]);
    return weighted;
}

NelvoDb::WeightedPresetIds NelvoDb::WeighOnceEach(const std::set<long long>& ids)
{
    WeightedPresetIds weighted;
    weighted.reserve(ids.size());
    for (const long long id : ids)
        weighted.emplace_back(id, 1);
    return weighted;
}

bool NelvoDb::CountWeightedLinks(const char* table, const char* itemColumn, const WeightedPresetIds& presets,
                                 std::map<long long, std::size_t>& counts, const char* operation, DbError& error)
{
    counts.clear();
    if (!inAscendingOrder(*this, presets, operation, error))
        return false;
    const auto add = [&](long long, long long itemId, std::size_t weight) { counts[itemId] += weight; };
    if (presets.size() > maxIdParameters)
    {
        // A set of nearly every stored preset, with few listed more than once: SQLite counts the
        // links of all but the few presets the set leaves out, without handing each link over;
        // the presets of weight k then add their links k - 1 times more.
        const std::vector<long long>* stored = nullptr;
        if (!StoredPresetIdsForLargeSet(presets.size(), stored, error))
            return false;
        std::set<long long> leftOut;
        WeightedPresetIds extra;
        if (stored != nullptr)
        {
            auto next = presets.begin();
            for (const long long id : *stored)
            {
                while (next != presets.end() && next->first < id)
                    ++next;
                if (next == presets.end() || next->first != id)
                    leftOut.insert(leftOut.end(), id);
            }
            for (const auto& [id, weight] : presets)
                if (weight > 1)
                    extra.emplace_back(id, weight - 1);
        }
        if (stored != nullptr && leftOut.size() <= maxIdParameters && extra.size() <= maxIdParameters)
        {
            std::vector<DbParameter> parameters;
            std::string sql = std::string("SELECT ") + itemColumn + ",Count(*) FROM " + table + " WHERE";
            if (leftOut.empty())
                sql += " 1";
            else
            {
                sql += " PresetID";
                AppendNotInIdList(leftOut, parameters, sql);
            }
            sql += std::string(" GROUP BY ") + itemColumn;
            DbStatement local;
            const auto statement = GetStatement(local, sql, operation, SlotNone, error);
            return statement != nullptr
                   && DbStatementTools::ReadRows(*this, statement, parameters, error,
                                                 [&](sqlite3_stmt* row)
                                                 {
                                                     counts.emplace_hint(
                                                         counts.end(), sqlite3_column_int64(row, 0),
                                                         static_cast<std::size_t>(sqlite3_column_int64(row, 1)));
                                                 })
                   && readWeightedLinks(*this, table, itemColumn, extra, operation, error, add);
        }
    }
    return readWeightedLinks(*this, table, itemColumn, presets, operation, error, add);
}

bool NelvoDb::CountTagLinksForPresets(const WeightedPresetIds& presets, std::map<long long, std::size_t>& counts,
                                      DbError& error)
{
    return CountWeightedLinks("PresetTags", "TagID", presets, counts, "CountTagLinksForPresets", error);
}

bool NelvoDb::CountAuthorLinksForPresets(const WeightedPresetIds& presets, std::map<long long, std::size_t>& counts,
                                         DbError& error)
{
    return CountWeightedLinks("PresetAuthors", "AuthorID", presets, counts, "CountAuthorLinksForPresets", error);
}

bool NelvoDb::SelectPresetsInBanks(const WeightedPresetIds& presets, std::set<long long>& inBanks, DbError& error)
{
    inBanks.clear();
    if (!inAscendingOrder(*this, presets, "SelectPresetsInBanks", error))
        return false;
    // The links come by preset: each new one goes at the end.
    return readWeightedLinks(*this, "BankPresets", "BankID", presets, "SelectPresetsInBanks", error,
                             [&](long long presetId, long long, std::size_t)
                             { inBanks.emplace_hint(inBanks.end(), presetId); });
}

bool NelvoDb::SelectSharedComment(const WeightedPresetIds& presets, std::optional<std::string>& comment,
                                  DbError& error)
{
    comment.reset();
    if (!inAscendingOrder(*this, presets, "SelectSharedComment", error))
        return false;
    if (presets.empty())
        return endDbFunction(SQLITE_OK, error);
    // The comments come from their index where the file has it: a comment is stored after the
    // preset's data, which the rows would be read through.
    if (listIndexes == ListIndexes::Unknown)
        AddListIndexes();
    const std::string from = listIndexes == ListIndexes::Present ? "Presets INDEXED BY PresetsCommentList" : "Presets";
    std::optional<std::string> first;
    bool differ = false;
    std::size_t found = 0;
    if (!readWeightedRows(*this, from, "ID", "Comment", presets, "SelectSharedComment", error,
                          [&](sqlite3_stmt* row, std::size_t)
                          {
                              ++found;
                              // A missing comment reads as the empty text.
                              const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
                              const std::string_view value =
                                  text == nullptr ? std::string_view()
                                                  : std::string_view(text, static_cast<std::size_t>(
                                                                               sqlite3_column_bytes(row, 1)));
                              if (!first.has_value())
                                  first = std::string(value);
                              else if (value != *first)
                                  differ = true;
                              // Two comments that differ answer the question.
                              return !differ;
                          }))
        return false;
    // An ID that names no preset counts as a preset without a comment.
    if (differ || (found < presets.size() && first.has_value() && !first->empty()))
        return true;
    comment = first.value_or(std::string());
    return true;
}

} // namespace Nelvo
