/*
 * Checks the SQL text, cache slot, bound parameters and refusals that SelectPresetsQuery builds
 * from one set of filter choices, without opening a database. Each table row pairs a choice of
 * tags, banks, authors, pattern, ratings and excluded groups with the exact statement, its slot
 * and the integers bound in order. The pattern, when given, is bound last as text. Further tests
 * pin down the slot numbering, check that two calls mapping to one slot build one text, and check
 * the order in which unsupported combinations are refused.
 */
#include "SelectPresetsQuery.h"

#include "DbStatementSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Nelvo::SelectPresetsQuery;
using Ids = std::set<long long>;

namespace
{
// One filter choice with the statement, slot and integer parameters it must yield. An ID of 0 in
// banks or authors stands for "none"; the expected SQL turns it into an IS NULL test that binds
// nothing.
struct QueryCase
{
    const char* name;
    Ids tags;
    bool tagsAnded;
    Ids banks;
    Ids authors;
    bool ownersAnded;
    std::string pattern;
    Ids ratings;
    Ids excluded;
    std::string sql;
    unsigned slot;
    std::vector<long long> integerParameters; // in order; the pattern is checked separately
};

// The expected texts show the rules. One bank alone also selects BankId and Position and orders by
// them. Anded tags group by ID and keep rows whose Count(DISTINCT TagID) equals the number of
// tags. An excluded group is bound once as ?1 and used twice. Shapes with no cached slot report
// SlotNone.
const QueryCase queryCases[] = {
    {"nothing chosen",
     {},
     false,
     {},
     {},
     false,
     "",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets ORDER BY Name COLLATE NOCASE",
     19,
     {}},
    {"one bank",
     {},
     false,
     {5},
     {},
     false,
     "",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating,BankId,Position FROM V_Presets WHERE BankID =?1 ORDER BY "
     "BankID,Position",
     23,
     {5}},
    {"no bank alone",
     {},
     false,
     {0},
     {},
     false,
     "",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE BankID IS NULL ORDER BY Name COLLATE NOCASE",
     27,
     {}},
    {"one tag and a pattern",
     {7},
     false,
     {},
     {},
     false,
     "%a%",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE TagID =?1 AND Name LIKE ?2 ESCAPE '\\' ORDER BY "
     "Name "
     "COLLATE NOCASE",
     40,
     {7}},
    {"one excluded group",
     {},
     false,
     {},
     {},
     false,
     "",
     {},
     {-2},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE ((TagGroupID IS NULL OR TagGroupID NOT IN(?1)) AND "
     "ID "
     "NOT IN (SELECT ID FROM V_Presets WHERE TagGroupID IN(?1))) ORDER BY Name COLLATE NOCASE",
     59,
     {-2}},
    {"two tags anded",
     {3, 4},
     true,
     {},
     {},
     false,
     "",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE TagID IN(?1,?2) GROUP BY ID,BankID,AuthorID HAVING "
     "Count(DISTINCT TagID)=2 ORDER BY Name COLLATE NOCASE",
     SlotNone,
     {3, 4}},
    {"no bank or bank 5",
     {},
     false,
     {0, 5},
     {},
     false,
     "",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating,BankId,Position FROM V_Presets WHERE (BankID IS NULL OR BankID =?1) "
     "ORDER BY "
     "BankID NULLS LAST,Position,Name COLLATE NOCASE",
     SlotNone,
     {5}},
    {"no author and author 3 anded",
     {},
     false,
     {},
     {0, 3},
     true,
     "",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE (AuthorID IS NULL AND AuthorID =?1) GROUP BY "
     "ID,TagID,BankID HAVING Count(DISTINCT AuthorID)=2 ORDER BY AuthorID NULLS LAST,Name COLLATE NOCASE",
     SlotNone,
     {3}},
    {"two banks anded",
     {},
     false,
     {1, 2},
     {},
     true,
     "",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating,BankId,Position FROM V_Presets WHERE BankID IN(?1,?2) GROUP BY "
     "ID,TagID,AuthorID HAVING Count(DISTINCT BankID)=2 ORDER BY BankID,Position",
     SlotNone,
     {1, 2}},
    {"one author",
     {},
     false,
     {},
     {4},
     false,
     "",
     {},
     {},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE AuthorID =?1 ORDER BY AuthorID,Name COLLATE NOCASE",
     31,
     {4}},
    {"excluded group with a tag, ored",
     {9},
     false,
     {},
     {},
     false,
     "",
     {},
     {-1},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE (((TagGroupID IS NULL OR TagGroupID NOT IN(?1)) "
     "AND ID "
     "NOT IN (SELECT ID FROM V_Presets WHERE TagGroupID IN(?1))) OR TagID =?2) ORDER BY Name COLLATE NOCASE",
     SlotNone,
     {-1, 9}},
    {"excluded group with tags, anded",
     {8, 9},
     true,
     {},
     {},
     false,
     "",
     {},
     {-1},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE (((TagGroupID IS NULL OR TagGroupID NOT IN(?1)) "
     "AND ID "
     "NOT IN (SELECT ID FROM V_Presets WHERE TagGroupID IN(?1))) AND TagID IN(?2,?3)) GROUP BY "
     "ID,BankID,AuthorID "
     "HAVING Count(DISTINCT TagID)=2 ORDER BY Name COLLATE NOCASE",
     SlotNone,
     {-1, 8, 9}},
    {"every part, one each",
     {6},
     false,
     {2},
     {},
     false,
     "x%",
     {3},
     {},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE TagID =?1 AND BankID =?2 AND Rating =?3 AND Name "
     "LIKE "
     "?4 ESCAPE '\\' ORDER BY Name COLLATE NOCASE",
     46,
     {6, 2, 3}},
    {"two ratings",
     {},
     false,
     {},
     {},
     false,
     "",
     {0, 5},
     {},
     "SELECT DISTINCT ID,Name,Rating FROM V_Presets WHERE Rating IN(?1,?2) ORDER BY Name COLLATE NOCASE",
     SlotNone,
     {0, 5}},
};

// The cached shapes: the owner part and the tag part choose the base; a pattern adds 1, one
// rating 2.
struct SlotCase
{
    Ids tags;
    Ids banks;
    Ids authors;
    // Only whether a pattern is given matters to the slot; a true entry passes "%x%".
    bool pattern;
    Ids ratings;
    Ids excluded;
    unsigned slot;
};

// The tag part gives 19 with no tag, 39 with one tag and 59 with one excluded group. The owner
// part adds 0 for none, 4 for one bank, 8 for no bank, 12 for one author and 16 for no author; a
// pattern adds 1 and one rating adds 2. So one tag with no author, a pattern and one rating gives
// 39 + 16 + 1 + 2 = 58.
const SlotCase slotCases[] = {
    {{}, {}, {}, true, {}, {}, 20},
    {{}, {}, {}, false, {2}, {}, 21},
    {{}, {}, {}, true, {2}, {}, 22},
    {{}, {4}, {}, true, {1}, {}, 26},
    {{}, {0}, {}, false, {1}, {}, 29},
    {{}, {}, {4}, false, {}, {}, 31},
    {{}, {}, {0}, true, {}, {}, 36},
    {{1}, {}, {}, false, {}, {}, 39},
    {{1}, {}, {0}, true, {5}, {}, 58},
    {{}, {}, {}, false, {}, {-3}, 59},
    {{}, {3}, {}, false, {}, {-3}, 63},
    {{}, {0}, {}, false, {}, {-3}, 67},
    {{}, {}, {0}, true, {4}, {-3}, 78},
    {{1}, {}, {}, false, {}, {-3}, SlotNone},
    {{}, {}, {2, 3}, false, {}, {}, SlotNone},
};
} // namespace

// Each row must build without refusal and match SQL and slot exactly. Its parameters must be the
// row's integers in order, plus one text parameter exactly when the pattern is non-empty.
TEST(SelectPresetsQuery, BuildsTheStatementOfEachShape)
{
    for (const QueryCase& c : queryCases)
    {
        SCOPED_TRACE(c.name);
        const SelectPresetsQuery query(c.tags, c.tagsAnded, c.banks, c.authors, c.ownersAnded, c.pattern,
                                       c.ratings, c.excluded);
        ASSERT_EQ(query.GetRefusal(), SelectPresetsQuery::Refusal::None);
        EXPECT_EQ(query.GetSql(), c.sql);
        EXPECT_EQ(query.GetSlot(), c.slot);
        const auto& parameters = query.GetParameters();
        // Checked as ASSERT first so the indexed reads below stay in range. For "every part, one
        // each" that is integers {6, 2, 3} plus "x%", four parameters with the text at index 3.
        ASSERT_EQ(parameters.size(), c.integerParameters.size() + (c.pattern.empty() ? 0 : 1));
        for (std::size_t i = 0; i < c.integerParameters.size(); ++i)
        {
            EXPECT_EQ(parameters[i].Kind, DbParameterKind::Int64);
            EXPECT_EQ(parameters[i].Integer, c.integerParameters[i]);
        }
        if (!c.pattern.empty())
        {
            EXPECT_EQ(parameters.back().Kind, DbParameterKind::Text);
            EXPECT_EQ(parameters.back().Text, c.pattern);
        }
    }
}

// Both and-flags stay false, so only tags, owners, pattern, ratings and excluded groups choose the
// slot; the built SQL is printed on a mismatch.
TEST(SelectPresetsQuery, ChoosesOneSlotPerCachedShape)
{
    for (const SlotCase& c : slotCases)
    {
        const SelectPresetsQuery query(c.tags, false, c.banks, c.authors, false, c.pattern ? "%x%" : "",
                                       c.ratings, c.excluded);
        EXPECT_EQ(query.GetSlot(), c.slot) << query.GetSql();
    }
}

TEST(SelectPresetsQuery, ShapesOfOneSlotShareOneText)
{
    // A slot keeps the statement of its first text, so every call that maps to it must build the
    // same text: only the bound values differ.
    const SelectPresetsQuery a({5}, false, {}, {7}, false, "%a%", {1}, {});
    // b ands its single tag while a ors it; the texts must still be equal, so anding one tag adds
    // no grouping. Only the bound tag, author, rating and pattern differ.
    const SelectPresetsQuery b({9}, true, {}, {8}, false, "b%", {4}, {});
    EXPECT_EQ(a.GetSlot(), b.GetSlot());
    EXPECT_EQ(a.GetSql(), b.GetSql());
}

// The first row breaks all three rules yet reports BanksAndAuthors. Without the authors it reports
// BothAnded, and without the owner anding SeveralExcludedGroups. So the checks run in that order.
TEST(SelectPresetsQuery, RefusesUnsupportedCombinationsInOrder)
{
    struct RefusalCase
    {
        Ids banks, authors;
        bool tagsAnded, ownersAnded;
        Ids excluded;
        SelectPresetsQuery::Refusal refusal;
    };
    const RefusalCase cases[] = {
        {{1}, {2}, true, true, {-1, -2}, SelectPresetsQuery::Refusal::BanksAndAuthors},
        {{1}, {}, true, true, {-1, -2}, SelectPresetsQuery::Refusal::BothAnded},
        {{}, {}, true, false, {-1, -2}, SelectPresetsQuery::Refusal::SeveralExcludedGroups},
    };
    for (const RefusalCase& c : cases)
    {
        const SelectPresetsQuery query({}, c.tagsAnded, c.banks, c.authors, c.ownersAnded, "", {},
                                       c.excluded);
        EXPECT_EQ(query.GetRefusal(), c.refusal);
        // A refused query builds no SQL, and each refusal text carries the shared phrase below.
        EXPECT_TRUE(query.GetSql().empty());
        EXPECT_NE(std::string(SelectPresetsQuery::GetRefusalText(c.refusal))
                      .find("'SelectPresets' called wrongly!"),
                  std::string::npos);
    }
}
