// Import benchmark: prints the time of importing a 128-program parameter bank and a 128-program
// chunk bank (fixture plug-in, through JUCE's VST hosting) into a fresh presets database, and of
// importing 10,000 preset files one by one. Goals: a bank in at most 0.5 s, the files in 20 s.
// For each bank it also prints how long the import held the presets file's write lock (from the
// end of its BEGIN to the end of its COMMIT), during which every other instance's write waits:
// goal at most 50 ms, also for a plug-in whose program change takes 20 ms.
//
//   import_bench [number of preset files, default 10000]
// The preset files are imported as the import dialog runs them: each in a transaction of its own
// (one commit per file). There is no case of all files inside one transaction: a preset's import
// begins and commits its own transaction (a preset is whole or absent), and SQLite cannot begin a
// transaction inside another, so every import inside an outer one would fail.
#include "JuceHost.h"
#include "NelvoDb.h"
#include "NelvoPilot.h"

#include <FixturePaths.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
namespace paths = nelvo::fixture_paths;

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<Nelvo::NelvoDb> freshDb(const fs::path& file)
{
    fs::remove(file);
    auto db = std::make_unique<Nelvo::NelvoDb>(file.string());
    DbError error, commitError;
    if (!db->Open("bench@ABCD", {}, error)
        || !db->CreateInitialDatabase("ABCD", "1094861636", "ABCD", "bench", "machine", "DE", "1700000000",
                                      error, commitError))
    {
        std::fprintf(stderr, "database: %s %s\n", error.ToString().c_str(), commitError.ToString().c_str());
        return nullptr;
    }
    return db;
}

// Measures how long a connection holds the write lock: SQLite reports each statement when it has
// run, so the lock is held from the end of "BEGIN IMMEDIATE" to the end of "COMMIT".
class WriteLockClock
{
public:
    explicit WriteLockClock(sqlite3* handle) : connection(handle)
    {
        sqlite3_trace_v2(connection, SQLITE_TRACE_PROFILE, &WriteLockClock::onStatement, this);
    }
    ~WriteLockClock() { sqlite3_trace_v2(connection, 0, nullptr, nullptr); }
    WriteLockClock(const WriteLockClock&) = delete;
    WriteLockClock& operator=(const WriteLockClock&) = delete;

    // The longest time the lock was held, in milliseconds.
    double longestMs = 0.0;

private:
    static int onStatement(unsigned, void* self, void* statement, void*)
    {
        auto& clock = *static_cast<WriteLockClock*>(self);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql == nullptr)
            return 0;
        if (std::strncmp(sql, "BEGIN", 5) == 0)
            clock.lockedAt = Clock::now();
        else if (std::strncmp(sql, "COMMIT", 6) == 0 || std::strncmp(sql, "ROLLBACK", 8) == 0)
            clock.longestMs =
                std::max(clock.longestMs,
                         std::chrono::duration<double, std::milli>(Clock::now() - clock.lockedAt).count());
        return 0;
    }

    sqlite3* connection;
    Clock::time_point lockedAt;
};

