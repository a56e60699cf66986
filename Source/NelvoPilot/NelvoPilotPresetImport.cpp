/*
 * Imports VST presets into the presets database, and loads preset or bank file data into a wrapped
 * VST2 plug-in. An import gets its image in one of three ways: handed in, read from a file, or
 * taken from the plug-in's current program. It checks that the image is a complete preset, then
 * builds the stored blob and hash. Unless a bank's own transaction is open, one transaction then
 * either reuses a byte-equal stored preset or inserts a new one with its bank link, type tags and
 * author. Failures are logged under the import context's instance number, and a busy database is
 * handed back in the findings instead. Loading checks a copy of the file data against the
 * plug-in's programs, then passes it to JUCE, or to the plug-in itself for a chunk bank.
 */
#include "NelvoPilot.h"

#include "AutoTagType.h"
#include "DbTransaction.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "NelvoProcessor.h"
#include "PresetDataBlob.h"
#include "VstFileReader.h"

#include <algorithm>
#include <map>
#include <string>

namespace
{
// Converts a JUCE string to a std::string for log messages and database names.
std::string text(const juce::String& value)
{
    return value.toStdString();
}

// Current time in whole seconds since the epoch; this is the unit passed on as the import time.
std::int64_t now()
{
    return juce::Time::currentTimeMillis() / 1000;
}

// Whether the plug-in gave a usable image of its current program: complete, and for a chunk
// plug-in with a chunk (JUCE reports success with an empty one when the plug-in gives none).
bool isUsableProgramImage(const juce::MemoryBlock& image)
{
    return VstFileReader::CheckPresetImage(static_cast<const std::uint8_t*>(image.getData()), image.getSize())
           == VstFileReader::PresetCheck::Complete;
}

// Why a preset image that is not complete cannot be imported, as the end of a sentence.
std::string incompleteReason(VstFileReader::PresetCheck check)
{
    // Complete never reaches here from the callers in this file, since they call only for other
    // checks, so it shares the general wording with NotPreset and Truncated.
    switch (check)
    {
        case VstFileReader::PresetCheck::TooShort:
            return "is shorter than the 56 bytes of a VST preset header.";
        case VstFileReader::PresetCheck::EmptyChunk: return "holds an empty chunk.";
        case VstFileReader::PresetCheck::NotPreset:
        case VstFileReader::PresetCheck::Truncated:
        case VstFileReader::PresetCheck::Complete:
        default:
            return "is no complete VST preset (its parameter count or chunk size does not fit its size).";
    }
}

// The first stored preset (by name) with the hash whose stored data equal blob, byte for byte.
bool findDuplicate(Nelvo::NelvoDb& db, long long hash, const std::vector<std::uint8_t>& blob,
                   std::string& name, std::int64_t& id, DbError& error)
{
    // Presets that share the hash are only candidates; equal data is confirmed by comparing whole
    // blobs. A failed select returns false just as no match does, with error set.
    std::map<std::string, std::int64_t> sameHash;
    if (!db.SelectPresetsWithHash(hash, sameHash, error))
        return false;
    std::vector<std::uint8_t> stored;
    for (const auto& [storedName, storedId] : sameHash)
    {
        // A candidate whose data cannot be read is skipped and the search goes on.
        if (!db.GetPresetData(storedId, stored, error))
            continue;
        if (stored == blob)
        {
            name = storedName;
            id = storedId;
            return true;
        }
    }
    return false;
}
} // namespace

bool NelvoPilot::TakeCurrentProgramImage(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                         bool fileBank, const juce::String& bankName,
                                         std::size_t programIndex, juce::MemoryBlock& image)
{
    // With false, saveToFXBFile writes only the current program as a single preset image, not the
    // bank. An image that JUCE reports as saved is still checked, since it can lack its chunk.
    if (wrapped != nullptr && juce::VSTPluginFormat::saveToFXBFile(wrapped, image, false)
        && isUsableProgramImage(image))
        return true;
    // The message names the bank and program index only when the program comes from a bank file.
    const std::string message =
        fileBank
            ? "Failed to import bank '" + ::text(bankName) + "', because the FileData of preset at index "
                  + std::to_string(programIndex) + " could not be retrieved."
            : std::string("Failed to import preset, because it's FileData could not be retrieved.");
    LogError(message.c_str(), context != nullptr ? context->instance : 0);
    return false;
}

