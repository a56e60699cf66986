// Times what a musician does with a whole library in the preset picker, through the picker's own
// code with its window open (run it under an X display), on generated presets files of 100,000
// and of 10,000 presets:
//   select all presets (the selection handler with the properties panel); Apply a rating, then a
//   comment, to all, and select all again (every preset with that comment); assign a tag to all
//   through the presets menu and remove it again; delete half of the presets; the refresh of the
//   list after each.
// Each step is timed once per run; the figure is the median of the runs (each run on a fresh
// file). Beside each step, the best hand-written SQL for the same change on a second file with
// the same library, which it changes in step with the picker's file, each change committed; each
// write, the picker's and the hand-written, starts from a settled write-ahead log (see settle).
// Prints each figure with its goal. Without an X display it says so and exits with 2.
//
//   bench_picker_bulk [runs] [--presets N]

#include "BuiltInTags.h"
#include "MessagePump.h"
#include "CInfoComponent.h"
#include "NelvoDb.h"
#include "PickerActions.h"
#include "PickerHarness.h"
#include "PresetsChooser.h"
#include "ScreenProbe.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <random>
#include <string>
#include <vector>

using nelvo::test::JuceHost;

namespace
{
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double timeMs(const std::function<void()>& step)
{
    const auto start = Clock::now();
    step();
    return msSince(start);
}

void fail(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::exit(1);
}

void exec(Nelvo::NelvoDb& db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db.Handle, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        fail(sql + ": " + (message != nullptr ? message : ""));
}

// Copies the file's write-ahead log into the file and lets the next write start the log from its
// beginning. Run on both files before each timed write: each write then finds the same log and
// none pays for copying the pages of earlier steps (which SQLite does at the commit that takes
// the log past its limit, a step that depends on the writes before it, not on this one).
void settle(Nelvo::NelvoDb& db)
{
    // The pragma reports a checkpoint it could not finish (a reader in the way) in its row, not
    // as an error.
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.Handle, "PRAGMA wal_checkpoint(RESTART)", -1, &statement, nullptr) != SQLITE_OK
        || sqlite3_step(statement) != SQLITE_ROW)
    {
        const std::string message = sqlite3_errmsg(db.Handle);
        sqlite3_finalize(statement);
        fail("PRAGMA wal_checkpoint(RESTART) on " + db.Path + ": " + message);
    }
    const bool busy = sqlite3_column_int(statement, 0) != 0;
    sqlite3_finalize(statement);
    if (busy)
        fail("the write-ahead log of " + db.Path + " could not be copied into the file (a reader in the way)");
}

