// Builds a presets file of 100,000 presets (50 banks, 30 authors, 3 tag groups with 40 tags,
// 0-4 tags per preset, names from a word list) and times SelectPresets for typical filters
// against hand-written queries that return the same rows. Prints median and 95th percentile.
//
//   bench_select_presets [runs] [--indexes] [--cache-mb N] [--plan]
// --indexes adds indexes that the schema lacks, to show what they would buy; --cache-mb sets the
// page cache of the connection; --plan prints SQLite's query plan of each statement.

#include "NelvoDb.h"
#include "SelectPresetsQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using Nelvo::CDbPreset;
using Nelvo::NelvoDb;
using Ids = std::set<long long>;

namespace
{
const char* const words[] = {
    "Analog", "Bass", "Bell", "Bright", "Brass", "Choir", "Cloud", "Cold", "Cosmic", "Crystal", "Dark",
    "Deep", "Digital", "Dream", "Drift", "Drone", "Dust", "Echo", "Electric", "Ember", "Fat", "Flute",
    "Fog", "Frozen", "Fuzz", "Glass", "Glide", "Glow", "Gold", "Grain", "Growl", "Haze", "Heavy",
    "Hollow", "Horn", "Ice", "Iron", "Jet", "Keys", "Lead", "Light", "Liquid", "Lo-Fi", "Lush", "Metal",
    "Mist", "Modular", "Moon", "Neon", "Night", "Noise", "Ocean", "Organ", "Pad", "Phase", "Pluck",
    "Pulse", "Quartz", "Rain", "Reed", "Rise", "Rubber", "Saw", "Shadow", "Shimmer", "Silk", "Sine",
    "Snap", "Soft", "Solar", "Space", "Square", "Stab", "Steel", "Storm", "String", "Sub", "Sweep",
    "Sync", "Tape", "Tide", "Tone", "Touch", "Vapor", "Velvet", "Vintage", "Voice", "Warm", "Wave",
    "Whisper", "Wide", "Wind", "Wire", "Wobble", "Wood", "Zap"};

using Clock = std::chrono::steady_clock;

void check(bool ok, const DbError& error, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "%s failed: %s\n", what, error.ToString().c_str());
        std::exit(1);
    }
}

void exec(NelvoDb& db, const char* sql)
{
    DbError error;
    check(db.Execute(sql, error), error, sql);
}

struct Library
{
    std::vector<long long> tagIds;
    std::vector<long long> bankIds;
    std::vector<long long> authorIds;
};

Library build(NelvoDb& db)
{
    Library library;
    DbError error;
    std::mt19937_64 random(20261213);
    exec(db, "BEGIN");
    const struct { const char* name; bool builtIn; int tags; } groups[] = {
        {"Category", true, 16}, {"Expression", true, 12}, {"Mood", false, 12}};
    for (const auto& group : groups)
    {
        long long groupId = 0;
        check(db.InsertTagGroup(group.name, error, group.builtIn, std::nullopt, &groupId), error, "InsertTagGroup");
        for (int i = 0; i < group.tags; ++i)
        {
            long long tagId = 0;
            check(db.InsertTag(std::string(group.name) + " " + std::to_string(i), groupId, error, group.builtIn,
                               std::nullopt, &tagId),
                  error, "InsertTag");
            library.tagIds.push_back(tagId);
        }
    }
    for (int i = 0; i < 30; ++i)
    {
        long long id = 0;
        check(db.InsertAuthorIfMissing("Author " + std::to_string(i), &id, error), error, "InsertAuthorIfMissing");
        library.authorIds.push_back(id);
    }
    for (int i = 0; i < 50; ++i)
    {
        long long id = 0;
        check(db.InsertBank("/home/user/banks/Bank " + std::to_string(i) + ".fxb", &id, error, db.CurrentUser.ID,
                            1700000000 + i, false, library.authorIds[static_cast<std::size_t>(i) % 30]),
              error, "InsertBank");
        library.bankIds.push_back(id);
    }

    std::vector<long long> nextPosition(library.bankIds.size(), 0);
    std::uniform_int_distribution<std::size_t> word(0, std::size(words) - 1);
    std::vector<std::uint8_t> data(8 + 128 * 4);
    for (int i = 0; i < 100000; ++i)
    {
        std::string name = std::string(words[word(random)]) + " " + words[word(random)];
        if (random() % 3 == 0)
            name += " " + std::to_string(random() % 100);
        for (auto& byte : data)
            byte = static_cast<std::uint8_t>(random());
        long long presetId = 0;
        if (!db.InsertPreset(name, static_cast<long long>(random()), data.data(), static_cast<std::int32_t>(data.size()),
                             error, db.CurrentUser.ID, 1700000000 + i, &presetId))
            continue; // a name and hash that exist already
        const auto rating = static_cast<std::uint8_t>(random() % 6);
        if (rating != 0)
            check(db.UpdateUInt8Column("Presets", "Rating", rating, {presetId}, error, "ID"), error, "rating");
        // 90 % lie in one bank, 3 % in a second one as well.
        if (random() % 10 != 0)
        {
            const std::size_t bank = random() % library.bankIds.size();
            check(db.InsertBankPreset(library.bankIds[bank], nextPosition[bank]++, presetId, false, error), error,
                  "InsertBankPreset");
            if (random() % 33 == 0)
            {
                const std::size_t other = (bank + 1) % library.bankIds.size();
                check(db.InsertBankPreset(library.bankIds[other], nextPosition[other]++, presetId, false, error),
                      error, "InsertBankPreset");
            }
        }
        if (random() % 5 != 0)
            check(db.InsertPresetAuthor(presetId, library.authorIds[random() % library.authorIds.size()], error), error,
                  "InsertPresetAuthor");
        const int tagCount = static_cast<int>(random() % 5);
        std::vector<long long> tags;
        while (static_cast<int>(tags.size()) < tagCount)
        {
            const long long tag = library.tagIds[random() % library.tagIds.size()];
            if (std::find(tags.begin(), tags.end(), tag) == tags.end())
                tags.push_back(tag);
        }
        if (!tags.empty())
            check(db.InsertPresetTags({presetId, tags}, error), error, "InsertPresetTags");
    }
    exec(db, "COMMIT");
    return library;
}

