/*
 * Checks whether a path names a readable VST bank or preset file that belongs to an accepted
 * plug-in, names presets, and turns the test's outcome into a log entry. TestBankOrPresetFile runs
 * its checks in a fixed order: accepted ids, path form, existence, reading, size, magic, kind and
 * unique id. It stops at the first failure and records it in the optional SFileTestResult. When
 * the caller passes data, the file's bytes are read into it, so a loader need not read the file
 * again. HandleLoadBankOrPresetIntoVSTError maps each result to a message and level and dispatches
 * it through the logger registry.
 */
#include "NelvoPilot.h"

#include "AppendReversedPrintable.h"
#include "CLoggerRegistry.h"
#include "RegularFileReader.h"
#include "SLogEntry.h"
#include "VstFileReader.h"

#include <cstring>

namespace
{
// Records the result when an outcome is given and returns false, so each failed check ends the
// test in one statement.
bool fail(SFileTestResult* outcome, TestResult result)
{
    if (outcome != nullptr)
        outcome->Result = result;
    return false;
}

// The part of a path after its last separator ("/", or "\" of a path from Windows).
juce::String lastPathPart(const juce::String& file)
{
    // lastIndexOfChar gives -1 when the separator is absent, so jmax picks whichever separator
    // comes later. For example, "C:\a\b.fxb" gives "b.fxb", and a text with neither separator is
    // returned whole (-1 + 1 = 0).
    const int slash = juce::jmax(file.lastIndexOfChar('/'), file.lastIndexOfChar('\\'));
    return file.substring(slash + 1);
}
} // namespace

bool NelvoPilot::TestBankOrPresetFile(const juce::String& file, bool isBank,
                                      const std::vector<std::int32_t>& acceptedIds, SFileTestResult* outcome,
                                      juce::String* name, juce::MemoryBlock* data)
{
    if (acceptedIds.empty())
        return fail(outcome, TestResult::NoUniqueId);
    // Only the first accepted id is checked for zero; the others are used as given.
    if (acceptedIds.front() == 0)
        return fail(outcome, TestResult::InvalidUniqueId);
    if (file.isEmpty())
        return fail(outcome, TestResult::EmptyFileName);
    // Only a text that the file class keeps as it is: absolute, without a trailing separator,
    // nothing to resolve.
    if (!juce::File::isAbsolutePath(file) || juce::File(file).getFullPathName() != file)
        return fail(outcome, TestResult::NotAbsolutePath);
    const juce::File path(file);
    if (path.getFullPathName().isEmpty() || !path.existsAsFile())
        return fail(outcome, TestResult::DoesNotExist);

    juce::MemoryBlock ownBytes;
    // With data given, the bytes land in the caller's block and stay there whichever check fails
    // later.
    juce::MemoryBlock& bytes = data != nullptr ? *data : ownBytes;
    const auto read = RegularFileReader::Read(file, bytes);
    if (read != RegularFileReader::Outcome::Read)
        return fail(outcome, TestResult::NotReadable);

    const auto* content = static_cast<const std::uint8_t*>(bytes.getData());
    const std::size_t size = bytes.getSize();
    // Files shorter than the reader's header size are rejected before the magic or any field is
    // read.
    if (size < VstFileReader::headerSize)
        return fail(outcome, TestResult::TooSmall);
    if (std::memcmp(content, "CcnK", 4) != 0)
        return fail(outcome, TestResult::WrongMagic);
    const auto kind = VstFileReader::KindOf(content, size);
    const bool kindFits =
        isBank ? (kind == VstFileReader::Kind::ChunkBank || kind == VstFileReader::Kind::ParameterBank)
               : (kind == VstFileReader::Kind::ChunkPreset || kind == VstFileReader::Kind::ParameterPreset);
    if (!kindFits)
        return fail(outcome, TestResult::NotValid);

    // The unique id is read at byte offset 16 and compared unsigned, so a negative accepted id
    // matches by its bit pattern.
    const std::uint32_t id = VstFileReader::ReadUInt32(content + 16);
    bool accepted = false;
    // Every accepted id is tried, and any single match accepts the file.
    for (const std::int32_t acceptedId : acceptedIds)
        accepted = accepted || static_cast<std::uint32_t>(acceptedId) == id;
    if (!accepted)
    {
        // ForeignUniqueID is set only in this case, for the error handler's message.
        if (outcome != nullptr)
            outcome->ForeignUniqueID = id;
        return fail(outcome, TestResult::DifferentVst);
    }

    // Only presets get a name; banks leave name untouched.
    if (!isBank && name != nullptr)
        *name = ChoosePresetName(file, content, size);
    return true;
}

