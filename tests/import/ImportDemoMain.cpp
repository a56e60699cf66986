// nelvo-import: imports a VST 2 bank file into a fresh presets database through the plug-in it
// belongs to, and prints how many presets and bank positions the database then holds.
//
//   nelvo-import <plugin.so> <presets file to create> [bank.fxb]
//
// Without a bank file, the plug-in's own bank is saved to a temporary .fxb first. Exit status 0
// when the bank was imported, 1 otherwise, 2 for a usage error.
#include "JuceHost.h"
#include "CLoggerRegistry.h"
#include "ILogger.h"
#include "LogFunctions.h"
#include "SLogEntry.h"
#include "NelvoDb.h"
#include "NelvoPilot.h"

#include <sqlite3.h>

#include <cstdio>

namespace
{
long long countRows(Nelvo::NelvoDb& db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    long long count = -1;
    if (sqlite3_prepare_v2(db.Handle, sql, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return count;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <plugin.so> <presets file to create> [bank.fxb]\n", argv[0]);
        return 2;
    }
    nelvo::test::JuceHost host;
    juce::String error;
    auto plugin = host.load(argv[1], error);
    if (plugin == nullptr)
    {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.toRawUTF8());
        return 1;
    }
    const juce::File presetsFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]);
    if (presetsFile.exists())
    {
        std::fprintf(stderr, "%s exists already\n", presetsFile.getFullPathName().toRawUTF8());
        return 2;
    }

    juce::TemporaryFile savedBank(".fxb");
    juce::String bankPath;
    if (argc > 3)
        bankPath = juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]).getFullPathName();
    else
    {
        juce::MemoryBlock bank;
        if (!juce::VSTPluginFormat::saveToFXBFile(plugin.get(), bank, true)
            || !savedBank.getFile().replaceWithData(bank.getData(), bank.getSize()))
        {
            std::fprintf(stderr, "cannot save the plug-in's bank\n");
            return 1;
        }
        bankPath = savedBank.getFile().getFullPathName();
    }

    const auto uid = plugin->getPluginDescription().uniqueId;
    Nelvo::NelvoDb db(presetsFile.getFullPathName().toStdString());
    DbError dbError, commitError;
    if (!db.Open("import@" + std::to_string(uid), {}, dbError)
        || !db.CreateInitialDatabase(std::to_string(uid), std::to_string(uid), "", "demo", "machine", "", "0",
                                     dbError, commitError))
    {
        std::fprintf(stderr, "presets file: %s %s\n", dbError.ToString().c_str(),
                     commitError.ToString().c_str());
        return 1;
    }

    // The import logs to this instance; its information, warnings and errors are printed.
    struct Printer : Nelvo::ILogger
    {
        Printer() : Nelvo::ILogger(1, 30) { CLoggerRegistry::Register(*this); }
        ~Printer() override { CLoggerRegistry::Unregister(*this); }
        bool Log(const SLogEntry& entry) override
        {
            std::printf("  log %s: %s\n", SLogEntry::GetTypeAsString(entry.level).toRawUTF8(),
                        entry.text.toRawUTF8());
            return true;
        }
    } printer;

    const NelvoPilot::SImportContext context{1, &db};
    BankSnapshot keptBank;
    std::int32_t programs = 0;
    std::printf("== importing %s\n", bankPath.toRawUTF8());
    const bool ok = NelvoPilot::ImportOrLoadBankFile(&context, plugin.get(), {uid}, keptBank, false, 0, true,
                                                     -1, bankPath, &programs);
    std::printf(
        "== %s: %d programs; the presets file %s holds %lld presets in %lld bank positions of %lld banks\n",
        ok ? "imported" : "NOT imported", programs, presetsFile.getFullPathName().toRawUTF8(),
        countRows(db, "SELECT COUNT(*) FROM Presets"), countRows(db, "SELECT COUNT(*) FROM BankPresets"),
        countRows(db, "SELECT COUNT(*) FROM Banks"));
    plugin.reset();
    return ok ? 0 : 1;
}
