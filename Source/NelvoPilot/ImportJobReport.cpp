/*
 * Turns the result of an import or load job into one log entry. ItemsText picks a sentence by what
 * the processed items were: all invalid files, only banks, only presets (one or several), or a
 * mix. The helpers below build each of these shapes, and BankPresets and AlreadyStored add the
 * notes on presets. Compose puts the verb in front and picks the level, and StoppedProgress covers
 * a job that stopped or was canceled before every item had run. Every sentence says "loaded" or
 * "imported", as job.loadOnly decides.
 */
#include "ImportJobReport.h"

#include "SLogEntry.h"

namespace
{

// A name of a file is its full path; an internal bank or program has a plain name.
bool IsFilePath(const juce::String& name)
{
    // Only a leading '/' counts as a path; any other name is reported as an internal bank or
    // program.
    return name.startsWithChar('/');
}

juce::String FirstName(const juce::StringArray& failed, const juce::StringArray& imported)
{
    if (!failed.isEmpty())
        return failed[0];
    if (!imported.isEmpty())
        return imported[0];
    return "???";
}

// "n were already in the database" (or "1 was ..."); empty when none was.
juce::String AlreadyStored(const Nelvo::SImportResult& job)
{
    // A count of zero or less gives an empty string, which callers test before adding it as a
    // note.
    if (job.presetsAlreadyStored < 1)
        return {};
    return juce::String(job.presetsAlreadyStored) + (job.presetsAlreadyStored == 1 ? " was" : " were")
           + " already in the database";
}

// The count of a bank job's presets, with how many of them repeated an earlier program of their
// bank and how many were stored already (both linked, not stored again).
juce::String BankPresets(const Nelvo::SImportResult& job, const juce::String& done)
{
    juce::StringArray notes;
    // Example: 3 presets, 1 of them repeated and 2 already stored, gives "3 presets were imported
    // (1 repeated an earlier one of the same bank and was not stored again, 2 were already in the
    // database)."
    if (job.presetsRepeatedInBanks > 0)
        notes.add(juce::String(job.presetsRepeatedInBanks) + " repeated an earlier one of the same bank and "
                  + (job.presetsRepeatedInBanks == 1 ? "was" : "were") + " not stored again");
    const juce::String stored = AlreadyStored(job);
    if (stored.isNotEmpty())
        notes.add(stored);
    const int count = job.presetsImportedOrLoaded;
    return (count < 1    ? juce::String("No presets were ")
            : count == 1 ? juce::String("1 preset was ")
                         : juce::String(count) + " presets were ")
           + done + (notes.isEmpty() ? juce::String() : " (" + notes.joinIntoString(", ") + ")") + ".";
}

juce::String OneBank(const Nelvo::SImportResult& job, const juce::String& done)
{
    const juce::String name = FirstName(job.failedBanks, job.importedBanks);
    const bool file = IsFilePath(name);
    // A file is named at the start; an internal bank's name appears only after a success, as " as
    // 'name'".
    juce::String text = file ? "The bank file '" + name + "' " : juce::String("The internal bank ");
    if (job.failedBanks.isEmpty())
        return text + "got " + done + " successfully" + (file ? juce::String() : " as '" + name + "'") + ". "
               + BankPresets(job, done);
    // A failed bank gets no notes, and its presets are reported as none.
    return text + "could not be " + done + ". " + "No presets were " + done + ".";
}

juce::String OnePreset(const Nelvo::SImportResult& job, const juce::String& done)
{
    const juce::String name = FirstName(job.failedPresets, job.importedPresets);
    const bool file = IsFilePath(name);
    juce::String text = file ? "The preset file '" + name + "' " : juce::String("The internal preset ");
    // A preset found stored was not stored again: its stored copy may have another name.
    if (job.failedPresets.isEmpty() && job.presetsAlreadyStored > 0)
        return text + (file ? juce::String() : "'" + name + "' ") + "was not " + done
               + ", because it is already "
               + (job.storedNames.isEmpty() ? juce::String("in the database")
                                            : "stored as '" + job.storedNames[0] + "'")
               + ".";
    // This test comes after the already-stored case, so a preset found stored is never reported as
    // imported successfully.
    if (job.failedPresets.isEmpty())
        return text + "got " + done + " successfully" + (file ? juce::String() : " as '" + name + "'") + ".";
    return text + (file ? juce::String() : "'" + name + "' ") + "could not be " + done + ".";
}

// storedNote: the preset files found already stored (a bank job tells those with its presets).
juce::String Several(const Nelvo::SImportResult& job, int imported, int failed, const char* kind,
                     const juce::String& done, const juce::String& storedNote)
{
    // Example: 2 imported and 1 failed of 3 bank files gives "2 of 3 bank files got imported
    // successfully (1 could not be imported)"; with no failure the text starts "All 3".
    juce::String text = failed == 0 ? juce::String("All ") : juce::String(imported) + " of ";
    text << job.processedCount << " " << kind << " files got " << done << " successfully";
    juce::StringArray notes;
    if (failed != 0)
        notes.add(juce::String(failed) + " could not be " + done);
    if (storedNote.isNotEmpty())
        notes.add(storedNote);
    if (!notes.isEmpty())
        text << " (" << notes.joinIntoString(", ") << ")";
    return text;
}

// "the bank file", "all 3 preset files", "1 of 2 bank files".
juce::String Share(int succeeded, int count, const char* kind)
{
    const juce::String files = juce::String(kind) + (count == 1 ? " file" : " files");
    if (succeeded == count)
        return count == 1 ? "the " + files : "all " + juce::String(count) + " " + files;
    return juce::String(succeeded) + " of " + juce::String(count) + " " + files;
}

// A job of several kinds of items: each kind's share, what failed, and the presets brought in.
juce::String Mixed(const Nelvo::SImportResult& job, int banks, int presets, const juce::String& done)
{
    juce::StringArray kinds;
    if (banks > 0)
        kinds.add(Share(job.importedBanks.size(), banks, "bank"));
    if (presets > 0)
        kinds.add(Share(job.importedPresets.size(), presets, "preset"));
    juce::String text = kinds.joinIntoString(" and ");
    // Share texts start in lower case, so the first letter of the joined text is raised: "all 2
    // bank files and 1 of 3 preset files" becomes "All 2 bank files ...".
    text = text.substring(0, 1).toUpperCase() + text.substring(1) + " got " + done + " successfully";
    juce::StringArray notes;
    const int failed = job.failedBanks.size() + job.failedPresets.size();
    if (failed > 0)
        notes.add(juce::String(failed) + " could not be " + done);
    if (job.invalidFiles > 0)
        notes.add(job.invalidFiles == 1
                      ? juce::String("1 file is no bank or preset file")
                      : juce::String(job.invalidFiles) + " files are no bank or preset files");
    if (!notes.isEmpty())
        text << " (" << notes.joinIntoString(", ") << ")";
    // The presets sentence follows in every mixed job, whether or not it held banks.
    return text + ". " + BankPresets(job, done);
}

} // namespace