bool NelvoPilot::ImportBankOrPresetDataIntoDb(const SImportContext* context, std::int32_t authorId,
                                              bool autoAssign, std::int32_t typeId,
                                              juce::AudioPluginInstance* wrapped, std::int64_t importedBy,
                                              std::int64_t importedAt, std::int64_t bankId,
                                              std::size_t programIndex, const juce::String& bankName,
                                              const juce::String& name, juce::MemoryBlock* image,
                                              bool virtualBank, Nelvo::SImportItemFindings* findings)
{
    // Findings are cleared first, so a caller never sees values left from an earlier item, even
    // when this call fails early.
    if (findings != nullptr)
        *findings = {};
    if (context == nullptr || context->db == nullptr)
    {
        LogInternalError("'NelvoPilot::ImportBankOrPresetDataIntoDb' was called without a presets database.",
                         context != nullptr ? context->instance : 0, __FILE__, __LINE__);
        return false;
    }
    const std::uint16_t instance = context->instance;
    Nelvo::NelvoDb& db = *context->db;
    // Only a real bank, not the internal virtual one, words its messages as a bank import with an
    // index.
    const bool fileBank = bankId != 0 && !virtualBank;
    const std::string B = ::text(bankName);
    const std::string I = std::to_string(programIndex);

    // 1. The image: the one handed in, or the wrapped plug-in's current program.
    juce::MemoryBlock ownImage;
    // ownImage lives for the whole call, so image may point at it through every step below.
    if (image == nullptr)
    {
        if (!TakeCurrentProgramImage(context, wrapped, fileBank, bankName, programIndex, ownImage))
            return false;
        image = &ownImage;
    }

    // 2. The name; a program without one gets a name from its position.
    std::string N = ::text(name);
    // The name falls back in order: the given name, the plug-in's name for that program, then a
    // position name, such as 'Program 1' for index 0.
    if (N.empty() && wrapped != nullptr)
        N = ::text(wrapped->getProgramName(static_cast<int>(programIndex)));
    if (N.empty())
        N = "Program " + std::to_string(programIndex + 1);

    const auto* bytes = static_cast<const std::uint8_t*>(image->getData());
    const std::size_t size = image->getSize();
    // A handed-in image is checked here as well, so no caller can get an incomplete image into the
    // database.
    const auto check = VstFileReader::CheckPresetImage(bytes, size);
    if (check != VstFileReader::PresetCheck::Complete)
    {
        const std::string reason = incompleteReason(check);
        const std::string message =
            fileBank ? "Failed to import bank '" + B + "', because the FileData of preset '" + N
                           + "' at index " + I + " " + reason
                     : "Failed to import preset '" + N + "', because its FileData " + reason;
        LogError(message.c_str(), instance);
        return false;
    }

    // 3. and 4. Stored data, hash and an equal stored preset.
    std::vector<std::uint8_t> blob;
    // The blob is what gets stored and compared. The hash is taken from the image bytes and only
    // narrows the candidates for the byte comparison.
    PresetDataBlob::Build(bytes, size, blob);
    const long long hash = PresetDataBlob::Hash(bytes, size);
    DbError error;
    // 4. to 9. One change: a preset is stored with its tags and author or not at all (an
    // import cut off between them would leave it without them for good, as a second import
    // finds it stored). Within a bank the bank's own transaction holds it.
    const auto write = [&]() -> bool
    {
        std::string D;
        std::int64_t d = 0;
        // The duplicate's name goes into the findings even when the import then goes on to link
        // that existing preset into a bank.
        const bool duplicate = findDuplicate(db, hash, blob, D, d, error);
        if (findings != nullptr && duplicate)
        {
            findings->alreadyStored = 1;
            findings->storedName = juce::String::fromUTF8(D.c_str());
        }
        const std::string sameData = " is already in the database with exactly the same FileData (with Name '"
                                     + D + "' and ID '" + std::to_string(d)
                                     + "') and thus was not inserted into it again.";

        std::int64_t presetId = 0;
        // A single preset that is already stored counts as success: nothing is written, and no
        // tags or author are added to the stored one.
        if (duplicate && bankId == 0)
        {
            // 5.
            LogVerbose(("The preset '" + N + "'" + sameData).c_str(), instance);
            return true;
        }
        if (duplicate)
        {
            // 6.
            if (d < 1)
            {
                const std::string message =
                    virtualBank
                        ? "Failed to import preset '" + N
                              + "', because the ID of a duplicate of it already in the database (with Name '"
                              + D + "') could not be retrieved."
                        : "Failed to import bank '" + B + "', because the ID of a duplicate of preset '" + N
                              + "' at index " + I + " already in the database (with Name '" + D
                              + "') could not be retrieved.";
                LogInternalError(message.c_str(), instance, __FILE__, __LINE__);
                return false;
            }
            const std::string where =
                virtualBank ? "' of the internal bank" : "' contained in bank '" + B + "'";
            LogVerbose(("The preset '" + N + where + sameData).c_str(), instance);
            presetId = d;
        }
        else
        {
            // 7.
            long long newId = 0;
            // The blob size is narrowed to 32 bits for the database call.
            const bool inserted =
                db.InsertPreset(N, hash, blob.data(), static_cast<std::int32_t>(blob.size()), error,
                                importedBy, importedAt, &newId);
            // A zero error code without a usable ID means the insert reported success but gave no
            // row ID, and that case gets its own message.
            if (!inserted || newId < 1)
            {
                std::string message;
                if (error.Code != 0)
                    message = fileBank ? "Failed to import bank '" + B
                                             + "', because 'InsertPreset' for preset '" + N + "' at index "
                                             + I + " failed with the following error: " + error.ToString()
                                       : "Failed to import preset '" + N
                                             + "', because 'InsertPreset' failed with the following error: "
                                             + error.ToString();
                else
                    message =
                        fileBank
                            ? "Failed to import bank '" + B
                                  + "', because 'InsertPreset' was not able to retrieve a valid ID for the "
                                    "just inserted preset '"
                                  + N + "'."
                            : "Failed to import preset '" + N
                                  + "', because 'InsertPreset' was not able to retrieve a valid ID for that "
                                    "just inserted preset.";
                LogError(message.c_str(), instance);
                return false;
            }
            presetId = newId;
        }

        // 8.
        if (bankId != 0
            && !db.InsertBankPreset(bankId, static_cast<std::int64_t>(programIndex), presetId, virtualBank,
                                    error))
        {
            if (!virtualBank)
            {
                const std::string message =
                    "Failed to import bank '" + B + "', because 'InsertBankPreset' (with arguments 'bankID'='"
                    + std::to_string(bankId) + "' and 'bankIndex'='" + I + "' and 'presetID'='"
                    + std::to_string(presetId) + "') failed with the following error: " + error.ToString();
                LogError(message.c_str(), instance);
                return false;
            }
            const std::string message =
                "Failed to add preset '" + N
                + "' to virtual bank, because 'InsertBankPreset' (with arguments 'bankID'='"
                + std::to_string(bankId) + "' and 'presetID'='" + std::to_string(presetId)
                + "') failed with the following error: " + error.ToString();
            LogError(message.c_str(), instance);
        }

        // 9. Type tags and author of a new preset; their failures are not reported.
        if (!duplicate)
        {
            // AutoTagType is given only this one preset, so the first entry of the map is its
            // entry.
            if (autoAssign)
            {
                Nelvo::PresetTagsMap tags;
                Nelvo::AutoTagType({Nelvo::PresetIdAndName{presetId, N}}, tags);
                if (!tags.empty())
                    db.InsertPresetTags(*tags.begin(), error);
            }
            else if (typeId < -100 || typeId > 1000)
                db.InsertPresetTag(presetId, typeId, error);
            if (authorId > 0)
                db.InsertPresetAuthor(presetId, authorId, error);
        }
        return true;
    };
    // With a bank, write runs directly, without a transaction of its own.
    if (bankId != 0)
        return write();
    // Transaction failures go through ReportTransactionFailure, so a busy database is passed back
    // in the findings instead of being logged.
    const auto failed = [&](const char* step)
    {
        return ReportTransactionFailure(context,
                                        "Failed to import preset '" + N + "', because '" + step
                                            + "' failed with the following error: " + error.ToString(),
                                        error, findings);
    };
    Nelvo::DbTransaction transaction(db);
    if (!transaction.Begin(error))
        return failed("BeginTransaction");
    // write has already logged its failure; the transaction is left without a commit.
    if (!write())
        return false;
    if (!transaction.Commit(error))
        return failed("CommitTransaction");
    return true;
}

