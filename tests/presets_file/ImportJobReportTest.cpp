// The log entry of a finished import or load job, as a table.

#include "FileChooserRequest.h"
#include "ImportJobReport.h"
#include "SLogEntry.h"

#include <gtest/gtest.h>

namespace
{

using Job = Nelvo::SImportResult;

// Builds a job from positional arguments in the order of the fields assigned below; the trailing
// arguments default to no cancel, no invalid files, nothing already stored, nothing repeated and
// no stored names.
Job Make(bool load, int items, int processed, juce::StringArray banksOk, juce::StringArray banksFailed,
         juce::StringArray presetsOk, juce::StringArray presetsFailed, int presets, bool canceled = false,
         int invalid = 0, int stored = 0, int repeated = 0, juce::StringArray storedNames = {})
{
    Job job;
    job.loadOnly = load;
    job.canceled = canceled;
    job.itemCount = items;
    job.processedCount = processed;
    job.importedBanks = banksOk;
    job.failedBanks = banksFailed;
    job.importedPresets = presetsOk;
    job.failedPresets = presetsFailed;
    job.invalidFiles = invalid;
    job.presetsImportedOrLoaded = presets;
    job.presetsAlreadyStored = stored;
    job.presetsRepeatedInBanks = repeated;
    job.storedNames = storedNames;
    return job;
}

// Each case fixes both the log level and the exact text. In these cases Warning goes with any
// failure, any invalid file or a cancel after some items, and Info goes with everything else.
TEST(ImportJobReport, EntryOfAFinishedJob)
{
    struct Case
    {
        const char* what;
        Job job;
        std::uint8_t level;
        const char* text;
    };
    // Names without a folder, such as "~Factory", "Mine", "Init" and "Zyn Init", are worded as the
    // internal bank or preset. A single preset that was already stored is reported with its stored
    // name instead of as imported.
    const Case cases[] = {
        {"one bank file imported", Make(false, 1, 1, {"/b/Pads.fxb"}, {}, {}, {}, 128), SLogEntry::Info,
         "Import finished - The bank file '/b/Pads.fxb' got imported successfully. 128 presets were "
         "imported."},
        {"one bank file failed", Make(false, 1, 1, {}, {"/b/Bad.fxb"}, {}, {}, 0), SLogEntry::Warning,
         "Import finished - The bank file '/b/Bad.fxb' could not be imported. No presets were imported."},
        {"the internal bank, named with a leading tilde", Make(false, 1, 1, {"~Factory"}, {}, {}, {}, 4),
         SLogEntry::Info,
         "Import finished - The internal bank got imported successfully as '~Factory'. 4 presets were "
         "imported."},
        {"three bank files, one failed", Make(false, 3, 3, {"/a.fxb", "/b.fxb"}, {"/c.fxb"}, {}, {}, 16),
         SLogEntry::Warning,
         "Import finished - 2 of 3 bank files got imported successfully (1 could not be imported). 16 "
         "presets were imported."},
        {"two bank files", Make(false, 2, 2, {"/a.fxb", "/b.fxb"}, {}, {}, {}, 8), SLogEntry::Info,
         "Import finished - All 2 bank files got imported successfully. 8 presets were imported."},
        {"one preset file", Make(false, 1, 1, {}, {}, {"/p/Lead.fxp"}, {}, 1), SLogEntry::Info,
         "Import finished - The preset file '/p/Lead.fxp' got imported successfully."},
        {"the internal preset", Make(false, 1, 1, {}, {}, {"Init"}, {}, 1), SLogEntry::Info,
         "Import finished - The internal preset got imported successfully as 'Init'."},
        {"the internal preset failed", Make(false, 1, 1, {}, {}, {}, {"Init"}, 0), SLogEntry::Warning,
         "Import finished - The internal preset 'Init' could not be imported."},
        {"one preset file failed", Make(false, 1, 1, {}, {}, {}, {"/p/x|$(y).fxp"}, 0), SLogEntry::Warning,
         "Import finished - The preset file '/p/x|$(y).fxp' could not be imported."},
        {"three preset files, one failed", Make(false, 3, 3, {}, {}, {"/a.fxp", "/b.fxp"}, {"/c.fxp"}, 2),
         SLogEntry::Warning,
         "Import finished - 2 of 3 preset files got imported successfully (1 could not be imported)."},
        {"invalid files make it a warning", Make(false, 2, 2, {}, {}, {"/a.fxp", "/b.fxp"}, {}, 2, false, 1),
         SLogEntry::Warning, "Import finished - All 2 preset files got imported successfully."},
        {"banks and presets together", Make(false, 2, 2, {"/a.fxb"}, {}, {"/b.fxp"}, {}, 5), SLogEntry::Info,
         "Import finished - The bank file and the preset file got imported successfully. 5 presets were "
         "imported."},
        {"banks, presets and another file together, some failing",
         Make(false, 6, 6, {"/a.fxb", "/b.fxb"}, {}, {"/c.fxp"}, {"/d.fxp", "/e.fxp"}, 9, false, 1, 1),
         SLogEntry::Warning,
         "Import finished - All 2 bank files and 1 of 3 preset files got imported successfully (2 could not "
         "be imported, 1 file is no bank or preset file). 9 presets were imported (1 was already in the "
         "database)."},
        {"a bank file of one program", Make(false, 1, 1, {"/b/One.fxb"}, {}, {}, {}, 1), SLogEntry::Info,
         "Import finished - The bank file '/b/One.fxb' got imported successfully. 1 preset was imported."},
        {"two bank files that both failed", Make(false, 2, 2, {}, {"/a.fxb", "/b.fxb"}, {}, {}, 0),
         SLogEntry::Warning,
         "Import finished - 0 of 2 bank files got imported successfully (2 could not be imported). No presets "
         "were imported."},
        {"one preset file already stored under another name",
         Make(false, 1, 1, {}, {}, {"/p/Lead.fxp"}, {}, 1, false, 0, 1, 0, {"Lead 2"}), SLogEntry::Info,
         "Import finished - The preset file '/p/Lead.fxp' was not imported, because it is already stored as "
         "'Lead 2'."},
        {"the internal preset already stored under another name",
         Make(false, 1, 1, {}, {}, {"Zyn Init"}, {}, 1, false, 0, 1, 0, {"Default"}), SLogEntry::Info,
         "Import finished - The internal preset 'Zyn Init' was not imported, because it is already stored as "
         "'Default'."},
        {"three preset files, one already stored",
         Make(false, 3, 3, {}, {}, {"/a.fxp", "/b.fxp", "/c.fxp"}, {}, 3, false, 0, 1), SLogEntry::Info,
         "Import finished - All 3 preset files got imported successfully (1 was already in the database)."},
        {"three preset files, one failed, two already stored",
         Make(false, 3, 3, {}, {}, {"/a.fxp", "/b.fxp"}, {"/c.fxp"}, 2, false, 0, 2), SLogEntry::Warning,
         "Import finished - 2 of 3 preset files got imported successfully (1 could not be imported, 2 were "
         "already in the database)."},
        {"one bank file whose second half repeats the first, into an empty file",
         Make(false, 1, 1, {"/b/Twice.fxb"}, {}, {}, {}, 128, false, 0, 0, 64), SLogEntry::Info,
         "Import finished - The bank file '/b/Twice.fxb' got imported successfully. 128 presets were "
         "imported (64 repeated an earlier one of the same bank and were not stored again)."},
        {"one bank file with one program repeated",
         Make(false, 1, 1, {"/b/Once.fxb"}, {}, {}, {}, 8, false, 0, 0, 1), SLogEntry::Info,
         "Import finished - The bank file '/b/Once.fxb' got imported successfully. 8 presets were "
         "imported (1 repeated an earlier one of the same bank and was not stored again)."},
        {"the same bank file again under another name",
         Make(false, 1, 1, {"/b/Twice copy.fxb"}, {}, {}, {}, 128, false, 0, 64, 64), SLogEntry::Info,
         "Import finished - The bank file '/b/Twice copy.fxb' got imported successfully. 128 presets were "
         "imported (64 repeated an earlier one of the same bank and were not stored again, 64 were already "
         "in the database)."},
        {"one bank file whose programs were stored before",
         Make(false, 1, 1, {"/b/Old.fxb"}, {}, {}, {}, 4, false, 0, 4), SLogEntry::Info,
         "Import finished - The bank file '/b/Old.fxb' got imported successfully. 4 presets were imported (4 "
         "were already in the database)."},
        {"the internal bank, one program already stored",
         Make(false, 1, 1, {"Mine"}, {}, {}, {}, 4, false, 0, 1), SLogEntry::Info,
         "Import finished - The internal bank got imported successfully as 'Mine'. 4 presets were imported "
         "(1 "
         "was already in the database)."},
        {"two bank files, one failed, presets already stored",
         Make(false, 2, 2, {"/a.fxb"}, {"/b.fxb"}, {}, {}, 8, false, 0, 3), SLogEntry::Warning,
         "Import finished - 1 of 2 bank files got imported successfully (1 could not be imported). 8 presets "
         "were imported (3 were already in the database)."},
        {"one file that is neither bank nor preset", Make(false, 1, 1, {}, {}, {}, {}, 0, false, 1),
         SLogEntry::Warning, "Import finished - The file is no bank or preset file that could be imported."},
        {"only files that are neither banks nor presets", Make(false, 2, 2, {}, {}, {}, {}, 0, false, 2),
         SLogEntry::Warning,
         "Import finished - None of the 2 files is a bank or preset file that could be imported."},
        {"load of one preset", Make(true, 1, 1, {}, {}, {"/p/Lead.fxp"}, {}, 1), SLogEntry::Info,
         "The preset file '/p/Lead.fxp' got loaded successfully."},
        {"load of one bank", Make(true, 1, 1, {"/b/Pads.fxb"}, {}, {}, {}, 8), SLogEntry::Info,
         "The bank file '/b/Pads.fxb' got loaded successfully. 8 presets were loaded."},
        {"canceled before the first item", Make(false, 3, 0, {}, {}, {}, {}, 0, true), SLogEntry::Info,
         "Import got canceled on user request."},
        {"load canceled before the first item", Make(true, 1, 0, {}, {}, {}, {}, 0, true), SLogEntry::Info,
         "Loading got canceled on user request."},
        {"canceled after some items", Make(false, 3, 2, {}, {}, {"/a.fxp", "/b.fxp"}, {}, 2, true),
         SLogEntry::Warning, "Import got canceled on user request! - 2 of 3 done (2 imported)."},
        {"canceled at the last item", Make(false, 2, 2, {}, {}, {"/a.fxp", "/b.fxp"}, {}, 2, true),
         SLogEntry::Warning,
         "Import got canceled on user request! - All 2 preset files got imported successfully."},
        {"not every item processed", Make(false, 3, 2, {}, {}, {"/a.fxp", "/b.fxp"}, {}, 2), SLogEntry::Info,
         "Import finished - "},
    };
    // SCOPED_TRACE labels each failure with the case description, since the loop shares one test.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::String text;
        // Compose fills the text and returns the level of the entry.
        EXPECT_EQ(ImportJobReport::Compose(c.job, text), c.level);
        EXPECT_EQ(text.toStdString(), c.text);
    }
}

} // namespace

