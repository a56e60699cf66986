#pragma once

#include "DbParameter.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

// Helpers that build the variable parts of statements. Values never go into the text: each one
// is pushed as a parameter and the text gets its "?n".

// Appends "," when parameters is not empty, then pushes value and appends column "=?" n (n the
// new number of parameters).
void AppendSetColumn(std::string_view column, const DbParameter& value, std::vector<DbParameter>& parameters,
                     std::string& sql);

// Appends " column =?n", " column IS NULL", " column IN(...)" or
// " (column IS NULL OR column IN(...))" for the IDs; with zeroIsNull the ID 0 stands for NULL.
// False, and nothing appended, for an empty set.
bool AppendIdCondition(std::string_view column, const std::set<long long>& ids,
                       std::vector<DbParameter>& parameters, std::string& sql, bool zeroIsNull);

// Appends "?n" for each ID in ascending order, separated by ",", pushing each as a 64-bit
// parameter; with zeroIsNull the ID 0 is skipped. False for an empty set.
bool AppendIdParameters(const std::set<long long>& ids, std::vector<DbParameter>& parameters,
                        std::string& sql, bool zeroIsNull);