// Fills a presets file: count presets with names from a word list, ratings, one comment in
// seven, one built-in category tag each, authors for four in five, and every tenth preset in a
// bank (those cannot be deleted). The stored data is a 3-parameter preset.
void generate(Nelvo::NelvoDb& db, int count)
{
    DbError error;
    static const char* const words[] = {"Warm", "Acid",  "Glass", "Big",   "Soft",  "Sub",  "Dark",  "Bright",
                                        "Brass", "Choir", "Bell",  "Organ", "Saw",   "Noise", "Tape", "Pluck",
                                        "Pad",   "Bass",  "Keys",  "Lead",  "Strings", "Drone", "Sweep", "FX"};
    exec(db, "BEGIN");
    for (int a = 0; a < 30; ++a)
    {
        long long id = 0;
        if (!db.InsertAuthorIfMissing("Author " + std::to_string(a), &id, error))
            fail(error.ToString());
    }
    long long bank = 0;
    if (!db.InsertBank("/home/musician/Banks/Factory.fxb", &bank, error, db.CurrentUser.ID, 1700000000, false, 0))
        fail(error.ToString());
    const std::uint8_t data[] = {0, 0, 0, 0, 0, 0, 0, 3, 0x3d, 0xcc, 0xcc, 0xcd, 0x3f, 0, 0, 0, 0x3e, 0x80, 0, 0};
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db.Handle,
                           "INSERT INTO Presets(ID,Name,Hash,Data,Rating,Comment,ImportedAt,ImportedBy)"
                           "VALUES(?1,?2,?1,?3,?4,?5,1700000000,?6)",
                           -1, &insert, nullptr)
        != SQLITE_OK)
        fail(sqlite3_errmsg(db.Handle));
    std::mt19937 random(20261214);
    for (int id = 1; id <= count; ++id)
    {
        const std::string name = std::string(words[random() % std::size(words)]) + " "
                                 + words[random() % std::size(words)] + " " + std::to_string(id);
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 3, data, sizeof data, SQLITE_STATIC);
        sqlite3_bind_int(insert, 4, static_cast<int>(random() % 6));
        if (id % 7 == 0)
            sqlite3_bind_text(insert, 5, "Fat and round.", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(insert, 5);
        sqlite3_bind_int64(insert, 6, db.CurrentUser.ID);
        if (sqlite3_step(insert) != SQLITE_DONE)
            fail(sqlite3_errmsg(db.Handle));
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "INSERT INTO PresetTags(PresetID,TagID) SELECT ID,-101-(ID%5) FROM Presets");
    exec(db, "INSERT INTO PresetAuthors(PresetID,AuthorID) SELECT ID,1+ID%30 FROM Presets WHERE ID%5!=0");
    exec(db, "INSERT INTO BankPresets(BankID,Position,PresetID) SELECT " + std::to_string(bank)
                 + ",ID/10,ID FROM Presets WHERE ID%10=0");
    exec(db, "COMMIT");
    db.AddListIndexes();
}

// A second presets file with the same library, which the hand-written SQL changes, step by step
// as the picker changes its own, each change committed as the picker's are.
class TwinFile
{
public:
    TwinFile(std::uint16_t instance, int count)
        : folder(std::filesystem::temp_directory_path()
                 / ("nelvo_bench_twin_" + std::to_string(::getpid()) + "_" + std::to_string(instance)))
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        db = std::make_unique<Nelvo::NelvoDb>((folder / "Twin.NelvotrixPresets").string());
        DbError error, commitError;
        if (!db->Open("bench@TWIN", {}, error)
            || !db->CreateInitialDatabase("TWIN", "1415006542", "TWIN", "musician", "machine", "DE", "1700000000",
                                          error, commitError))
            fail("the second presets file: " + error.ToString() + commitError.ToString());
        // The built-in tag groups and tags, as the control bar adds them to a new file.
        for (const auto& [id, group] : Nelvo::BuiltInTagGroups)
            if (!db->InsertTagGroup(group.Name, error, true, static_cast<std::int32_t>(group.Color)))
                fail(error.ToString());
        for (const auto* tags : {&Nelvo::BuiltInCategoryTags, &Nelvo::BuiltInExpressionTags, &Nelvo::BuiltInGenreTags})
            for (const auto& [id, tag] : *tags)
                if (!db->InsertTag(tag.Name, tag.Group->ID, error, true, static_cast<std::int32_t>(tag.Color)))
                    fail(error.ToString());
        generate(*db, count);
    }
    ~TwinFile()
    {
        db.reset();
        std::filesystem::remove_all(folder);
    }
    const std::filesystem::path folder;
    std::unique_ptr<Nelvo::NelvoDb> db;
};

std::vector<std::size_t> rowsUpTo(std::size_t count)
{
    std::vector<std::size_t> rows(count);
    for (std::size_t row = 0; row < count; ++row)
        rows[row] = row;
    return rows;
}