bool NelvoPilot::ReportTransactionFailure(const SImportContext* context, const std::string& message,
                                          const DbError& error, Nelvo::SImportItemFindings* findings)
{
    // SQLite keeps the primary result code in the low byte of an extended code, so the mask
    // catches every busy variant. The busy failure is stored for the caller, and it is logged only
    // when no findings are given.
    if (findings != nullptr && (error.Code & 0xFF) == 5 /* SQLITE_BUSY */)
    {
        findings->fileBusy = true;
        findings->busyFailure = juce::String::fromUTF8(message.c_str());
        return false;
    }
    LogError(message.c_str(), context != nullptr ? context->instance : 0);
    return false;
}

bool NelvoPilot::ImportCurrentProgramIntoDb(const SImportContext* context, std::int32_t authorId,
                                            bool autoAssign, std::int32_t typeId,
                                            juce::AudioPluginInstance* wrapped, bool virtualBank,
                                            std::int64_t importedBy, std::int64_t importedAt,
                                            const juce::String& name, juce::MemoryBlock* image,
                                            Nelvo::SImportItemFindings* findings)
{
    // A negative current program is taken as 0; the index is used for the name fallback.
    const int current = wrapped != nullptr ? std::max(0, wrapped->getCurrentProgram()) : 0;
    // Bank ID 0 makes this a single-preset import with its own transaction.
    return ImportBankOrPresetDataIntoDb(context, authorId, autoAssign, typeId, wrapped, importedBy,
                                        importedAt, 0, static_cast<std::size_t>(current), {}, name, image,
                                        virtualBank, findings);
}