juce::String NelvoPilot::ChoosePresetName(const juce::String& file, const std::uint8_t* data,
                                          std::size_t size)
{
    // dot > 0 keeps a name that begins with its only dot, such as ".fxp", whole.
    juce::String fileName = lastPathPart(file);
    const int dot = fileName.lastIndexOfChar('.');
    if (dot > 0)
        fileName = fileName.substring(0, dot);

    const juce::String programName = juce::String::fromUTF8(VstFileReader::ProgramName(data, size).c_str());
    if (programName.isEmpty())
        return fileName;
    // The file name wins when it extends the stored name. For example, "/x/Pad Warm.fxp" with
    // program name "Pad" gives "Pad Warm", while a program name of "Lead" gives "Lead".
    if (programName.length() < fileName.length() && fileName.startsWith(programName))
        return fileName;
    return programName;
}

void NelvoPilot::HandleLoadBankOrPresetIntoVSTError(const SImportContext* context, const juce::String& file,
                                                    bool isBank, const SFileTestResult& outcome)
{
    const juce::String kind = isBank ? "bank" : "preset";
    const juce::String start = "The " + kind + " file '" + file + "' ";
    const juce::String notValid = start + "is not a valid VST " + kind + " file";
    const juce::String wrongCall =
        "The function 'NelvoPilot::HandleLoadBankOrPresetIntoVSTError' was called with ";
    juce::String text;
    // Results that come from the file itself stay at Error, while results that mean the caller
    // passed bad arguments raise the level to InternalError.
    std::uint8_t level = SLogEntry::Error;
    switch (outcome.Result)
    {
        // A passed test logs nothing.
        case TestResult::Passed: return;
        case TestResult::NotTested:
            text = wrongCall + "the 'TestResult' 'NotTested'.";
            level = SLogEntry::InternalError;
            break;
        case TestResult::NoUniqueId:
            text = wrongCall + "no unique ID for the wrapped VST.";
            level = SLogEntry::InternalError;
            break;
        case TestResult::InvalidUniqueId:
            text = wrongCall + "an invalid unique ID for the wrapped VST.";
            level = SLogEntry::InternalError;
            break;
        case TestResult::EmptyFileName:
            text = "The " + kind + " file name passed in is an empty string.";
            level = SLogEntry::InternalError;
            break;
        case TestResult::NotAbsolutePath:
            text = start + "is not an absolute file path.";
            level = SLogEntry::InternalError;
            break;
        case TestResult::DoesNotExist: text = start + "does not exist (anymore)."; break;
        case TestResult::NotReadable: text = start + "could not be read."; break;
        case TestResult::TooSmall: text = notValid + " (too small)."; break;
        case TestResult::WrongMagic: text = notValid + " (wrong magic)."; break;
        case TestResult::NotValid: text = notValid + "."; break;
        case TestResult::DifferentVst:
        {
            const std::uint32_t id = outcome.ForeignUniqueID;
            // The id is split low byte first before it goes to AppendReversedPrintable, whose text
            // is shown beside the id as a signed decimal.
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                           static_cast<std::uint8_t>(id >> 16),
                                           static_cast<std::uint8_t>(id >> 24)};
            std::string characters;
            AppendReversedPrintable(bytes, bytes + 4, characters);
            text = start + "belongs to a different VST (" + juce::String(static_cast<std::int32_t>(id)) + "/"
                   + juce::String(characters) + ").";
            break;
        }
        case TestResult::NativeLoadProblem:
            text = start
                   + "could not be loaded. There was a native problem - e.g. mismatch between file size and "
                     "chunk size or something similar.";
            break;
        // Catches any result value not listed above.
        default:
            text = wrongCall + "an unsupported 'TestResult'.";
            level = SLogEntry::InternalError;
            break;
    }
    // Without a context the entry is logged under instance 0.
    const std::uint16_t instance = context != nullptr ? context->instance : 0;
    CLoggerRegistry::Dispatch(SLogEntry(instance, text.toRawUTF8(), level));
}
