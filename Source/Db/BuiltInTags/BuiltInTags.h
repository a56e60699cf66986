#pragma once

#include "BuiltInTag.h"
#include "BuiltInTagGroup.h"

#include <functional>
#include <map>

namespace Nelvo
{

// Tables keyed by ID and ordered from the ID closest to zero downward: the groups yield -1, -2, -3,
// each tag table its tags from -G01 on. The control bar inserts them in exactly this order.
using BuiltInTagGroupTable = std::map<long long, BuiltInTagGroup, std::greater<long long>>;
using BuiltInTagTable = std::map<long long, BuiltInTag, std::greater<long long>>;

// Built once, in this order, before any instance runs; never changed.
extern const BuiltInTagGroupTable BuiltInTagGroups;

extern const BuiltInTagGroup* const CategoryTagGroup;   // -1 "Category"
extern const BuiltInTagGroup* const ExpressionTagGroup; // -2 "Expression"
extern const BuiltInTagGroup* const GenreTagGroup;      // -3 "Genre"

extern const BuiltInTagTable BuiltInCategoryTags;
extern const BuiltInTagTable BuiltInExpressionTags;
extern const BuiltInTagTable BuiltInGenreTags;

// The entry with this ID in any of the four tables, or nullptr.
const BuiltInTagGroup* FindBuiltInTagGroup(long long id);
const BuiltInTag* FindBuiltInTag(long long id);

} // namespace Nelvo
