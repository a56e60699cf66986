// The statement that SelectPresets sends against the reference text over the view V_Presets: the
// same presets in the same order, for a table of filters on the small library and for a seeded
// sweep of random filters over a generated library.

#include "PresetsDbFixture.h"
#include "SelectPresetsQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <tuple>

using Ids = std::set<long long>;

namespace
{
struct Filter
{
    Ids tags;
    bool tagsAnded = false;
    Ids banks;
    Ids authors;
    bool ownersAnded = false;
    std::string pattern;
    Ids ratings;
    Ids excluded;
};

std::string Describe(const Filter& f)
{
    std::ostringstream text;
    const auto list = [&](const char* name, const Ids& ids)
    {
        text << name << "{";
        for (const long long id : ids)
            text << id << " ";
        text << "} ";
    };
    list("tags", f.tags);
    text << (f.tagsAnded ? "anded " : "");
    list("banks", f.banks);
    list("authors", f.authors);
    text << (f.ownersAnded ? "anded " : "") << "pattern '" << f.pattern << "' ";
    list("ratings", f.ratings);
    list("excluded", f.excluded);
    return text.str();
}

struct Row
{
    long long id;
    std::string name;
    int rating;
    bool operator==(const Row&) const = default;
    bool operator<(const Row& other) const
    {
        return std::tie(id, name, rating) < std::tie(other.id, other.name, other.rating);
    }
};

// SQLite's NOCASE: ASCII letters only.
std::string NoCase(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The reference text leaves the order open where a preset that stands once in the list is
// ordered by a column it has several values of (several chosen authors; positions of chosen
// banks once other filters collapse the rows; anded banks, grouped): there the rows are compared
// as sets, and their order against every key a preset may have. Everywhere else rows with equal
// sort keys may come in any order.
bool OrderOpen(const Filter& f)
{
    const bool byBanks = !f.banks.empty();
    const Ids& owners = byBanks ? f.banks : f.authors;
    Ids ids = owners;
    const bool withNoOwner = ids.erase(0) > 0;
    const bool ownersOnly =
        !ids.empty() && f.tags.empty() && f.ratings.empty() && f.excluded.empty() && f.pattern.empty();
    if (!byBanks)
        return ids.size() >= 2 && (ownersOnly || withNoOwner);
    return (withNoOwner && !ids.empty() && !ownersOnly)
           || (ownersOnly && f.ownersAnded && owners.size() >= 2);
}

// A sort key of the reference text: no owner (last), owner, position, name without case.
using SortKey = std::tuple<int, long long, long long, std::string>;

// Every sort key that the reference text may give a preset where its order is open: one for each
// place the preset has among the chosen owners, or the "no owner" key for a preset without any.
// The anded banks of the owners-only case are ordered by bank and position alone.
std::vector<SortKey> OpenKeys(Nelvo::NelvoDb& db, const Filter& f, const Row& row)
{
    const bool byBanks = !f.banks.empty();
    const Ids& owners = byBanks ? f.banks : f.authors;
    const bool ownersOnly = f.tags.empty() && f.ratings.empty() && f.excluded.empty() && f.pattern.empty();
    const std::string name = byBanks && ownersOnly && f.ownersAnded ? std::string() : NoCase(row.name);
    const std::string sql = byBanks ? "SELECT BankID,Position FROM BankPresets WHERE PresetID=?1"
                                    : "SELECT AuthorID,0 FROM PresetAuthors WHERE PresetID=?1";
    sqlite3_stmt* statement = nullptr;
    std::vector<SortKey> keys;
    if (sqlite3_prepare_v2(db.Handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return keys;
    sqlite3_bind_int64(statement, 1, row.id);
    bool linked = false;
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        linked = true;
        const long long owner = sqlite3_column_int64(statement, 0);
        if (owner != 0 && owners.count(owner) > 0)
            keys.emplace_back(0, owner, sqlite3_column_int64(statement, 1), name);
    }
    sqlite3_finalize(statement);
    if (!linked && owners.count(0) > 0)
        keys.emplace_back(1, 0, 0, name);
    return keys;
}

// Where the reference leaves a preset's place open, ours must still be in the order the
// reference defines: each row sorted by one of the keys it may have, never before a row that
// must come first (the presets of no owner last, the owners in order).
void ExpectInAnOrderTheReferenceAllows(Nelvo::NelvoDb& db, const Filter& f, const std::vector<Row>& ours)
{
    std::optional<SortKey> bound;
    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        std::optional<SortKey> smallest;
        for (const SortKey& key : OpenKeys(db, f, ours[i]))
            if ((!bound || !(key < *bound)) && (!smallest || key < *smallest))
                smallest = key;
        ASSERT_TRUE(smallest.has_value()) << "row " << i << " (preset " << ours[i].id << ") is out of order";
        bound = smallest;
    }
}

void ExpectSameAsReference(Nelvo::NelvoDb& db, const Filter& f)
{
    SCOPED_TRACE(Describe(f));
    const Nelvo::SelectPresetsQuery reference(f.tags, f.tagsAnded, f.banks, f.authors, f.ownersAnded,
                                              f.pattern, f.ratings, f.excluded);
    ASSERT_EQ(reference.GetRefusal(), Nelvo::SelectPresetsQuery::Refusal::None);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle, reference.GetSql().c_str(), -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.Handle);
    ASSERT_EQ(BindParameters(statement, reference.GetParameters()), SQLITE_OK);
    // Each reference row with its sort key: bank and position where the text selects them, then
    // the name without case.
    std::vector<std::pair<Row, std::string>> expected;
    const bool withPlace = sqlite3_column_count(statement) == 5;
    while (sqlite3_step(statement) == SQLITE_ROW)
    {
        Row row{sqlite3_column_int64(statement, 0),
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                sqlite3_column_int(statement, 2)};
        std::string key;
        if (withPlace)
        {
            const bool noBank = sqlite3_column_type(statement, 3) == SQLITE_NULL;
            char place[64];
            std::snprintf(place, sizeof place, "%d%020lld%020lld|", noBank ? 1 : 0,
                          noBank ? 0LL : static_cast<long long>(sqlite3_column_int64(statement, 3)),
                          noBank ? 0LL : static_cast<long long>(sqlite3_column_int64(statement, 4)));
            key = place;
        }
        expected.emplace_back(row, key + NoCase(row.name));
    }
    sqlite3_finalize(statement);

    std::vector<Nelvo::CDbPreset> presets;
    std::optional<std::size_t> current;
    DbError error;
    ASSERT_TRUE(db.SelectPresets(presets, f.tags, f.tagsAnded, f.banks, f.authors, f.ownersAnded, current,
                                 error, 0, f.pattern, f.ratings, f.excluded))
        << error.ToString();
    std::vector<Row> ours;
    for (const auto& preset : presets)
        ours.push_back({preset.ID, preset.Name, preset.Rating});
    ASSERT_EQ(ours.size(), expected.size());

    if (OrderOpen(f))
    {
        std::vector<Row> theirs;
        for (const auto& [row, key] : expected)
            theirs.push_back(row);
        ExpectInAnOrderTheReferenceAllows(db, f, ours);
        std::sort(theirs.begin(), theirs.end());
        std::sort(ours.begin(), ours.end());
        EXPECT_EQ(ours, theirs);
        return;
    }
    for (std::size_t begin = 0; begin < expected.size();)
    {
        std::size_t end = begin + 1;
        while (end < expected.size() && expected[end].second == expected[begin].second)
            ++end;
        std::vector<Row> theirs,
            mine(ours.begin() + static_cast<long>(begin), ours.begin() + static_cast<long>(end));
        for (std::size_t i = begin; i < end; ++i)
            theirs.push_back(expected[i].first);
        std::sort(theirs.begin(), theirs.end());
        std::sort(mine.begin(), mine.end());
        ASSERT_EQ(mine, theirs) << "rows " << begin << " to " << end - 1;
        begin = end;
    }
}
} // namespace