// Runs a prepared hand-written query and reads its rows as SelectPresets does.
bool runHandWritten(NelvoDb& db, sqlite3_stmt* statement, std::vector<CDbPreset>& presets)
{
    presets.clear();
    sqlite3_reset(statement);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
    {
        CDbPreset preset(sqlite3_column_int64(statement, 0),
                         reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
        preset.Rating = static_cast<std::uint8_t>(sqlite3_column_int(statement, 2));
        presets.push_back(std::move(preset));
    }
    return result == SQLITE_DONE;
}

struct Figures
{
    double median;
    double p95;
};

Figures figures(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))]; };
    return {at(0.5), at(0.95)};
}

std::vector<long long> sortedIds(const std::vector<CDbPreset>& presets)
{
    std::vector<long long> ids;
    for (const auto& p : presets)
        ids.push_back(p.ID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void printPlan(NelvoDb& db, const char* name, const std::string& sql)
{
    std::printf("-- %s: %s\n", name, sql.c_str());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.Handle, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(statement) == SQLITE_ROW)
        std::printf("   %s\n", reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
    sqlite3_finalize(statement);
}

struct Case
{
    const char* name;
    Ids tags;
    bool tagsAnded;
    Ids banks;
    Ids ratings;
    std::string pattern;
    std::string handWritten;
};
} // namespace

int main(int argc, char** argv)
{
    int runs = 30;
    bool withIndexes = false;
    int cacheMb = 0;
    bool plan = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--indexes") == 0)
            withIndexes = true;
        else if (std::strcmp(argv[i], "--plan") == 0)
            plan = true;
        else if (std::strcmp(argv[i], "--cache-mb") == 0 && i + 1 < argc)
            cacheMb = std::atoi(argv[++i]);
        else
            runs = std::max(1, std::atoi(argv[i]));
    }

    const auto folder = std::filesystem::temp_directory_path() / ("nelvo_bench_select_presets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    DbError error, commitError;
    Library library;
    {
        NelvoDb db((folder / "Bench.NelvotrixPresets").string());
        check(db.Open("bench@BNCH", {}, error), error, "Open");
        check(db.CreateInitialDatabase("BNCH", "1112425288", "BNCH", "bench", "machine", "DE", "1700000000", error,
                                       commitError),
              error, "CreateInitialDatabase");
        const auto start = Clock::now();
        library = build(db);
        std::printf("library built in %.1f s\n", std::chrono::duration<double>(Clock::now() - start).count());
    }

    NelvoDb db((folder / "Bench.NelvotrixPresets").string());
    check(db.Open("bench@BNCH", {}, error), error, "Open");
    if (cacheMb > 0)
        exec(db, ("PRAGMA cache_size=-" + std::to_string(cacheMb * 1024)).c_str());
    if (withIndexes)
    {
        exec(db, "CREATE INDEX IF NOT EXISTS PresetTagsTag ON PresetTags(TagID)");
        exec(db, "CREATE INDEX IF NOT EXISTS PresetAuthorsAuthor ON PresetAuthors(AuthorID)");
        exec(db, "CREATE INDEX IF NOT EXISTS BankPresetsPreset ON BankPresets(PresetID)");
        exec(db, "CREATE INDEX IF NOT EXISTS PresetsNameRating ON Presets(Name COLLATE NOCASE,Rating)");
        exec(db, "ANALYZE");
    }
    std::printf("file %.1f MB, page cache %s, %s\n",
                static_cast<double>(std::filesystem::file_size(folder / "Bench.NelvotrixPresets")) / 1e6,
                cacheMb > 0 ? (std::to_string(cacheMb) + " MB").c_str() : "default (2 MB)",
                withIndexes ? "with extra indexes" : "schema indexes only");

    const long long tagA = library.tagIds[2], tagB = library.tagIds[20], tagC = library.tagIds[33];
    const long long bank = library.bankIds[7];
    const std::string a = std::to_string(tagA), b = std::to_string(tagB), c = std::to_string(tagC);
    const std::string presetColumns = "SELECT ID,Name,Rating FROM Presets WHERE ";
    const std::string byName = " ORDER BY Name COLLATE NOCASE";
    const std::string threeTags = "ID IN(SELECT PresetID FROM PresetTags WHERE TagID IN(" + a + "," + b + "," + c
                                  + ") GROUP BY PresetID HAVING Count(*)=3)";
    const std::string twoTags = "ID IN(SELECT PresetID FROM PresetTags WHERE TagID IN(" + a + "," + b
                                + ") GROUP BY PresetID HAVING Count(*)=2)";
    const Case cases[] = {
        {"no filter", {}, false, {}, {}, "", "SELECT ID,Name,Rating FROM Presets" + byName},
        {"one tag", {tagA}, false, {}, {}, "",
         presetColumns + "ID IN(SELECT PresetID FROM PresetTags WHERE TagID=" + a + ")" + byName},
        {"three tags anded", {tagA, tagB, tagC}, true, {}, {}, "", presetColumns + threeTags + byName},
        {"rating set {4,5}", {}, false, {}, {4, 5}, "", presetColumns + "Rating IN(4,5)" + byName},
        {"search text", {}, false, {}, {}, "%lo%", presetColumns + "Name LIKE '%lo%' ESCAPE '\\'" + byName},
        {"all combined", {tagA, tagB}, true, {bank}, {3, 4, 5}, "%a%",
         presetColumns + twoTags + " AND ID IN(SELECT PresetID FROM BankPresets WHERE BankID=" + std::to_string(bank)
             + ") AND Rating IN(3,4,5) AND Name LIKE '%a%' ESCAPE '\\'" + byName},
    };

    std::printf("%-18s %8s %10s %10s %10s %10s %8s\n", "filter", "rows", "median ms", "p95 ms", "hand med", "hand p95",
                "ratio");
    for (const Case& c : cases)
    {
        std::vector<CDbPreset> presets, expected;
        std::optional<std::size_t> current;
        sqlite3_stmt* handWritten = nullptr;
        if (sqlite3_prepare_v2(db.Handle, c.handWritten.c_str(), -1, &handWritten, nullptr) != SQLITE_OK)
        {
            std::fprintf(stderr, "%s: %s\n", c.name, sqlite3_errmsg(db.Handle));
            return 1;
        }
        if (plan)
        {
            const Nelvo::SelectPresetsQuery query(c.tags, c.tagsAnded, c.banks, {}, false, c.pattern, c.ratings, {});
            printPlan(db, c.name, query.GetSql());
            printPlan(db, "hand-written", c.handWritten);
        }
        std::vector<double> ours, theirs;
        for (int run = -2; run < runs; ++run)
        {
            auto start = Clock::now();
            check(db.SelectPresets(presets, c.tags, c.tagsAnded, c.banks, {}, false, current, error, 0, c.pattern,
                                   c.ratings, {}),
                  error, c.name);
            const double oursMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            start = Clock::now();
            if (!runHandWritten(db, handWritten, expected))
                return 1;
            const double theirsMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (run >= 0)
            {
                ours.push_back(oursMs);
                theirs.push_back(theirsMs);
            }
        }
        sqlite3_finalize(handWritten);
        if (sortedIds(presets) != sortedIds(expected))
        {
            std::fprintf(stderr, "%s: the hand-written query returns other rows (%zu against %zu)\n", c.name,
                         presets.size(), expected.size());
            return 1;
        }
        const Figures o = figures(ours), t = figures(theirs);
        std::printf("%-18s %8zu %10.2f %10.2f %10.2f %10.2f %8.2f\n", c.name, presets.size(), o.median, o.p95, t.median,
                    t.p95, o.median / t.median);
    }
    DbError closeError;
    db.Close(closeError);
    std::filesystem::remove_all(folder);
    return 0;
}
