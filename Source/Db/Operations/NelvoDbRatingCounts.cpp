// The number of presets per rating.

#include "NelvoDb.h"

#include "DbStatementTools.h"

#include <sqlite3.h>

namespace Nelvo
{

bool NelvoDb::SelectPresetCountForRatings(std::vector<CDbPresetCountForRating>& counts, DbError& error)
{
    counts.clear();
    const auto statement =
        GetStatement(Slots[SlotSelectPresetCountForRatings],
                     "SELECT Rating, COUNT(*) AS PresetsCount FROM Presets GROUP BY Rating",
                     "SelectPresetCountForRatings", SlotSelectPresetCountForRatings, error);
    if (statement == nullptr)
        return false;
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
    {
        CDbPresetCountForRating row(sqlite3_column_int64(statement, 0) & 0xff);
        row.Count = sqlite3_column_int64(statement, 1);
        counts.push_back(row);
    }
    return endDbFunction(result, error, nullptr, SQLITE_DONE);
}

} // namespace Nelvo