TEST_F(PresetsDbTest, SelectPresetsMatchesTheReferenceOnTheSmallLibrary)
{
    BuildLibrary();
    const Ids one{bankOne}, two{bankTwo}, both{bankOne, bankTwo};
    const Filter filters[] = {
        {},
        {{bass}},
        {{bass, dark}},
        {{bass, dark}, true},
        {{}, false, {}, {}, false, "", {}, {category}},
        {{dark}, false, {}, {}, false, "", {}, {category}},
        {{dark}, true, {}, {}, false, "", {}, {category}},
        {{dark, bright}, true, {}, {}, false, "", {}, {category}},
        {{}, false, one},
        {{}, false, both},
        {{}, false, both, {}, true},
        {{}, false, {0}},
        {{}, false, {0, bankTwo}},
        {{}, false, {0, bankOne, bankTwo}},
        {{}, false, {0, bankTwo}, {}, true},
        {{pad}, false, {0, bankTwo}},
        {{bass}, false, one},
        {{bass, pad}, true, both},
        {{}, false, {}, {alice}},
        {{}, false, {}, {alice, bob}},
        {{}, false, {}, {alice, bob}, true},
        {{}, false, {}, {0}},
        {{}, false, {}, {0, bob}},
        {{dark}, false, {}, {0, bob}},
        {{}, false, {}, {}, false, "%E%"},
        {{}, false, {}, {}, false, "%100\\%%"},
        {{}, false, {}, {}, false, "%under\\_score%"},
        {{}, false, {}, {}, false, "", {5}},
        {{}, false, {}, {}, false, "", {0, 5}},
        {{bass}, false, {}, {}, false, "%eta%", {1, 2}},
        {{pad}, false, two, {}, false, "", {5}},
        {{bass, dark}, true, {}, {bob}, false, "%a"},
        {{}, false, {0}, {}, false, "%a%", {0, 1, 2}, {mood}},
    };
    for (const Filter& filter : filters)
        ExpectSameAsReference(*db, filter);
}