juce::String ImportJobReport::ItemsText(const Nelvo::SImportResult& job)
{
    // A job that did not run every item, or ran none, gets no items text; Compose then falls back
    // on StoppedProgress when the job was canceled.
    if (job.processedCount != job.itemCount || job.processedCount < 1)
        return {};
    const juce::String done = job.loadOnly ? "loaded" : "imported";
    const int banks = job.importedBanks.size() + job.failedBanks.size();
    const int presets = job.importedPresets.size() + job.failedPresets.size();

    // This test comes first, so a job of nothing but invalid files never reaches the bank or
    // preset sentences.
    if (job.invalidFiles == job.processedCount)
        return job.processedCount == 1 ? "The file is no bank or preset file that could be " + done + "."
                                       : "None of the " + juce::String(job.processedCount)
                                             + " files is a bank or preset file that could be " + done + ".";

    if (banks == job.processedCount)
    {
        if (job.processedCount == 1)
            return OneBank(job, done);
        // Several banks get the file summary, then the presets sentence with its notes.
        return Several(job, job.importedBanks.size(), job.failedBanks.size(), "bank", done, {}) + ". "
               + BankPresets(job, done);
    }
    if (presets == job.processedCount)
    {
        if (job.processedCount == 1)
            return OnePreset(job, done);
        return Several(job, job.importedPresets.size(), job.failedPresets.size(), "preset", done,
                       AlreadyStored(job))
               + ".";
    }
    return Mixed(job, banks, presets, done);
}

std::uint8_t ImportJobReport::Compose(const Nelvo::SImportResult& job, juce::String& text)
{
    const juce::String verb = job.loadOnly ? "Loading" : "Import";
    // A stop cause outranks a cancellation and always logs a warning with the progress so far.
    if (job.stopCause.isNotEmpty())
    {
        text = verb + " stopped: " + job.stopCause + ", " + StoppedProgress(job) + ".";
        return SLogEntry::Warning;
    }
    const juce::String items = ItemsText(job);
    if (job.canceled)
    {
        // A job canceled before anything ran is only informational.
        if (job.processedCount < 1)
        {
            text = verb + " got canceled on user request.";
            return SLogEntry::Info;
        }
        // After a cancellation the items text is used when every item had run; otherwise the
        // progress is used.
        text = verb + " got canceled on user request! - "
               + (items.isEmpty() ? StoppedProgress(job) + "." : items);
        return SLogEntry::Warning;
    }
    // A load job has no prefix, so its text is empty whenever ItemsText is. Failed items or
    // invalid files raise the level to Warning.
    text = (job.loadOnly ? juce::String() : verb + " finished - ") + items;
    const bool anyFailed = job.invalidFiles > 0 || !job.failedBanks.isEmpty() || !job.failedPresets.isEmpty();
    return anyFailed ? SLogEntry::Warning : SLogEntry::Info;
}

juce::String ImportJobReport::StoppedProgress(const Nelvo::SImportResult& job)
{
    juce::String text;
    text << job.processedCount << " of " << job.itemCount << " done";
    // A preset item found stored succeeded without storing anything: one name each.
    const int stored = job.storedNames.size();
    // Example: 16 imported presets, 1 of them found stored, 1 failed and 17 of 30 items run gives
    // done 15 and "17 of 30 done (15 imported, 1 already in the database, 1 failed)".
    const int done = job.importedBanks.size() + job.importedPresets.size() - stored;
    const int failed = job.failedBanks.size() + job.failedPresets.size() + job.invalidFiles;
    // With nothing counted yet, only "n of m done" is returned, without empty parentheses.
    if (done + stored + failed == 0)
        return text;
    juce::StringArray parts;
    if (done > 0)
        parts.add(juce::String(done) + (job.loadOnly ? " loaded" : " imported"));
    if (stored > 0)
        parts.add(juce::String(stored) + " already in the database");
    if (failed > 0)
        parts.add(juce::String(failed) + " failed");
    return text + " (" + parts.joinIntoString(", ") + ")";
}