namespace
{

// Each request holds four flags. In these cases the first selects choosing files to open rather
// than a save target, the second selects banks (*.fxb) rather than presets (*.fxp), the third
// selects import of one or more files and the fourth selects loading a single file.
TEST(FileChooserRequest, TitlesPatternsAndStartDelay)
{
    struct Case
    {
        FileChooserRequest request;
        const char* title;
        const char* pattern;
    };
    const Case cases[] = {
        {{true, true, true, false}, "Select one or more Synth banks to import.", "*.fxb"},
        {{true, true, false, true}, "Select a Synth bank to load.", "*.fxb"},
        {{true, false, true, false}, "Select one or more Synth presets to import.", "*.fxp"},
        {{true, false, false, true}, "Select a Synth preset to load.", "*.fxp"},
        {{false, true, false, false}, "Choose a directory and name for the Synth bank to save as.", "*.fxb"},
        {{false, false, false, false},
         "Choose a directory and name for the Synth preset to save as.",
         "*.fxp"},
    };
    for (const Case& c : cases)
    {
        // The title takes the plugin name given here.
        EXPECT_EQ(c.request.Title("Synth"), c.title);
        EXPECT_EQ(c.request.Pattern(), c.pattern);
    }

    // Only one entry of "%IP&", with the flag set and a non-empty name, gives 0; an empty name, a
    // cleared flag, a path entry or two entries each give -1.
    EXPECT_EQ(FileChooserRequest::StartDelay({"%IP&"}, true, "Init"), 0);
    EXPECT_EQ(FileChooserRequest::StartDelay({"%IP&"}, true, ""), -1);
    EXPECT_EQ(FileChooserRequest::StartDelay({"%IP&"}, false, "Init"), -1);
    EXPECT_EQ(FileChooserRequest::StartDelay({"/a|b.fxp"}, true, "Init"), -1);
    EXPECT_EQ(FileChooserRequest::StartDelay({"%IP&", "%IP&"}, true, "Init"), -1);
}

} // namespace

