// Times the filtered preset list on a generated library (50 banks, 30 authors, 3 tag groups with
// 40 tags, 0-4 tags per preset, names from a word list), of 100,000 and of 10,000 presets, for the
// filters the picker uses, in one run beside a hand-written query that returns the same rows.
// "before" is the reference text over the view (what the list sent before it had a text of its
// own), on a copy of the file without the list indexes and with SQLite's default page cache.
// Prints medians and the goal of each case.
// With --large-data: on a library whose presets hold large data (4,900 presets of 100 KB and
// 10,000 of 600 bytes, about 500 MB, imported by a second user), how long each count and list
// that a refresh runs takes from an empty page cache, and how many pages it reads.
//
//   bench_select_presets [runs] [--presets N] [--plan] [--keep] [--large-data]
// --presets measures one library size only; --plan prints SQLite's query plans; --keep leaves the
// generated files in place.

#include "DbStatementSlot.h"
#include "NelvoDb.h"
#include "NelvoDbSchema.h"
#include "PagesRead.h"
#include "PresetListQuery.h"
#include "SelectPresetsQuery.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using Nelvo::CDbPreset;
using Nelvo::NelvoDb;
using Ids = std::set<long long>;

namespace
{
// The ninety-six words that preset names are drawn from, each with the same chance, as two words
// and sometimes a number; with 96 words there are 9,216 two-word names before any number is added.
const char* const words[] = {
    "Analog", "Bass",   "Bell",    "Bright", "Brass",   "Choir",   "Cloud",   "Cold",   "Cosmic",   "Crystal",
    "Dark",   "Deep",   "Digital", "Dream",  "Drift",   "Drone",   "Dust",    "Echo",   "Electric", "Ember",
    "Fat",    "Flute",  "Fog",     "Frozen", "Fuzz",    "Glass",   "Glide",   "Glow",   "Gold",     "Grain",
    "Growl",  "Haze",   "Heavy",   "Hollow", "Horn",    "Ice",     "Iron",    "Jet",    "Keys",     "Lead",
    "Light",  "Liquid", "Lo-Fi",   "Lush",   "Metal",   "Mist",    "Modular", "Moon",   "Neon",     "Night",
    "Noise",  "Ocean",  "Organ",   "Pad",    "Phase",   "Pluck",   "Pulse",   "Quartz", "Rain",     "Reed",
    "Rise",   "Rubber", "Saw",     "Shadow", "Shimmer", "Silk",    "Sine",    "Snap",   "Soft",     "Solar",
    "Space",  "Square", "Stab",    "Steel",  "Storm",   "String",  "Sub",     "Sweep",  "Sync",     "Tape",
    "Tide",   "Tone",   "Touch",   "Vapor",  "Velvet",  "Vintage", "Voice",   "Warm",   "Wave",     "Whisper",
    "Wide",   "Wind",   "Wire",    "Wobble", "Wood",    "Zap"};

using Clock = std::chrono::steady_clock;

// Ends the process with status 1 at the first failed step, so every caller may treat a returned
// call as a success; the generated folder is then left in place.
void check(bool ok, const DbError& error, const char* what)
{
    if (!ok)
    {
        std::fprintf(stderr, "%s failed: %s\n", what, error.ToString().c_str());
        std::exit(1);
    }
}

// The SQL text itself serves as the label of a failure message.
void exec(NelvoDb& db, const char* sql)
{
    DbError error;
    check(db.Execute(sql, error), error, sql);
}

// Ids in insertion order; measure picks its filter values by position in these vectors, so the
// order of inserts in build matters.
struct Library
{
    std::vector<long long> tagIds;
    std::vector<long long> bankIds;
    std::vector<long long> authorIds;
};

// Fills an opened database in one transaction with a seeded generator, so the same presetCount
// yields the same library on each run. Tags, authors and banks come first because every preset row
// refers to their ids.
Library build(NelvoDb& db, int presetCount)
{
    Library library;
    DbError error;
    std::mt19937_64 random(20261213);
    exec(db, "BEGIN");
    // Forty tags in all: indexes 0-15 of tagIds are Category, 16-27 Expression and 28-39 Mood, so
    // measure's picks 2, 20 and 33 fall in three different groups.
    const struct
    {
        const char* name;
        bool builtIn;
        int tags;
    } groups[] = {{"Category", true, 16}, {"Expression", true, 12}, {"Mood", false, 12}};
    for (const auto& group : groups)
    {
        long long groupId = 0;
        check(db.InsertTagGroup(group.name, error, group.builtIn, std::nullopt, &groupId), error,
              "InsertTagGroup");
        for (int i = 0; i < group.tags; ++i)
        {
            long long tagId = 0;
            check(db.InsertTag(std::string(group.name) + " " + std::to_string(i), groupId, error,
                               group.builtIn, std::nullopt, &tagId),
                  error, "InsertTag");
            library.tagIds.push_back(tagId);
        }
    }
    // Thirty authors, referred to by the banks below and by about four presets in five.
    for (int i = 0; i < 30; ++i)
    {
        long long id = 0;
        check(db.InsertAuthorIfMissing("Author " + std::to_string(i), &id, error), error,
              "InsertAuthorIfMissing");
        library.authorIds.push_back(id);
    }
    // Bank i gets author i % 30, so banks 0 and 30 share author 0, and each bank's time is one
    // second after the last.
    for (int i = 0; i < 50; ++i)
    {
        long long id = 0;
        check(db.InsertBank("/home/user/banks/Bank " + std::to_string(i) + ".fxb", &id, error,
                            db.CurrentUser.ID, 1700000000 + i, false,
                            library.authorIds[static_cast<std::size_t>(i) % 30]),
              error, "InsertBank");
        library.bankIds.push_back(id);
    }

    // One running position per bank, so each bank's presets hold positions 0, 1, 2 … in insertion
    // order; the "one bank" query sorts by that position.
    std::vector<long long> nextPosition(library.bankIds.size(), 0);
    std::uniform_int_distribution<std::size_t> word(0, std::size(words) - 1);
    // 520 bytes of data per preset, refilled with random bytes for each one.
    std::vector<std::uint8_t> data(8 + 128 * 4);
    for (int i = 0; i < presetCount; ++i)
    {
        // For example "Warm Pad", and one time in three a number from 0 to 99 is appended, as
        // "Warm Pad 42".
        std::string name = std::string(words[word(random)]) + " " + words[word(random)];
        if (random() % 3 == 0)
            name += " " + std::to_string(random() % 100);
        for (auto& byte : data)
            byte = static_cast<std::uint8_t>(random());
        long long presetId = 0;
        // A preset whose insert fails is skipped along with its rating, banks, author and tags, so
        // the library may hold fewer than presetCount presets.
        if (!db.InsertPreset(name, static_cast<long long>(random()), data.data(),
                             static_cast<std::int32_t>(data.size()), error, db.CurrentUser.ID, 1700000000 + i,
                             &presetId))
            continue; // a name and hash that exist already
        // A rating from 0 to 5; only a non-zero one is written, which spares an update for about
        // one preset in six.
        const auto rating = static_cast<std::uint8_t>(random() % 6);
        if (rating != 0)
            check(db.UpdateUInt8Column("Presets", "Rating", rating, {presetId}, error, "ID"), error,
                  "rating");
        // 90 % lie in one bank, 3 % in a second one as well.
        if (random() % 10 != 0)
        {
            // The second bank is always the next one, wrapping from the last bank to the first,
            // and one preset in 33 of those in a bank gets it: 0.9 × 1/33 ≈ 2.7 % of all presets.
            const std::size_t bank = random() % library.bankIds.size();
            check(db.InsertBankPreset(library.bankIds[bank], nextPosition[bank]++, presetId, false, error),
                  error, "InsertBankPreset");
            if (random() % 33 == 0)
            {
                const std::size_t other = (bank + 1) % library.bankIds.size();
                check(db.InsertBankPreset(library.bankIds[other], nextPosition[other]++, presetId, false,
                                          error),
                      error, "InsertBankPreset");
            }
        }
        // Four presets in five get one author, chosen evenly from the thirty.
        if (random() % 5 != 0)
            check(db.InsertPresetAuthor(presetId, library.authorIds[random() % library.authorIds.size()],
                                        error),
                  error, "InsertPresetAuthor");
        // From 0 to 4 distinct tags, drawn again on a repeat; with 40 tags the loop always ends,
        // and HAVING Count(*) in the hand-written texts relies on a preset never holding one tag
        // twice.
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

// Times in milliseconds.
struct Figures
{
    double median;
    double p95;
};

// Takes the times by value and sorts the copy; a quantile is the element at q × size, capped at
// the last. With 30 times the median is index 15 (the sixteenth smallest) and the 95th percentile
// index 28.
Figures figures(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double q)
    { return times[std::min(times.size() - 1, static_cast<std::size_t>(q * times.size()))]; };
    return {at(0.5), at(0.95)};
}

// Compares results by id only, whatever their order, so a case that sorts by bank position still
// matches one sorted by name; a row returned twice stays twice and makes the lists differ.
std::vector<long long> sortedIds(const std::vector<CDbPreset>& presets)
{
    std::vector<long long> ids;
    for (const auto& p : presets)
        ids.push_back(p.ID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Prints the text, then the detail column (index 3) of each EXPLAIN QUERY PLAN row; if the text
// fails to prepare, only the header line is printed.
void printPlan(NelvoDb& db, const char* name, const std::string& sql)
{
    std::printf("-- %s: %s\n", name, sql.c_str());
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.Handle, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr)
        != SQLITE_OK)
        return;
    while (sqlite3_step(statement) == SQLITE_ROW)
        std::printf("   %s\n", reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
    sqlite3_finalize(statement);
}

// One filter of the picker: the fields feed the reference query, the list query and SelectPresets
// in the same order, and handWritten must return exactly the same rows.
struct Case
{
    const char* name;
    Ids tags;
    bool tagsAnded;
    Ids banks;
    Ids authors;
    bool ownersAnded;
    Ids ratings;
    std::string pattern;
    Ids excluded;
    std::string handWritten;
};

// The run at i = -1 warms up and is not timed, so run is called runs + 1 times and the median is
// taken over runs times only.
double medianMs(int runs, const std::function<void()>& run)
{
    std::vector<double> times;
    for (int i = -1; i < runs; ++i)
    {
        const auto start = Clock::now();
        run();
        if (i >= 0)
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return figures(times).median;
}

// Runs the reference text as the list ran it before.
bool runReference(NelvoDb& db, const Case& c, std::vector<CDbPreset>& presets)
{
    const Nelvo::SelectPresetsQuery query(c.tags, c.tagsAnded, c.banks, c.authors, c.ownersAnded, c.pattern,
                                          c.ratings, c.excluded);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.Handle, query.GetSql().c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return false;
    BindParameters(statement, query.GetParameters());
    const bool ok = runHandWritten(db, statement, presets);
    sqlite3_finalize(statement);
    return ok;
}

// Builds the library into one file, copies it to a second file without the list indexes for the
// reference, then times each case three ways, checks that all three return the same rows, and
// returns whether every goal was met.
bool measure(const std::filesystem::path& folder, int presetCount, int runs, bool plan)
{
    const auto file = folder / ("Bench" + std::to_string(presetCount) + ".NelvotrixPresets");
    const auto before = folder / ("Before" + std::to_string(presetCount) + ".NelvotrixPresets");
    DbError error, commitError;
    Library library;
    {
        // This connection lives in its own block, so it is closed before the file is copied below.
        NelvoDb db(file.string());
        check(db.Open("bench@BNCH", {}, error), error, "Open");
        check(db.CreateInitialDatabase("BNCH", "1112425288", "BNCH", "bench", "machine", "DE", "1700000000",
                                       error, commitError),
              error, "CreateInitialDatabase");
        const auto start = Clock::now();
        library = build(db, presetCount);
        std::printf("\n%d presets: library built in %.1f s", presetCount,
                    std::chrono::duration<double>(Clock::now() - start).count());
    }
    // The copy takes the finished library; an earlier copy of the same size is overwritten.
    std::filesystem::copy_file(file, before, std::filesystem::copy_options::overwrite_existing);
    NelvoDb old(before.string());
    check(old.Open("bench@BNCH", {}, error), error, "Open before");
    // Drops every list index on the copy only, so the reference reads the same rows as the other
    // two without those indexes.
    for (const auto& index : Nelvo::NelvoDbSchema::ListIndexes())
        exec(old, ("DROP INDEX " + std::string(index.Name)).c_str());
    // A negative cache_size in SQLite counts KiB, so the reference connection gets about 2,000 KiB
    // of page cache.
    exec(old, "PRAGMA cache_size=-2000");

    NelvoDb db(file.string());
    check(db.Open("bench@BNCH", {}, error), error, "Open");
    std::printf(", file %.1f MB, page cache %d MiB per connection\n",
                static_cast<double>(std::filesystem::file_size(file)) / 1e6, Nelvo::Db::pageCacheKiB / 1024);

    // Fixed picks, so each run and each library size filters on the same positions: tags from
    // three groups, two neighbouring banks and two authors.
    const long long tagA = library.tagIds[2], tagB = library.tagIds[20], tagC = library.tagIds[33];
    const long long bankA = library.bankIds[7], bankB = library.bankIds[8];
    const long long authorA = library.authorIds[3], authorB = library.authorIds[4];
    const std::string a = std::to_string(tagA), b = std::to_string(tagB), c = std::to_string(tagC);
    const std::string bA = std::to_string(bankA), bB = std::to_string(bankB);
    const std::string aA = std::to_string(authorA), aB = std::to_string(authorB);
    // Prefix and order shared by most hand-written texts; COLLATE NOCASE sorts names without
    // regard to case.
    const std::string columns = "SELECT ID,Name,Rating FROM Presets WHERE ";
    const std::string byName = " ORDER BY Name COLLATE NOCASE";
    // A preset passes only if both tags match; Count(*) = 2 holds because build gives each preset
    // distinct tags.
    const std::string twoTags = "ID IN(SELECT PresetID FROM PresetTags WHERE TagID IN(" + a + "," + b
                                + ") GROUP BY PresetID HAVING Count(*)=2)";
    // In "no bank or a bank" the bank id 0 selects presets in no bank: the hand-written text lists
    // bank A's presets by position and then those in no bank by name.
    const Case cases[] = {
        {"no filter", {}, false, {}, {}, false, {}, "", {}, "SELECT ID,Name,Rating FROM Presets" + byName},
        {"one tag",
         {tagA},
         false,
         {},
         {},
         false,
         {},
         "",
         {},
         columns + "ID IN(SELECT PresetID FROM PresetTags WHERE TagID=" + a + ")" + byName},
        {"three tags anded",
         {tagA, tagB, tagC},
         true,
         {},
         {},
         false,
         {},
         "",
         {},
         columns + "ID IN(SELECT PresetID FROM PresetTags WHERE TagID IN(" + a + "," + b + "," + c
             + ") GROUP BY PresetID HAVING Count(*)=3)" + byName},
        {"ratings {4,5}", {}, false, {}, {}, false, {4, 5}, "", {}, columns + "Rating IN(4,5)" + byName},
        {"search text",
         {},
         false,
         {},
         {},
         false,
         {},
         "%lo%",
         {},
         columns + "Name LIKE '%lo%' ESCAPE '\\'" + byName},
        {"excluded group",
         {},
         false,
         {},
         {},
         false,
         {},
         "",
         {-1},
         columns
             + "ID NOT IN(SELECT PresetID FROM PresetTags WHERE TagID IN(SELECT ID FROM Tags WHERE "
               "TagGroupID=-1))"
             + byName},
        {"all combined",
         {tagA, tagB},
         true,
         {bankA},
         {},
         false,
         {3, 4, 5},
         "%a%",
         {},
         columns + twoTags + " AND ID IN(SELECT PresetID FROM BankPresets WHERE BankID=" + bA
             + ") AND Rating IN(3,4,5) AND Name LIKE '%a%' ESCAPE '\\'" + byName},
        {"one bank",
         {},
         false,
         {bankA},
         {},
         false,
         {},
         "",
         {},
         "SELECT P.ID,P.Name,P.Rating FROM BankPresets B JOIN Presets P ON P.ID=B.PresetID WHERE B.BankID="
             + bA + " ORDER BY B.Position"},
        {"two banks ored",
         {},
         false,
         {bankA, bankB},
         {},
         false,
         {},
         "",
         {},
         "SELECT P.ID,P.Name,P.Rating FROM BankPresets B JOIN Presets P ON P.ID=B.PresetID WHERE B.BankID IN("
             + bA + "," + bB + ") ORDER BY B.BankID,B.Position"},
        {"two banks anded",
         {},
         false,
         {bankA, bankB},
         {},
         true,
         {},
         "",
         {},
         columns + "ID IN(SELECT PresetID FROM BankPresets WHERE BankID IN(" + bA + "," + bB
             + ") GROUP BY PresetID HAVING Count(DISTINCT BankID)=2)" + byName},
        {"two authors ored",
         {},
         false,
         {},
         {authorA, authorB},
         false,
         {},
         "",
         {},
         columns + "ID IN(SELECT PresetID FROM PresetAuthors WHERE AuthorID IN(" + aA + "," + aB + "))"
             + byName},
        {"two authors anded",
         {},
         false,
         {},
         {authorA, authorB},
         true,
         {},
         "",
         {},
         columns + "ID IN(SELECT PresetID FROM PresetAuthors WHERE AuthorID IN(" + aA + "," + aB
             + ") GROUP BY PresetID HAVING Count(*)=2)" + byName},
        {"no bank or a bank",
         {},
         false,
         {0, bankA},
         {},
         false,
         {},
         "",
         {},
         "SELECT P.ID,P.Name,P.Rating,0 AS Last,B.Position AS Pos FROM BankPresets B JOIN Presets P ON "
         "P.ID=B.PresetID WHERE B.BankID="
             + bA
             + " UNION ALL SELECT ID,Name,Rating,1,NULL FROM Presets WHERE ID NOT IN(SELECT PresetID FROM "
               "BankPresets) ORDER BY Last,Pos,Name COLLATE NOCASE"},
    };

    // Above 20,000 presets the index-less reference is timed on three runs only (plus the
    // warm-up), whatever runs was asked for.
    const int beforeRuns = presetCount > 20000 ? 3 : runs;
    std::printf("%-18s %7s %10s %9s %9s %6s  %s\n", "case", "rows", "before ms", "ours ms", "hand ms",
                "ratio", "goal");
    bool allMet = true;
    for (const Case& c : cases)
    {
        std::vector<CDbPreset> presets, expected, reference;
        std::optional<std::size_t> current;
        sqlite3_stmt* handWritten = nullptr;
        // The hand-written text is prepared once per case and stepped on each run; a text that
        // fails to prepare stops the whole measure with false.
        if (sqlite3_prepare_v2(db.Handle, c.handWritten.c_str(), -1, &handWritten, nullptr) != SQLITE_OK)
        {
            std::fprintf(stderr, "%s: %s\n", c.name, sqlite3_errmsg(db.Handle));
            return false;
        }
        // Prints the plans of the new list text and the hand-written text; the reference's plan is
        // not printed.
        if (plan)
        {
            const Nelvo::PresetListQuery query(c.tags, c.tagsAnded, c.banks, c.authors, c.ownersAnded,
                                               c.pattern, c.ratings, c.excluded);
            printPlan(db, c.name, query.GetSql());
            printPlan(db, "hand-written", c.handWritten);
        }
        // The reference runs on the connection to the copy; the other two use the connection to
        // the indexed file.
        const double beforeMs = medianMs(beforeRuns,
                                         [&]
                                         {
                                             if (!runReference(old, c, reference))
                                                 std::exit(1);
                                         });
        const double oursMs = medianMs(runs,
                                       [&]
                                       {
                                           check(db.SelectPresets(presets, c.tags, c.tagsAnded, c.banks,
                                                                  c.authors, c.ownersAnded, current, error, 0,
                                                                  c.pattern, c.ratings, c.excluded),
                                                 error, c.name);
                                       });
        const double handMs = medianMs(runs,
                                       [&]
                                       {
                                           if (!runHandWritten(db, handWritten, expected))
                                               std::exit(1);
                                       });
        sqlite3_finalize(handWritten);
        // Any mismatch stops measure at once, so the cases after it are neither timed nor printed.
        if (sortedIds(presets) != sortedIds(expected) || sortedIds(presets) != sortedIds(reference))
        {
            std::fprintf(stderr, "%s: the queries return other rows (%zu, hand-written %zu, before %zu)\n",
                         c.name, presets.size(), expected.size(), reference.size());
            return false;
        }
        // True only for the unfiltered case, which returns every preset and gets the looser goal.
        const bool all = c.tags.empty() && c.banks.empty() && c.authors.empty() && c.ratings.empty()
                         && c.pattern.empty() && c.excluded.empty();
        // Up to 10,000 presets the goal is 5 ms; above that, 40 ms unfiltered or 10 ms filtered,
        // and no more than twice the hand-written time. For example, with 100,000 presets, ours at
        // 6 ms and hand-written at 2.5 ms give a ratio of 2.4, which is not met.
        const double goalMs = presetCount <= 10000 ? 5.0 : (all ? 40.0 : 10.0);
        const double ratio = oursMs / handMs;
        const bool met = oursMs <= goalMs && (presetCount <= 10000 || ratio <= 2.0);
        allMet = allMet && met;
        char goal[64];
        if (presetCount <= 10000)
            std::snprintf(goal, sizeof goal, "<= %.0f ms: %s", goalMs, met ? "met" : "NOT MET");
        else
            std::snprintf(goal, sizeof goal, "<= %.0f ms and <= 2x: %s", goalMs, met ? "met" : "NOT MET");
        std::printf("%-18s %7zu %10.2f %9.2f %9.2f %6.2f  %s\n", c.name, presets.size(), beforeMs, oursMs,
                    handMs, ratio, goal);
    }
    // SQLITE_DBSTATUS_CACHE_USED reports bytes, shown here in MiB beside the configured ceiling.
    int cacheUsed = 0, highWater = 0;
    sqlite3_db_status(db.Handle, SQLITE_DBSTATUS_CACHE_USED, &cacheUsed, &highWater, 0);
    std::printf("page cache of the connection after these cases: %.1f MiB (at most %d MiB)\n",
                static_cast<double>(cacheUsed) / (1024.0 * 1024.0), Nelvo::Db::pageCacheKiB / 1024);
    return allMet;
}

// The counts and lists of a refresh on a library of large presets: time and pages read from an
// empty page cache (the file itself lies in the system's file cache).
bool measureLargeData(const std::filesystem::path& folder, int runs)
{
    // With these sizes the large presets hold 4,900 × 100 KB ≈ 490 MB and the small ones 10,000 ×
    // 600 bytes = 6 MB.
    constexpr int largePresets = 4900, largeBytes = 100 * 1000, smallPresets = 10000, smallBytes = 600;
    const auto file = folder / "LargeData.NelvotrixPresets";
    DbError error, commitError;
    NelvoDb db(file.string());
    check(db.Open("bench@BNCH", {}, error), error, "Open");
    check(db.CreateInitialDatabase("BNCH", "1112425288", "BNCH", "bench", "machine", "DE", "1700000000", error,
                                   commitError),
          error, "CreateInitialDatabase");
    const auto start = Clock::now();
    exec(db, "BEGIN");
    // Another user's library: SQLite keeps an importer of ID 0 or 1 in a row's header, others after
    // the data.
    exec(db, "INSERT INTO Users(ID,MachineName,UserName,DisplayName,RegionCode,CreatedAt) "
             "VALUES(2,'other','importer','importer@other','DE',1700000000)");
    long long group = 0, tag = 0;
    check(db.InsertTagGroup("Category", error, true, std::nullopt, &group), error, "InsertTagGroup");
    std::vector<long long> tags;
    // Sixteen tags in one group; the tagging below spreads presets over them by ID % 16.
    for (int i = 0; i < 16; ++i)
    {
        check(db.InsertTag("Category " + std::to_string(i), group, error, true, std::nullopt, &tag), error,
              "InsertTag");
        tags.push_back(tag);
    }
    // A recursive CTE counts 1 to count and inserts one preset per number, so the names run "Large
    // 1" … "Large 4900", the hash is the number, the rating is number % 6 and every row is
    // imported by user 2.
    const auto insert = [&](int count, int bytes, const char* prefix)
    {
        exec(db, ("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + std::to_string(count)
                  + ") INSERT INTO Presets(Name,Hash,Data,Rating,Comment,ImportedAt,ImportedBy) SELECT '" + prefix
                  + " '||I,I,randomblob(" + std::to_string(bytes) + "),I%6,'from the bench',1700000000+I,2 FROM N")
                     .c_str());
    };
    insert(largePresets, largeBytes, "Large");
    insert(smallPresets, smallBytes, "Small");
    // Two presets in three carry a tag of the group.
    exec(db, "INSERT INTO PresetTags(PresetID,TagID) SELECT ID,(SELECT Min(ID) FROM Tags)+ID%16 FROM Presets "
             "WHERE ID%3!=0");
    exec(db, "COMMIT");
    std::printf("\n%d presets of %d KB and %d of %d bytes: file %.0f MB, made in %.1f s\n", largePresets,
                largeBytes / 1000, smallPresets, smallBytes, static_cast<double>(std::filesystem::file_size(file)) / 1e6,
                std::chrono::duration<double>(Clock::now() - start).count());

    // The group handed to SelectTags, so that its tags come back with the "<no Category>" entry.
    const Nelvo::CDbTagGroup category(group, "Category");
    std::vector<Nelvo::CDbTag> tagRows;
    std::vector<Nelvo::CDbTagGroup> groupRows;
    std::vector<Nelvo::CDbAuthor> authorRows;
    std::vector<Nelvo::CDbBank> bankRows;
    std::vector<Nelvo::CDbPresetCountForRating> ratingRows;
    std::vector<CDbPreset> presets;
    std::map<long long, long long> colours;
    std::optional<std::size_t> current;
    std::optional<std::string> comment;
    std::uint64_t count = 0;
    // Each case is one call; the result vectors are reused from run to run.
    const struct
    {
        const char* name;
        std::function<bool()> run;
    } cases[] = {
        {"count without a tag of the group",
         [&] { return db.CountPresetsWithoutTagOfGroup(group, count, error); }},
        {"tags of the group with \"<no Category>\" (tags refresh)",
         [&] { return db.SelectTags(tagRows, error, {category}, true); }},
        {"tag groups", [&] { return db.SelectTagGroups(groupRows, error); }},
        {"authors with \"<no author>\"", [&] { return db.SelectAuthors(authorRows, error); }},
        {"banks", [&] { return db.SelectBanks(bankRows, error); }},
        {"counts per rating", [&] { return db.SelectPresetCountForRatings(ratingRows, error); }},
        {"colours by tag", [&]
         { return db.SelectPresetsForColoring(SlotSelectPresetsForColoringTags, colours, error, group); }},
        {"list, no filter",
         [&] { return db.SelectPresets(presets, {}, false, {}, {}, false, current, error, 0, "", {}, {}); }},
        {"list, without a tag of the group",
         [&] { return db.SelectPresets(presets, {}, false, {}, {}, false, current, error, 0, "", {}, {group}); }},
        {"comment shared by every preset",
         [&]
         {
             std::set<long long> all;
             // The ids come in ascending order and are inserted with an end hint, so each insert
             // is cheap; the set is built inside the timed call and counts toward its time.
             for (long long id = 1; id <= largePresets + smallPresets; ++id)
                 all.insert(all.end(), id);
             return db.SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach(all), comment, error);
         }},
        {"comment shared by one large preset", [&] { return db.SelectSharedComment(Nelvo::NelvoDb::WeighOnceEach({1}), comment, error); }},
    };
    std::printf("%-52s %10s %10s %12s\n", "from an empty page cache", "median ms", "max ms", "pages read");
    for (const auto& c : cases)
    {
        std::vector<double> times;
        int pages = 0;
        for (int i = 0; i < runs; ++i)
        {
            const auto begin = Clock::now();
            pages = nelvo::test::PagesRead(db.Handle, [&] { check(c.run(), error, c.name); });
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
        std::printf("%-52s %10.2f %10.2f %12d\n", c.name, figures(times).median,
                    *std::max_element(times.begin(), times.end()), pages);
    }
    // A reference figure computed as 4,900 × (100,000 / 4,000) = 122,500.
    std::printf("the large presets' data: %d pages\n", largePresets * (largeBytes / 4000));
    // A file made before the comments had their index gets it once, at its next opening.
    exec(db, "DROP INDEX PresetsCommentList");
    const auto begin = Clock::now();
    const int pages = nelvo::test::PagesRead(db.Handle, [&] { check(db.AddListIndexes(), error, "AddListIndexes"); });
    std::printf("adding the comments' index to a file without it: %.0f ms, %d pages read\n",
                std::chrono::duration<double, std::milli>(Clock::now() - begin).count(), pages);
    return true;
}
} // namespace

// Reads the arguments, runs the chosen benchmark in a folder of its own and removes that folder
// unless --keep is given.
int main(int argc, char** argv)
{
    int runs = 30;
    bool plan = false;
    bool keep = false;
    bool largeData = false;
    std::vector<int> sizes{100000, 10000};
    // An argument that is not a known flag is read as the number of runs; one that is not a number
    // gives 0 and so one run. --presets as the last argument has no value and is read the same
    // way.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--plan") == 0)
            plan = true;
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = true;
        else if (std::strcmp(argv[i], "--large-data") == 0)
            largeData = true;
        else if (std::strcmp(argv[i], "--presets") == 0 && i + 1 < argc)
            sizes = {std::atoi(argv[++i])};
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    // The process id in the folder's name keeps runs at the same time from sharing files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("nelvo_bench_select_presets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    bool allMet = true;
    // The large-data benchmark runs at most five times and takes no part in allMet.
    if (largeData)
        measureLargeData(folder, std::min(runs, 5));
    else
        for (const int size : sizes)
            allMet = measure(folder, size, runs, plan) && allMet;
    if (keep)
        std::printf("\nthe files stay in %s\n", folder.c_str());
    else
        std::filesystem::remove_all(folder);
    // The process exits with 0 whether or not the goals were met; only this line tells.
    std::printf("\n%s\n", allMet ? "every goal met" : "some goals are not met");
    return 0;
}
