#pragma once

#include "DbParameter.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Helpers that build the variable parts of statements. Values never go into the text: each one
// is pushed as a parameter and the text gets its "?n".

// Sets of more IDs than this go into a statement as one parameter, a JSON array read with
// json_each, instead of one parameter per ID: SQLite takes at most 32,766 parameters in one
// statement, and a selection of every preset can hold far more IDs.
constexpr std::size_t maxIdParameters = 500;

// Appends "," when parameters is not empty, then pushes value and appends column "=?" n (n the
// new number of parameters).
void AppendSetColumn(std::string_view column, const DbParameter& value, std::vector<DbParameter>& parameters,
                     std::string& sql);

// Appends " column =?n", " column IS NULL", " column IN(...)" or
// " (column IS NULL OR column=?n)" / " (column IS NULL OR column IN(...))" for the IDs; with
// zeroIsNull the ID 0 stands for NULL. The list is that of AppendIdList. False, and nothing
// appended, for an empty set.
bool AppendIdCondition(std::string_view column, const std::set<long long>& ids,
                       std::vector<DbParameter>& parameters, std::string& sql, bool zeroIsNull);

// Appends "?n" for each ID in ascending order, separated by ",", pushing each as a 64-bit
// parameter; with zeroIsNull the ID 0 is skipped. False for an empty set.
bool AppendIdParameters(const std::set<long long>& ids, std::vector<DbParameter>& parameters,
                        std::string& sql, bool zeroIsNull);

// The IDs as a JSON array ("[1,2,3]"), ascending; with skipZero without the ID 0.
std::string IdsAsJsonArray(const std::set<long long>& ids, bool skipZero = false);

// Appends "=?n" for one ID, " IN(?n,...)" for up to maxIdParameters IDs and
// " IN(SELECT value FROM json_each(?n))" for more, the IDs then bound as one JSON array; with
// skipZero the ID 0 is left out. Nothing is appended for a set without IDs to list.
void AppendIdList(const std::set<long long>& ids, std::vector<DbParameter>& parameters, std::string& sql,
                  bool skipZero = false);

// Appends " NOT" and the list of AppendIdList, one ID too in brackets (" NOT IN(?n)": "NOT=?n"
// is no SQL). Nothing for an empty set.
void AppendNotInIdList(const std::set<long long>& ids, std::vector<DbParameter>& parameters, std::string& sql);
