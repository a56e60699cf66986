/*
 * Builds the parameterised parts of SQL statements: each value is pushed onto the shared
 * parameters vector, and the text refers to it as "?n", where n is the vector's size just after
 * the push. Fragments must therefore be appended in the order their parameters are pushed.
 * AppendIdCondition picks the single-ID, NULL or list form and leaves the list to AppendIdList.
 * AppendIdList uses AppendIdParameters for short lists and one JSON array from IdsAsJsonArray for
 * long ones.
 */
#include "DbSqlFragments.h"

#include <iterator>

void AppendSetColumn(std::string_view column, const DbParameter& value, std::vector<DbParameter>& parameters,
                     std::string& sql)
{
    if (!parameters.empty())
        sql += ",";
    parameters.push_back(value);
    sql.append(column);
    // Example: with two parameters already pushed, column Name appends ",Name=?3".
    sql += "=?" + std::to_string(parameters.size());
}

bool AppendIdParameters(const std::set<long long>& ids, std::vector<DbParameter>& parameters,
                        std::string& sql, bool zeroIsNull)
{
    if (ids.empty())
        return false;
    bool first = true;
    for (long long id : ids)
    {
        if (zeroIsNull && id == 0)
            continue;
        if (!first)
            sql += ",";
        first = false;
        parameters.push_back(DbParameter::FromInt64(id));
        sql += "?" + std::to_string(parameters.size());
    }
    return true;
}

std::string IdsAsJsonArray(const std::set<long long>& ids, bool skipZero)
{
    std::string array = "[";
    for (const long long id : ids)
    {
        if (skipZero && id == 0)
            continue;
        // "[" alone has size 1, so a comma goes before every value after the first one written.
        if (array.size() > 1)
            array += ',';
        array += std::to_string(id);
    }
    array += ']';
    return array;
}

void AppendIdList(const std::set<long long>& ids, std::vector<DbParameter>& parameters, std::string& sql,
                  bool skipZero)
{
    const std::size_t count = ids.size() - (skipZero && ids.count(0) != 0 ? 1 : 0);
    if (count == 0)
        return;
    if (count == 1)
    {
        // With zero skipped and count 1, the set holds exactly two IDs, so the listed one is the
        // first unless the first is 0: {0,5} gives 5 and {-3,0} gives -3.
        const long long id = skipZero && *ids.begin() == 0 ? *std::next(ids.begin()) : *ids.begin();
        parameters.push_back(DbParameter::FromInt64(id));
        sql += "=?" + std::to_string(parameters.size());
        return;
    }
    if (count <= maxIdParameters)
    {
        sql += " IN(";
        AppendIdParameters(ids, parameters, sql, skipZero);
        sql += ")";
        return;
    }
    // Above maxIdParameters the set travels as one text parameter, which json_each turns back into
    // rows.
    parameters.push_back(DbParameter::FromOwnedText(IdsAsJsonArray(ids, skipZero)));
    sql += " IN(SELECT value FROM json_each(?" + std::to_string(parameters.size()) + "))";
}

void AppendNotInIdList(const std::set<long long>& ids, std::vector<DbParameter>& parameters, std::string& sql)
{
    if (ids.empty())
        return;
    sql += " NOT";
    if (ids.size() == 1)
    {
        parameters.push_back(DbParameter::FromInt64(*ids.begin()));
        sql += " IN(?" + std::to_string(parameters.size()) + ")";
    }
    else
        AppendIdList(ids, parameters, sql);
}

bool AppendIdCondition(std::string_view column, const std::set<long long>& ids,
                       std::vector<DbParameter>& parameters, std::string& sql, bool zeroIsNull)
{
    if (ids.empty())
        return false;
    // Example: {0} gives " col IS NULL"; {0,7} gives " (col IS NULL OR col=?n)", with the 0 left
    // out of the list.
    const bool zeroMeansNull = zeroIsNull && ids.count(0) != 0;
    if (ids.size() == 1)
    {
        sql += " ";
        sql.append(column);
        if (zeroMeansNull)
        {
            sql += " IS NULL";
        }
        else
        {
            parameters.push_back(DbParameter::FromInt64(*ids.begin()));
            sql += " =?" + std::to_string(parameters.size());
        }
        return true;
    }
    if (zeroMeansNull)
    {
        sql += " (";
        sql.append(column);
        sql += " IS NULL OR ";
        sql.append(column);
        AppendIdList(ids, parameters, sql, true);
        sql += ")";
        return true;
    }
    sql += " ";
    sql.append(column);
    AppendIdList(ids, parameters, sql, false);
    return true;
}