void writeFile(const fs::path& file, const void* data, std::size_t size)
{
    std::ofstream out(file, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void putU32(unsigned char* at, std::uint32_t value)
{
    at[0] = (unsigned char)(value >> 24);
    at[1] = (unsigned char)(value >> 16);
    at[2] = (unsigned char)(value >> 8);
    at[3] = (unsigned char)value;
}

bool benchBank(nelvo::test::JuceHost& host, const char* plugin, const char* label, const fs::path& folder,
               bool slow = false)
{
    juce::String error;
    auto instance = host.load(plugin, error);
    if (instance == nullptr)
    {
        std::fprintf(stderr, "%s: %s\n", plugin, error.toRawUTF8());
        return false;
    }
    juce::MemoryBlock bank;
    juce::VSTPluginFormat::saveToFXBFile(instance.get(), bank, true);
    const fs::path file = folder / (std::string(label) + ".fxb");
    writeFile(file, bank.getData(), bank.getSize());

    auto db = freshDb(folder / (std::string(label) + ".NelvotrixPresets"));
    if (db == nullptr)
        return false;
    const NelvoPilot::SImportContext context{1, db.get()};
    const std::vector<std::int32_t> accepted{instance->getPluginDescription().uniqueId};
    std::int32_t programs = 0;
    const WriteLockClock lock(db->Handle);
    const auto start = Clock::now();
    const bool ok = NelvoPilot::LoadOrImportBank(&context, 0, true, -1, instance.get(), accepted, false,
                                                 juce::String(file.string()), &programs);
    const double seconds = secondsSince(start);
    std::printf("%-28s %3d programs, %6zu bytes: %s in %.3f s (goal 0.5 s%s), write lock held %.1f ms "
                "(goal 50 ms)\n",
                label, programs, (size_t)bank.getSize(), ok ? "imported" : "FAILED", seconds,
                slow ? ", not for a slow plug-in" : "", lock.longestMs);
    return ok;
}

bool benchFiles(nelvo::test::JuceHost& host, const fs::path& folder, int count)
{
    juce::String error;
    auto instance = host.load(paths::fixture_128_params, error);
    if (instance == nullptr)
        return false;
    const auto id = static_cast<std::uint32_t>(instance->getPluginDescription().uniqueId);
    const fs::path presets = folder / "presets";
    fs::create_directories(presets);
    // Distinct presets of 8 parameters each.
    unsigned char image[56 + 8 * 4] = {};
    std::memcpy(image, "CcnK", 4);
    std::memcpy(image + 8, "FxCk", 4);
    putU32(image + 12, 1);
    putU32(image + 16, id);
    putU32(image + 24, 8);
    std::vector<juce::String> files;
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(reinterpret_cast<char*>(image + 28), 28, "Preset %05d", i);
        fs::remove(presets / ("Preset " + std::to_string(i) + ".fxp"));
        for (int j = 0; j < 8; ++j)
        {
            float value = static_cast<float>((i * 8 + j) % 1000003) / 1000003.0f;
            std::uint32_t raw = 0;
            std::memcpy(&raw, &value, 4);
            putU32(image + 56 + 4 * j, raw);
        }
        const fs::path file = presets / ("Preset " + std::to_string(i) + ".fxp");
        writeFile(file, image, sizeof image);
        files.push_back(juce::String(file.string()));
    }
    auto db = freshDb(folder / "files.NelvotrixPresets");
    if (db == nullptr)
        return false;
    const NelvoPilot::SImportContext context{1, db.get()};
    const std::vector<std::int32_t> accepted{static_cast<std::int32_t>(id)};
    int imported = 0;
    const auto start = Clock::now();
    for (const auto& file : files)
        imported +=
            NelvoPilot::ImportOrLoadPresetFile(&context, instance.get(), accepted, false, 0, true, -1, file)
                ? 1
                : 0;
    const double seconds = secondsSince(start);
    std::printf("%-28s %d of %d imported in %.2f s (goal 20 s), %.2f ms per file\n", "preset files", imported,
                count, seconds, 1000.0 * seconds / count);
    return imported == count;
}
} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const fs::path folder = fs::temp_directory_path() / ("nelvo_import_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bool ok = true;
    {
        nelvo::test::JuceHost host;
        ok = benchBank(host, paths::fixture_128_params, "parameter bank (fixture)", folder) && ok;
        ok = benchBank(host, paths::fixture_128_chunk, "chunk bank (fixture)", folder) && ok;
        // The same parameter bank through a plug-in whose program change takes 20 ms.
        ok = benchBank(host, NELVO_BENCH_SLOW_FIXTURE, "parameter bank, 20 ms switch", folder, true) && ok;
        // As the import dialog runs them: each file in a transaction of its own.
        ok = benchFiles(host, folder, count) && ok;
    }
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
