/*
 * Builds the fixed tag groups and their tag tables as constants during static initialization, then
 * answers lookups by ID. Each tag keeps a pointer to its group's entry inside BuiltInTagGroups;
 * that map is never changed after construction, so those pointers stay valid for the life of the
 * process. Group IDs are -1 to -3, and tag IDs run -101 to -116, -201 to -204 and -301 to -316.
 * The three tag tables therefore never share an ID, and a lookup can stop at the first table that
 * has it.
 */
#include "BuiltInTags.h"

#include <initializer_list>

namespace Nelvo
{
namespace
{

// A plain literal row, so the tag lists below can be written as brace lists; the name becomes a
// std::string only when makeTagTable copies it into a BuiltInTag.
struct TagRow
{
    long long ID;
    const char* Name;
    std::uint32_t Color;
};

// Keys each tag by its own ID and gives every row the same group pointer. emplace keeps the first
// row of a repeated ID and drops later ones, so a duplicate ID in a list below would leave only
// its first row.
BuiltInTagTable makeTagTable(const BuiltInTagGroup* group, std::initializer_list<TagRow> rows)
{
    BuiltInTagTable table;
    for (const auto& row : rows)
        table.emplace(row.ID, BuiltInTag{row.ID, row.Name, row.Color, group});
    return table;
}

// Returns the address of the value stored in the map, not a copy, so callers may keep it; any ID
// outside -1 to -3 yields nullptr.
const BuiltInTagGroup* groupEntry(long long id)
{
    const auto it = BuiltInTagGroups.find(id);
    return it != BuiltInTagGroups.end() ? &it->second : nullptr;
}

} // namespace

// The definitions below run in the order they stand: groups, group pointers, then the tags that
// point at their groups.
const BuiltInTagGroupTable BuiltInTagGroups{
    {-1, {-1, "Category", 0xffff0000u}},
    {-2, {-2, "Expression", 0xff00ff00u}},
    {-3, {-3, "Genre", 0xff0000ffu}},
};

// Each call needs BuiltInTagGroups already built; an ID missing from it would leave every tag of
// that group with a null Group.
const BuiltInTagGroup* const CategoryTagGroup = groupEntry(-1);
const BuiltInTagGroup* const ExpressionTagGroup = groupEntry(-2);
const BuiltInTagGroup* const GenreTagGroup = groupEntry(-3);

// The rows need not be sorted: the map orders them itself, so -101 "Keys" comes first whatever
// order the rows stand in.
const BuiltInTagTable BuiltInCategoryTags = makeTagTable(CategoryTagGroup, {
                                                                               {-101, "Keys", 0xffff99ffu},
                                                                               {-102, "Bass", 0xff66ffffu},
                                                                               {-103, "Pads", 0xffdda0ddu},
                                                                               {-104, "Fx", 0xff99ff99u},
                                                                               {-105, "Organ", 0xffff8080u},
                                                                               {-106, "Brass", 0xffddd5a1u},
                                                                               {-107, "Drums", 0xffb3ccccu},
                                                                               {-108, "Piano", 0xff99ccffu},
                                                                               {-109, "Strings", 0xffee82eeu},
                                                                               {-110, "Wind", 0xffccccffu},
                                                                               {-111, "Guitar", 0xffffc966u},
                                                                               {-112, "Wood", 0xffe0b385u},
                                                                               {-113, "Arp", 0xffffb3e6u},
                                                                               {-114, "Synth", 0xffafeeeeu},
                                                                               {-115, "Voice", 0xffffff99u},
                                                                               {-116, "Perc", 0xffc2c2a3u},
                                                                           });

// "Velocity" -204 is a tag here, but AutoTagType never assigns it, since ExpressionTypeTagRules
// has no entry for it.
const BuiltInTagTable BuiltInExpressionTags =
    makeTagTable(ExpressionTagGroup, {
                                         {-201, "Aftertouch", 0xffff99ffu},
                                         {-202, "ModWheel", 0xff66ffffu},
                                         {-203, "PitchBend", 0xffdda0ddu},
                                         {-204, "Velocity", 0xffc2c2a3u},
                                     });

const BuiltInTagTable BuiltInGenreTags = makeTagTable(GenreTagGroup, {
                                                                         {-301, "Pop", 0xffff99ffu},
                                                                         {-302, "Rock", 0xff66ffffu},
                                                                         {-303, "Country", 0xff99ff99u},
                                                                         {-304, "Folk", 0xffdda0ddu},
                                                                         {-305, "R&B", 0xffff8080u},
                                                                         {-306, "Hip-Hop", 0xffddd5a1u},
                                                                         {-307, "Reggae", 0xffffc966u},
                                                                         {-308, "EDM", 0xff99ccffu},
                                                                         {-309, "Techno", 0xffee82eeu},
                                                                         {-310, "House", 0xffccccffu},
                                                                         {-311, "Metal", 0xffb3ccccu},
                                                                         {-312, "Latin", 0xffe0b385u},
                                                                         {-313, "Ambient", 0xffffb3e6u},
                                                                         {-314, "Jazz", 0xffafeeeeu},
                                                                         {-315, "World", 0xffffff99u},
                                                                         {-316, "Classical", 0xffc2c2a3u},
                                                                     });

const BuiltInTagGroup* FindBuiltInTagGroup(long long id)
{
    return groupEntry(id);
}

const BuiltInTag* FindBuiltInTag(long long id)
{
    // Tries Category, then Expression, then Genre. For example, -305 misses the first two and
    // returns the Genre entry "R&B", while -4 or -117 misses all three and yields nullptr.
    for (const auto* table : {&BuiltInCategoryTags, &BuiltInExpressionTags, &BuiltInGenreTags})
    {
        const auto it = table->find(id);
        if (it != table->end())
            return &it->second;
    }
    return nullptr;
}

} // namespace Nelvo