namespace
{

// A job that stopped before its end without the user's cancel: the cause and how far it got.
TEST(ImportJobReport, EntryOfAStoppedJob)
{
    // The cancel flag is set in every case, yet a stop cause takes precedence, so the text always
    // reads "stopped" and the level is always Warning.
    struct Case
    {
        const char* what;
        bool load;
        int items, processed;
        juce::StringArray banksOk, banksFailed, presetsOk, presetsFailed;
        int invalid;
        const char* cause;
        const char* text;
        // The count of placeholder names added to storedNames; those presets are reported as
        // already in the database rather than as imported.
        int stored = 0; // preset items found stored, not stored again
    };
    // The failed count adds failed banks, failed presets and invalid files. In the second case
    // that is 1 + 14 = 15; in the last case, 3 imported presets minus 2 already stored leave 1
    // imported, and 1 + 36 = 37 failed.
    const Case cases[] = {
        {"no answer before the first item", false, 3, 0, {}, {}, {}, {}, 0,
         "the editor did not respond within 5 s",
         "Import stopped: the editor did not respond within 5 s, 0 of 3 done."},
        {"the editor closed in the middle", false, 30, 17, {"/a.fxb", "/b.fxb"}, {"/c.fxb"}, {}, {}, 14,
         "the editor was closed", "Import stopped: the editor was closed, 17 of 30 done (2 imported, 15 failed)."},
        {"a load that stopped", true, 2, 1, {}, {}, {"/p/Lead.fxp"}, {}, 0, "the editor was closed",
         "Loading stopped: the editor was closed, 1 of 2 done (1 loaded)."},
        {"the cause wins over the cancel flag", false, 2, 2, {}, {}, {"/a.fxp", "/b.fxp"}, {}, 0,
         "the editor was closed", "Import stopped: the editor was closed, 2 of 2 done (2 imported)."},
        {"presets that were stored before are not counted as imported", false, 1500, 40, {}, {},
         {"/p/a.fxp", "/p/b.fxp", "/p/c.fxp"}, {"/p/d.fxp"}, 36, "the editor was closed",
         "Import stopped: the editor was closed, 40 of 1500 done (1 imported, 2 already in the database, 37 "
         "failed).",
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Nelvo::SImportResult job;
        job.loadOnly = c.load;
        job.canceled = true;
        job.itemCount = c.items;
        job.processedCount = c.processed;
        job.importedBanks = c.banksOk;
        job.failedBanks = c.banksFailed;
        job.importedPresets = c.presetsOk;
        job.failedPresets = c.presetsFailed;
        job.invalidFiles = c.invalid;
        job.stopCause = c.cause;
        // Only the number of stored names matters, so the names themselves are placeholders.
        for (int i = 0; i < c.stored; ++i)
            job.storedNames.add("Stored " + juce::String(i));
        juce::String text;
        EXPECT_EQ(ImportJobReport::Compose(job, text), SLogEntry::Warning);
        EXPECT_EQ(text.toStdString(), c.text);
    }
}

} // namespace
