/*
 * Saves the wrapped plug-in's state as a VST 2 bank or preset file and proposes file names for it.
 * Save adds the extension, refuses paths that are not absolute, and has JUCE write the plug-in's
 * state into memory. It then passes the bytes to WriteReplacing, which wraps WholeFileWriter and
 * sorts its outcome into the failures Save reports. CleanFileName feeds the default names. Every
 * outcome of Save after its first test is logged under the instance number.
 */
#include "BankOrPresetFileSaver.h"

#include "LogFunctions.h"
#include "WholeFileWriter.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

const juce::StringArray BankOrPresetFileSaver::gInvalidFileNameChars{"\\", "/", ":", "*", "?",
                                                                     "\"", "<", ">", "|"};

juce::String BankOrPresetFileSaver::CleanFileName(const juce::String& name)
{
    juce::String cleaned;
    // Each character is judged alone: control characters below 32, 127 and the nine listed
    // characters become '_', and everything else, non-ASCII included, is kept. For example,
    // 'a/b:c' becomes 'a_b_c'.
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        const bool invalid =
            c < 32 || c == 127 || gInvalidFileNameChars.contains(juce::String::charToString(c));
        cleaned += invalid ? juce::String("_") : juce::String::charToString(c);
    }
    const juce::String withoutDots = cleaned.trimCharactersAtStart(".");
    // A name of dots only, such as '...', would vanish once its dots are trimmed, so it becomes
    // '_'; an empty name stays empty.
    return withoutDots.isEmpty() && cleaned.isNotEmpty() ? juce::String("_") : withoutDots;
}

juce::String BankOrPresetFileSaver::WithExtension(const juce::String& path, bool bank)
{
    const juce::String extension = bank ? ".fxb" : ".fxp";
    // The test ignores case, so 'Lead.FXP' keeps its name, while 'Lead.fxp.bak' gets '.fxp'
    // appended.
    return path.endsWithIgnoreCase(extension) ? path : path + extension;
}

juce::File BankOrPresetFileSaver::DefaultBankFile(const juce::File& lastBankFolder,
                                                  const juce::String& wrappedName)
{
    // The whole name is cleaned, so a '/' or ':' in the plug-in's name becomes '_' instead of a
    // folder separator.
    return lastBankFolder.getChildFile(CleanFileName("My " + wrappedName + " bank") + ".fxb");
}

juce::String BankOrPresetFileSaver::DefaultPresetPath(const juce::String& lastPresetFolder,
                                                      const juce::String& displayText,
                                                      const juce::String& programName)
{
    const juce::String name = CleanFileName(displayText.isNotEmpty() ? displayText : programName) + ".fxp";
    if (lastPresetFolder.isEmpty())
        return name;
    return juce::File(lastPresetFolder).getChildFile(name).getFullPathName();
}

BankOrPresetFileSaver::WriteFailure BankOrPresetFileSaver::WriteReplacing(const juce::File& target,
                                                                          const juce::MemoryBlock& data,
                                                                          WholeFileWriter::Outcome& outcome,
                                                                          int& error)
{
    // These values are what the caller sees on a return before anything was written, such as a
    // folder that could not be removed.
    outcome = WholeFileWriter::Outcome::CannotOpen;
    error = 0;
    const juce::String targetPath = target.getFullPathName();
    struct stat attributes
    {
    };
    // lstat does not follow a link, so only a real folder is removed. rmdir removes only an empty
    // folder, so a folder with content ends here as CannotReplace.
    if (::lstat(targetPath.toRawUTF8(), &attributes) == 0 && S_ISDIR(attributes.st_mode)
        && ::rmdir(targetPath.toRawUTF8()) != 0)
        return WriteFailure::CannotReplace;

    outcome = WholeFileWriter::Write(target, data.getData(), data.getSize(), &error);
    switch (outcome)
    {
        case WholeFileWriter::Outcome::Replaced:
        case WholeFileWriter::Outcome::FolderNotSynced:
            return WriteFailure::None;
        case WholeFileWriter::Outcome::CannotOpen:
        {
            // A folder that takes no new entry lets no entry in it be deleted either: a file
            // already there cannot be replaced.
            const bool folderLocked = error == EACCES || error == EPERM || error == EROFS;
            const bool inTheWay = ::lstat(targetPath.toRawUTF8(), &attributes) == 0;
            // Without a lock error, or with nothing at the target, the failure is put down to the
            // temporary file itself.
            return folderLocked && inTheWay ? WriteFailure::CannotReplace : WriteFailure::CannotOpen;
        }
        case WholeFileWriter::Outcome::CannotWrite:
            return WriteFailure::CannotWrite;
        case WholeFileWriter::Outcome::CannotRename:
            break;
    }
    // When the rename failed, anything still at the target is taken as what blocked it; with
    // nothing there, the data counts as not written.
    return ::lstat(targetPath.toRawUTF8(), &attributes) == 0 ? WriteFailure::CannotReplace
                                                               : WriteFailure::CannotWrite;
}

bool BankOrPresetFileSaver::Save(std::uint16_t instance, juce::AudioPluginInstance* wrapped,
                                 const juce::String& path, bool bank)
{
    if (wrapped == nullptr || path.isEmpty())
        return false;
    const juce::String target = WithExtension(path, bank);
    const juce::String kind = bank ? "bank" : "preset";
    const juce::String start = "The " + kind + " '" + target + "' ";
    const auto fail = [&](const juce::String& reason)
    {
        LogError((start + "couldn't be saved, because " + reason).toRawUTF8(), instance);
        return false;
    };

    // Relative paths and paths starting with '~' are refused and reported as an open failure; '~'
    // is not expanded here.
    if (!juce::File::isAbsolutePath(target) || target.startsWithChar('~'))
        return fail("the file couldn't be opened for writing.");

    // The preset file carries the current program's name: the file's name without extension.
    if (!bank)
        wrapped->changeProgramName(wrapped->getCurrentProgram(),
                                   juce::File(target).getFileNameWithoutExtension());

    juce::MemoryBlock image;
    // saveToFXBFile writes the whole bank or only the current program, as the bank flag says; an
    // empty image is also reported as data that couldn't be read.
    if (!juce::VSTPluginFormat::saveToFXBFile(wrapped, image, bank) || image.getSize() == 0)
        return fail("the " + kind + " data couldn't be read.");

    WholeFileWriter::Outcome outcome = WholeFileWriter::Outcome::Replaced;
    int error = 0;
    // Only the None result goes on to be logged as saved; outcome then tells Replaced apart from
    // FolderNotSynced.
    switch (WriteReplacing(juce::File(target), image, outcome, error))
    {
        case WriteFailure::CannotReplace:
            return fail("an already existing file with this name couldn't be deleted prior to saving.");
        case WriteFailure::CannotOpen: return fail("the file couldn't be opened for writing.");
        case WriteFailure::CannotWrite: return fail("the " + kind + " data couldn't be written to the file.");
        case WriteFailure::None: break;
    }
    // Saved, so its folder is the last one used; a folder not synced is told as it is.
    if (outcome == WholeFileWriter::Outcome::Replaced)
        LogInfo((start + "was saved successfully.").toRawUTF8(), instance);
    else
        LogWarning((start + WholeFileWriter::WhatHappened(outcome, error)).toRawUTF8(), instance);
    return true;
}