struct Figures
{
    std::map<std::string, std::vector<double>> ms;
    void add(const std::string& step, double value) { ms[step].push_back(value); }
    double median(const std::string& step) const
    {
        auto values = ms.at(step);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
};

// The best hand-written SQL for one change (or read), on the second file as it is when the
// picker makes the same change on its own, committed: the figure beside the picker's own.
void measureHandWritten(Nelvo::NelvoDb& db, const std::string& step, const std::string& sql, Figures& figures)
{
    if (sql.rfind("SELECT", 0) != 0)
        settle(db);
    const double ms = timeMs(
        [&]
        {
            if (sql.rfind("SELECT", 0) == 0)
            {
                sqlite3_stmt* statement = nullptr;
                if (sqlite3_prepare_v2(db.Handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
                    fail(sql + ": " + sqlite3_errmsg(db.Handle));
                while (sqlite3_step(statement) == SQLITE_ROW)
                    sqlite3_column_text(statement, 1);
                sqlite3_finalize(statement);
            }
            else
                exec(db, "BEGIN;" + sql + ";COMMIT");
        });
    figures.add("hand: " + step, ms);
}

long long tagIdNamed(Nelvo::NelvoDb& db, const char* name)
{
    sqlite3_stmt* statement = nullptr;
    long long id = 0;
    if (sqlite3_prepare_v2(db.Handle, "SELECT ID FROM Tags WHERE Name=?1", -1, &statement, nullptr) == SQLITE_OK)
    {
        sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
        if (sqlite3_step(statement) == SQLITE_ROW)
            id = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    if (id == 0)
        fail(std::string("no tag ") + name);
    return id;
}

void runOnce(int count, Figures& figures, std::uint16_t instance)
{
    PickerHarness p(instance);
    generate(p.bar->GetDb(), count);
    p.bar->PresetsFileOpened(11);
    p.bar->ApplyBankMode();
    TwinFile twin(instance, count);
    auto& picker = p.MakePicker();
    picker.open({700, 500}, false, false);
    nelvo::test::runMessagesFor(100);
    auto& table = picker.presetsChooser->getTable();
    auto& info = *picker.infoComponent;
    auto& panel = *info.propertiesComponent;
    auto& actions = *picker.pickerActions;

    const auto listed = [&] { return p.bar->dbPresets.size(); };
    if (listed() != static_cast<std::size_t>(count))
        fail("the list holds " + std::to_string(listed()) + " presets, not " + std::to_string(count));
    const auto selectRows = [&](std::size_t rows)
    {
        juce::SparseSet<int> cells;
        cells.addRange({0, static_cast<int>(rows)});
        table.setSelectedCells(cells, juce::sendNotification);
    };
    const auto hand = [&](const std::string& step, const std::string& sql)
    { measureHandWritten(*twin.db, step, sql, figures); };
    const std::string brass = std::to_string(tagIdNamed(*twin.db, "Brass"));
    const auto refresh = [&](const char* after)
    {
        hand(std::string("refresh after ") + after, "SELECT ID,Name,Rating FROM Presets ORDER BY Name COLLATE NOCASE,ID");
        figures.add(std::string("refresh after ") + after,
                    timeMs([&] { picker.updatePresetsChooser(false, false); }));
        nelvo::test::runMessagesFor(20);
    };
    // The presets menu over the selected rows; the result goes to the command of the item whose
    // path of texts ends in last.
    PickerMenu shown;
    std::function<void(int)> answer;
    actions.menus.show = [&](const PickerMenu& menu, std::function<void(int)> onResult)
    {
        shown = menu;
        answer = std::move(onResult);
    };
    const auto itemIn = [&](const std::vector<std::string>& path, const std::string& text)
    {
        const auto* sub = shown.findSubMenu(path);
        if (sub != nullptr)
            for (const auto& item : sub->subItems)
                if (item.text.rfind(text, 0) == 0 && item.enabled)
                    return item.id;
        fail("no menu item " + text);
        return 0;
    };
    const auto menuAndCommand = [&](const char* step, std::size_t rows, const std::function<int()>& pick)
    {
        const auto selected = rowsUpTo(rows);
        figures.add(std::string(step) + ": menu",
                    timeMs([&] { actions.menus.popup(PickerTable::Presets, 0, selected); }));
        const int id = pick();
        settle(p.bar->GetDb());
        figures.add(std::string(step) + ": write", timeMs([&] { answer(id); }));
    };

    // The database's share of the steps below: the same operations on every preset, called
    // directly (the picker's own calls follow with other values).
    {
        auto& db = p.bar->GetDb();
        std::set<long long> all;
        std::vector<long long> listed;
        for (const auto& preset : p.bar->dbPresets)
        {
            all.insert(preset.ID);
            listed.push_back(preset.ID);
        }
        const auto weighted = Nelvo::NelvoDb::WeighPresetIds(listed);
        DbError error;
        std::optional<std::string> comment;
        std::map<long long, std::size_t> counts;
        std::set<long long> inBanks;
        figures.add("db: shared comment", timeMs([&] { db.SelectSharedComment(weighted, comment, error); }));
        figures.add("db: rating", timeMs([&] { db.UpdateUInt8Column("Presets", "Rating", 1, all, error, "ID"); }));
        figures.add("db: tag and author counts, banks",
                    timeMs(
                        [&]
                        {
                            db.CountTagLinksForPresets(weighted, counts, error);
                            db.CountAuthorLinksForPresets(weighted, counts, error);
                            db.SelectPresetsInBanks(weighted, inBanks, error);
                        }));
        figures.add("db: assign tag", timeMs([&] { db.InsertPresetsTag(all, -103, error); }));
        figures.add("db: remove tag", timeMs([&] { db.DeletePresetsTag(all, -103, error); }));
        p.bar->RefreshDbPresets(false);
    }

    hand("select all", "SELECT Coalesce(Comment,''),Count(*) FROM Presets GROUP BY 1 LIMIT 3");
    figures.add("select all", timeMs([&] { selectRows(listed()); }));
    if (info.selectionGroup.getText() != juce::String(count) + " selected presets")
        fail("the panel shows " + info.selectionGroup.getText().toStdString());
    nelvo::test::runMessagesFor(20);

    panel.ratingComboBox.setSelectedId(3 + 1, juce::sendNotificationSync);
    hand("apply rating", "UPDATE Presets SET Rating=3");
    settle(p.bar->GetDb());
    figures.add("apply rating", timeMs([&] { info.buttonClicked(&info.applyButton); }));
    refresh("apply rating");

    selectRows(listed());
    panel.commentEditor.setText("Bench comment", true);
    for (int i = 0; i < 100 && !info.applyButton.isEnabled(); ++i)
        nelvo::test::runMessagesFor(10);
    hand("apply comment", "UPDATE Presets SET Comment='Bench comment'");
    settle(p.bar->GetDb());
    figures.add("apply comment", timeMs([&] { info.buttonClicked(&info.applyButton); }));
    refresh("apply comment");

    // Every preset with the same comment: the comment of each is read to tell.
    figures.add("select all, one comment", timeMs([&] { selectRows(listed()); }));
    if (panel.commentEditor.getText() != "Bench comment")
        fail("the panel shows the comment " + panel.commentEditor.getText().toStdString());
    menuAndCommand("assign tag", listed(),
                   [&]
                   {
                       const int id = itemIn({"Category", "Add"}, "Brass");
                       hand("assign tag: write",
                            "INSERT OR IGNORE INTO PresetTags(PresetID,TagID) SELECT ID," + brass + " FROM Presets");
                       return id;
                   });
    refresh("assign tag");

    selectRows(listed());
    menuAndCommand("remove tag", listed(),
                   [&]
                   {
                       const int id = itemIn({"Category", "Remove"}, "Brass");
                       hand("remove tag: write", "DELETE FROM PresetTags WHERE TagID=" + brass);
                       return id;
                   });
    refresh("remove tag");

    // Delete asks first (which presets lie in no bank), then deletes on the answer.
    const std::size_t before = listed();
    selectRows(before / 2);
    const auto half = rowsUpTo(before / 2);
    figures.add("delete half: menu", timeMs([&] { actions.menus.popup(PickerTable::Presets, 0, half); }));
    int deleteId = 0;
    for (const auto& item : shown.items)
        if (item.text == "Delete" && item.enabled)
            deleteId = item.id;
    if (deleteId == 0)
        fail("no enabled Delete item");
    hand("delete half: write",
         "CREATE TEMP TABLE Half AS SELECT ID FROM(SELECT ID FROM Presets ORDER BY Name COLLATE NOCASE LIMIT "
             + std::to_string(before / 2) + ") WHERE ID NOT IN(SELECT PresetID FROM BankPresets);"
               "DELETE FROM PresetTags WHERE PresetID IN Half;DELETE FROM PresetAuthors WHERE PresetID IN Half;"
               "DELETE FROM Presets WHERE ID IN Half;DROP TABLE Half");
    settle(p.bar->GetDb());
    const double ask = timeMs([&] { answer(deleteId); });
    // The question's "Yes", without the modal loop: the presets it waits for, deleted.
    const auto toDelete = actions.actions.presetsToDelete;
    actions.dialogs.closeAll();
    actions.actions.presetsToDelete = toDelete;
    figures.add("delete half: write", ask + timeMs([&] { actions.actions.deleteSelectedPresets(false); }));
    refresh("delete half");
    if (listed() >= before)
        fail("nothing was deleted");

    picker.setVisible(false);
    nelvo::test::runMessagesFor(20);
}

void report(int count, const Figures& figures)
{
    // Goals: every write at most twice the hand-written SQL for the same change; select all and
    // every presets menu at most 50 ms (20 ms at 10,000 presets); every refresh within 50 ms
    // (20 ms).
    const double limit = count <= 10000 ? 20 : 50;
    std::printf("\n%d presets\n%-28s %9s %9s  %s\n", count, "step", "ms", "hand ms", "goal");
    const struct
    {
        const char* step;
        bool write;
    } rows[] = {
        {"select all", false},
        {"apply rating", true},
        {"refresh after apply rating", false},
        {"apply comment", true},
        {"refresh after apply comment", false},
        {"select all, one comment", false},
        {"assign tag: menu", false},
        {"assign tag: write", true},
        {"refresh after assign tag", false},
        {"remove tag: menu", false},
        {"remove tag: write", true},
        {"refresh after remove tag", false},
        {"delete half: menu", false},
        {"delete half: write", true},
        {"refresh after delete half", false},
    };
    for (const char* step : {"db: shared comment", "db: rating", "db: tag and author counts, banks", "db: assign tag",
                             "db: remove tag"})
        std::printf("%-28s %9.1f %9s  (the database's share)\n", step, figures.median(step), "");
    for (const auto& row : rows)
    {
        const double ms = figures.median(row.step);
        const auto handFigure = figures.ms.find(std::string("hand: ") + row.step);
        char hand[32] = "-";
        double handMs = 0;
        if (handFigure != figures.ms.end())
        {
            handMs = figures.median(handFigure->first);
            std::snprintf(hand, sizeof hand, "%.1f", handMs);
        }
        if (row.write)
            std::printf("%-28s %9.1f %9s  <= 2 x hand (%.1f x): %s\n", row.step, ms, hand, ms / handMs,
                        ms <= 2 * handMs ? "met" : "NOT MET");
        else
            std::printf("%-28s %9.1f %9s  <= %.0f ms: %s\n", row.step, ms, hand, limit,
                        ms <= limit ? "met" : "NOT MET");
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The picker's window needs an X server; JUCE ends the process without one.
    if (!nelvo::test::haveDisplay())
    {
        std::fprintf(stderr, "bench_picker_bulk needs an X display (DISPLAY is not set or not reachable); run it "
                             "under one, e.g. xvfb-run -a %s\n",
                     argv[0]);
        return 2;
    }
    int runs = 3;
    std::vector<int> sizes{100000, 10000};
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--presets") == 0 && i + 1 < argc)
            sizes = {std::atoi(argv[++i])};
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    std::uint16_t instance = 200;
    for (const int size : sizes)
    {
        Figures figures;
        for (int run = 0; run < runs; ++run)
            runOnce(size, figures, instance++);
        report(size, figures);
    }
    return 0;
}