namespace
{
// Hands the chunk of a chunk bank image (checked by MakeLoadableCopy) to the plug-in. JUCE's bank
// loader ignores the plug-in's answer, and many plug-ins answer 0 even when they took the chunk
// (every JUCE-built one does): the chunk counts as refused when the answer is 0 and the plug-in's
// bank is the same as before, unless that bank is the file's chunk itself (then the plug-in holds
// the file's programs either way).
bool LoadChunkBank(juce::AudioPluginInstance& wrapped, Vst2::AEffect& effect, juce::MemoryBlock& image)
{
    auto* bytes = static_cast<std::uint8_t*>(image.getData());
    // The chunk's 32-bit size follows the bank header, and the chunk bytes follow that size field.
    const std::uint32_t chunkSize = VstFileReader::ReadUInt32(bytes + VstFileReader::bankHeaderSize);
    void* chunk = bytes + VstFileReader::bankHeaderSize + 4;

    juce::MemoryBlock before;
    // The bank before the hand-over; it is kept only to tell a refused chunk from an accepted one
    // when the plug-in answers 0.
    const bool hadBank = juce::VSTPluginFormat::getChunkData(&wrapped, before, false);
    const auto answer = effect.dispatcher(&effect, Vst2::effSetChunk, 0, static_cast<Vst2::VstIntPtr>(chunkSize),
                                          chunk, 0.0f);
    if (answer == 0 && hadBank)
    {
        juce::MemoryBlock after;
        const bool unchanged = juce::VSTPluginFormat::getChunkData(&wrapped, after, false) && after == before;
        // Examples: with an answer of 0, a bank that is unchanged and differs from the file's
        // chunk counts as refused. A changed bank, or one already equal to the chunk, counts as
        // loaded.
        if (unchanged && !before.matches(chunk, chunkSize))
            return false;
    }

    // JUCE keeps the program names of a plug-in that cannot name a program by its index, and
    // renews them only when it hands over a bank chunk itself.
    char name[264] = {};
    // An answer of 0 to the indexed name request marks a plug-in that cannot name programs by
    // index. For such a plug-in the chunk is handed over again through JUCE, so that JUCE renews
    // the program names.
    if (effect.dispatcher(&effect, Vst2::effGetProgramNameIndexed, 0, -1, name, 0.0f) == 0)
        juce::VSTPluginFormat::setChunkData(&wrapped, chunk, static_cast<int>(chunkSize), false);
    return true;
}
} // namespace

bool NelvoPilot::LoadFileDataIntoVST(juce::AudioPluginInstance* wrapped, const juce::MemoryBlock& data,
                                     bool isBank)
{
    // Loading needs the VST2 effect behind the JUCE instance; without one, nothing is loaded.
    if (wrapped == nullptr)
        return false;
    NelvoProcessor::Visitor visitor;
    wrapped->getExtensions(visitor);
    if (visitor.effect == nullptr)
        return false;
    juce::MemoryBlock copy;
    // The plug-in receives pointers into this checked copy, never into data.
    if (!VstFileReader::MakeLoadableCopy(data.getData(), data.getSize(), isBank, copy))
        return false;
    // The copy must fit the plug-in's current program, its program count and whether it keeps
    // programs as chunks, or it is not loaded.
    VstFileReader::LoadTarget target;
    target.currentProgram = wrapped->getCurrentProgram();
    target.numPrograms = wrapped->getNumPrograms();
    target.programChunks = (visitor.effect->flags & Vst2::effFlagsProgramChunks) != 0;
    if (!VstFileReader::FitsLoadTarget(copy.getData(), copy.getSize(), target))
        return false;
    // Chunk banks bypass loadFromFXBFile, which ignores the plug-in's answer, so that
    // LoadChunkBank can judge a refusal itself.
    if (isBank
        && VstFileReader::KindOf(static_cast<const std::uint8_t*>(copy.getData()), copy.getSize())
               == VstFileReader::Kind::ChunkBank)
        return LoadChunkBank(*wrapped, *visitor.effect, copy);
    return juce::VSTPluginFormat::loadFromFXBFile(wrapped, copy.getData(), copy.getSize());
}