// A few thousand presets with equal names, presets that lie twice in one bank and in several
// banks, and presets without tags, authors or banks; a few hundred random filters.
TEST_F(PresetsDbTest, SelectPresetsMatchesTheReferenceOnARandomSweep)
{
    std::mt19937 random(1213);
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Exec("BEGIN");
    std::vector<long long> groups, tags, authors, banks;
    for (int g = 0; g < 3; ++g)
    {
        long long groupId = 0;
        ASSERT_TRUE(db->InsertTagGroup("Group " + std::to_string(g), error, false, std::nullopt, &groupId));
        groups.push_back(groupId);
        for (int t = 0; t < 6; ++t)
        {
            long long tagId = 0;
            ASSERT_TRUE(
                db->InsertTag("Tag " + std::to_string(t), groupId, error, false, std::nullopt, &tagId));
            tags.push_back(tagId);
        }
    }
    for (int a = 0; a < 6; ++a)
    {
        long long id = 0;
        ASSERT_TRUE(db->InsertAuthorIfMissing("Author " + std::to_string(a), &id, error));
        authors.push_back(id);
    }
    for (int b = 0; b < 8; ++b)
    {
        long long id = 0;
        ASSERT_TRUE(db->InsertBank("/banks/Bank " + std::to_string(b) + ".fxb", &id, error,
                                   db->CurrentUser.ID, 1700000000 + b, false, 0));
        banks.push_back(id);
    }
    const char* const words[] = {"alpha", "Beta", "gamma", "Delta", "pad", "PAD",
                                 "Pad 2", "lead", "Lead",  "50%",   "a_b"};
    const std::uint8_t data[] = {1, 2, 3};
    for (int i = 0; i < 3000; ++i)
    {
        const std::string name = std::string(words[below(std::size(words))])
                                 + (below(3) == 0 ? "" : " " + std::to_string(below(40)));
        long long presetId = 0;
        if (!db->InsertPreset(name, i, data, sizeof data, error, db->CurrentUser.ID, 1700000000, &presetId))
            continue;
        Exec("UPDATE Presets SET Rating=" + std::to_string(below(6))
             + " WHERE ID=" + std::to_string(presetId));
        for (int n = below(4); n > 0; --n)
            db->InsertBankPreset(banks[static_cast<std::size_t>(below(8))], 0, presetId, true, error);
        for (int n = below(3); n > 0; --n)
            db->InsertPresetAuthor(presetId, authors[static_cast<std::size_t>(below(6))], error);
        for (int n = below(5); n > 0; --n)
            db->InsertPresetTag(presetId, tags[static_cast<std::size_t>(below(18))], error);
    }
    Exec("COMMIT");

    const char* const patterns[] = {"%a%", "pad%", "%1%", "%\\%%", "%\\_%", "L%"};
    const auto pick = [&](const std::vector<long long>& from, int most, bool withZero)
    {
        Ids ids;
        for (int n = below(most + 1); n > 0; --n)
            ids.insert(withZero && below(4) == 0
                           ? 0
                           : from[static_cast<std::size_t>(below(static_cast<int>(from.size())))]);
        return ids;
    };
    for (int run = 0; run < 400; ++run)
    {
        Filter f;
        f.tags = pick(tags, below(4) == 0 ? 3 : 1, false);
        f.tagsAnded = below(2) == 0;
        const int owner = below(3);
        if (owner == 1)
            f.banks = pick(banks, 3, true);
        else if (owner == 2)
            f.authors = pick(authors, 3, true);
        f.ownersAnded = !f.tagsAnded && below(2) == 0;
        if (below(3) == 0)
            f.pattern = patterns[below(std::size(patterns))];
        if (below(3) == 0)
            for (int n = below(3); n >= 0; --n)
                f.ratings.insert(below(6));
        if (below(4) == 0)
            f.excluded.insert(groups[static_cast<std::size_t>(below(3))]);
        ExpectSameAsReference(*db, f);
        if (HasFatalFailure())
            return;
    }
}

