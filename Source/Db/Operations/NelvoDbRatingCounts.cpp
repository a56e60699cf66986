// The number of presets per rating.

#include "NelvoDb.h"

#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

// counts is emptied first; the query has no ORDER BY, so its rows, one per distinct Rating, come
// in no order the SQL fixes.
bool NelvoDb::SelectPresetCountForRatings(std::vector<CDbPresetCountForRating>& counts, DbError& error)
{
    counts.clear();
    const auto statement =
        GetStatement(Slots[SlotSelectPresetCountForRatings],
                     "SELECT Rating, COUNT(*) AS PresetsCount FROM Presets GROUP BY Rating",
                     "SelectPresetCountForRatings", SlotSelectPresetCountForRatings, error);
    if (statement == nullptr)
        return false;
    return DbStatementTools::ReadRows(*this, statement, {}, error,
                                      [&](sqlite3_stmt* row)
                                      {
                                          // Only the low 8 bits of Rating reach the constructor,
                                          // so a stored 300 would read as 44 (300 & 0xff).
                                          CDbPresetCountForRating count(sqlite3_column_int64(row, 0) & 0xff);
                                          count.Count = sqlite3_column_int64(row, 1);
                                          counts.push_back(count);
                                      });
}

} // namespace Nelvo