// Always returns false, so callers can return its result directly.
bool NelvoPilot::ReportNoWrappedPlugin(const SImportContext* context, const char* function,
                                       const char* sourcePath, int line)
{
    LogInternalError(
        ("'NelvoPilot::" + std::string(function) + "' was called without a wrapped VST.").c_str(),
        context != nullptr ? context->instance : 0, sourcePath, line);
    return false;
}

bool NelvoPilot::ImportOrLoadPresetFile(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                        const std::vector<std::int32_t>& acceptedIds, bool load,
                                        std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                        const juce::String& path, Nelvo::SImportItemFindings* findings)
{
    if (findings != nullptr)
        *findings = {};
    if (wrapped == nullptr)
        return ReportNoWrappedPlugin(context, "ImportOrLoadPresetFile", __FILE__, __LINE__);
    const std::uint16_t instance = context != nullptr ? context->instance : 0;
    LogVerbose(((load ? "Loading" : "Importing") + std::string(" preset '") + ::text(path) + "'...").c_str(),
               instance);

    SFileTestResult outcome;
    juce::String name;
    juce::MemoryBlock data;
    // Tests the file as a preset rather than a bank, against acceptedIds, and gives back its name
    // and data. A failed test is reported with the outcome it produced.
    if (!TestBankOrPresetFile(path, false, acceptedIds, &outcome, &name, &data))
    {
        HandleLoadBankOrPresetIntoVSTError(context, path, false, outcome);
        return false;
    }
    if (!load)
    {
        // The file is outside input: its header and everything it declares must be present.
        const auto check =
            VstFileReader::CheckPresetImage(static_cast<const std::uint8_t*>(data.getData()), data.getSize());
        if (check != VstFileReader::PresetCheck::Complete)
        {
            const std::string reason = check == VstFileReader::PresetCheck::TooShort
                                           ? "it is shorter than the 56 bytes of a VST preset header."
                                       : check == VstFileReader::PresetCheck::EmptyChunk
                                           ? "it holds an empty chunk."
                                           : "its parameter count or chunk size does not fit its size.";
            LogError(("Failed to import preset file '" + ::text(path) + "', because " + reason).c_str(),
                     instance);
            return false;
        }
        // Without a database the import still goes through ImportBankOrPresetDataIntoDb, which
        // logs the missing database and returns false.
        if (context == nullptr || context->db == nullptr)
            return ImportBankOrPresetDataIntoDb(context, authorId, autoAssign, typeId, wrapped, 0, 0, 0, 0,
                                                {}, name, &data, false, findings);
        // The current program index serves only for the name fallback, since bank ID 0 makes this
        // a single preset.
        const int current = std::max(0, wrapped->getCurrentProgram());
        return ImportBankOrPresetDataIntoDb(
            context, authorId, autoAssign, typeId, wrapped, context->db->CurrentUser.ID, now(), 0,
            static_cast<std::size_t>(current), {}, name, &data, false, findings);
    }
    // The load path skips the completeness check above; LoadFileDataIntoVST checks its own copy.
    if (LoadFileDataIntoVST(wrapped, data, false))
    {
        NelvoProcessor::AnnounceLoad(*wrapped);
        return true;
    }
    // A load failure is reported as a native load problem, reusing the outcome from the file test.
    outcome.Result = TestResult::NativeLoadProblem;
    HandleLoadBankOrPresetIntoVSTError(context, path, false, outcome);
    return false;
}

bool NelvoPilot::ImportInternalPreset(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                      std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                      const juce::String& name, Nelvo::SImportItemFindings* findings)
{
    if (findings != nullptr)
        *findings = {};
    if (wrapped == nullptr)
        return ReportNoWrappedPlugin(context, "ImportInternalPreset", __FILE__, __LINE__);
    // The importing user is 0 when there is no database; the import then fails and logs that.
    const std::int64_t user = context != nullptr && context->db != nullptr ? context->db->CurrentUser.ID : 0;
    // A null image makes the import take the plug-in's current program.
    return ImportCurrentProgramIntoDb(context, authorId, autoAssign, typeId, wrapped, true, user, now(), name,
                                      nullptr, findings);
}