// Filters of more tags, banks or authors than SQLite binds to one statement.
TEST_F(PresetsDbTest, SelectPresetsMatchesTheReferenceForSetsPastTheParameterLimit)
{
    constexpr int count = 40000;
    BuildLargeLibrary(count);
    Ids owners, tags;
    for (long long id = 1; id <= count; ++id)
    {
        owners.insert(id);
        tags.insert(largeTagBase + id);
    }
    Ids withNone = owners;
    withNone.insert(0);
    const Filter filters[] = {
        {tags},
        {tags, false, {}, {}, false, "", {2, 3}},
        {{}, false, owners},
        {{}, false, withNone},
        {{}, false, {}, owners},
        {{}, false, {}, withNone, false, "%1%"},
    };
    for (const Filter& filter : filters)
    {
        ExpectSameAsReference(*db, filter);
        if (HasFatalFailure())
            return;
    }
    // The whole library, in one list.
    std::vector<Nelvo::CDbPreset> presets;
    std::optional<std::size_t> current;
    ASSERT_TRUE(db->SelectPresets(presets, {}, false, withNone, {}, false, current, error, 0, "", {}, {}))
        << error.ToString();
    EXPECT_EQ(presets.size(), static_cast<std::size_t>(count + 3));
}

// A file without the list indexes that cannot take them now (another instance is writing) is
// listed with the reference text, the same rows; the next opening adds them.
TEST_F(PresetsDbTest, SelectPresetsWithoutTheListIndexes)
{
    BuildLibrary();
    Exec("DROP INDEX PresetsIdList");
    const std::string path = (folder / "Presets.NelvotrixPresets").string();
    DbError closeError;
    ASSERT_TRUE(db->Close(closeError)) << closeError.ToString();
    Nelvo::NelvoDb writer(path);
    ASSERT_TRUE(writer.Open("test@ABCD", {}, error)) << error.ToString();
    ASSERT_TRUE(writer.Execute("BEGIN IMMEDIATE", error)) << error.ToString();

    const auto listBass = [&]
    {
        std::vector<Nelvo::CDbPreset> presets;
        std::optional<std::size_t> current;
        EXPECT_TRUE(db->SelectPresets(presets, {bass}, false, {}, {}, false, current, error, 9, "", {}, {}))
            << error.ToString();
        std::vector<long long> ids;
        for (const auto& preset : presets)
            ids.push_back(preset.ID);
        EXPECT_EQ(current, std::optional<std::size_t>(2));
        return ids;
    };
    ASSERT_TRUE(db->Open("test@ABCD", {}, error)) << error.ToString();
    EXPECT_EQ(listBass(), (std::vector<long long>{1, 2, 9}));
    EXPECT_EQ(Scalar("SELECT Count(*) FROM sqlite_master WHERE name='PresetsIdList'"), 0);

    ASSERT_TRUE(writer.Execute("COMMIT", error)) << error.ToString();
    ASSERT_TRUE(writer.Close(error));
    ASSERT_TRUE(db->Close(closeError));
    ASSERT_TRUE(db->Open("test@ABCD", {}, error)) << error.ToString();
    EXPECT_EQ(listBass(), (std::vector<long long>{1, 2, 9}));
    EXPECT_EQ(Scalar("SELECT Count(*) FROM sqlite_master WHERE name='PresetsIdList'"), 1);
}
