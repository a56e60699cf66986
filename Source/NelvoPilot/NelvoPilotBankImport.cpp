#include "NelvoPilot.h"

#include "BankState.h"
#include "DbTransaction.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "NelvoProcessor.h"
#include "PresetDataBlob.h"
#include "VstFileReader.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// A program is requested again every requestEvery polls; a poll sleeps pollMs and then reads the
// current program; a program is given at most maxPolls polls.
constexpr int pollMs = 10;
constexpr int requestEvery = 10;
constexpr int maxPolls = 500;

// Selects the remembered program again when it goes away, whichever way the import ends.
class ProgramRestorer
{
public:
    ProgramRestorer(juce::AudioPluginInstance& plugin, int program) : wrapped(plugin), remembered(program) {}
    ~ProgramRestorer()
    {
        if (remembered >= 0)
            wrapped.setCurrentProgram(remembered);
    }
    ProgramRestorer(const ProgramRestorer&) = delete;
    ProgramRestorer& operator=(const ProgramRestorer&) = delete;

private:
    juce::AudioPluginInstance& wrapped;
    int remembered;
};
// Selects program index of the plug-in and waits until the plug-in reports it as current; false,
// after logging why, when it does not within the polls.
bool SelectProgram(juce::AudioPluginInstance& wrapped, int index, std::uint16_t instance)
{
    // A plug-in that switches at once needs no wait at all.
    wrapped.setCurrentProgram(index);
    int current = wrapped.getCurrentProgram();
    int polls = 0;
    while (current != index && polls < maxPolls)
    {
        if (polls % requestEvery == 0 && polls != 0)
            wrapped.setCurrentProgram(index);
        juce::Thread::sleep(pollMs);
        ++polls;
        current = wrapped.getCurrentProgram();
    }
    if (current != index)
    {
        LogError(("Import failed, because the VST refused to set the current program to '"
                  + std::to_string(index) + "'. Instead it still was '" + std::to_string(current) + "' after "
                  + std::to_string(5010) + " milliseconds.")
                     .c_str(),
                 instance);
        return false;
    }
    if (polls > 1)
        LogVerbose(("Waited " + std::to_string(pollMs * polls)
                    + " milliseconds until the current program was '" + std::to_string(current) + "'.")
                       .c_str(),
                   instance);
    return true;
}

// What the plug-in gave for one program of the bank: the hash and size of its image, the image
// itself when it was kept, and the name it is stored under (empty: the plug-in's name of the
// program).
struct ProgramRead
{
    juce::MemoryBlock image;
    long long hash = 0;
    std::size_t size = 0;
    bool kept = false;
    juce::String name;
    bool repeatsEarlier = false; // its stored data equal those of an earlier program of the bank
};

std::vector<std::uint8_t> BlobOf(const juce::MemoryBlock& image)
{
    std::vector<std::uint8_t> blob;
    PresetDataBlob::Build(static_cast<const std::uint8_t*>(image.getData()), image.getSize(), blob);
    return blob;
}

long long HashOf(const juce::MemoryBlock& image)
{
    return PresetDataBlob::Hash(static_cast<const std::uint8_t*>(image.getData()), image.getSize());
}

// Whether two programs' stored data are equal: byte for byte where both images were kept, by
// hash and size otherwise.
bool SameData(const ProgramRead& a, const ProgramRead& b)
{
    return a.hash == b.hash && a.size == b.size && (!a.kept || !b.kept || BlobOf(a.image) == BlobOf(b.image));
}

// Marks the programs that repeat an earlier program of the same bank: the database stores them
// once and lists them at each of their positions.
void MarkRepeats(std::vector<ProgramRead>& programs)
{
    std::multimap<long long, std::size_t> byHash;
    for (std::size_t index = 0; index < programs.size(); ++index)
    {
        const auto [first, last] = byHash.equal_range(programs[index].hash);
        for (auto earlier = first; earlier != last && !programs[index].repeatsEarlier; ++earlier)
            programs[index].repeatsEarlier = SameData(programs[earlier->second], programs[index]);
        if (!programs[index].repeatsEarlier)
            byHash.emplace(programs[index].hash, index);
    }
}

// Selects program index and takes its image again, while the bank is written: the plug-in must
// give what it gave when the bank was read. False, after logging why, when it cannot or does not.
bool ReadAgain(const NelvoPilot::SImportContext* context, juce::AudioPluginInstance& wrapped, bool bankFile,
               const juce::String& bankText, std::size_t index, ProgramRead& program)
{
    const std::uint16_t instance = context != nullptr ? context->instance : 0;
    if (!SelectProgram(wrapped, static_cast<int>(index), instance)
        || !NelvoPilot::TakeCurrentProgramImage(context, &wrapped, bankFile, bankText, index, program.image))
        return false;
    if (program.image.getSize() == program.size && HashOf(program.image) == program.hash)
        return true;
    LogError(("Failed to import bank '" + bankText.toStdString() + "', because the VST gave program '"
              + std::to_string(index) + "' differently when it was read a second time.")
                 .c_str(),
             instance);
    return false;
}

// Selects each of the first count programs in turn and takes the hash and size of its image,
// keeping the image while all kept stay within the context's budget; names come from a bank
// file's own records where it has them. False, after logging why, at the first program that
// cannot be selected or read.
bool ReadPrograms(const NelvoPilot::SImportContext* context, juce::AudioPluginInstance& wrapped, int count,
                  bool bankFile, const juce::String& bankText, const std::vector<std::string>& fileNames,
                  std::vector<ProgramRead>& programs)
{
    const std::uint16_t instance = context != nullptr ? context->instance : 0;
    const std::size_t budget =
        context != nullptr ? context->bankImagesBudget : NelvoPilot::defaultBankImagesBudget;
    std::size_t kept = 0;
    programs.resize(static_cast<std::size_t>(std::max(0, count)));
    for (std::size_t index = 0; index < programs.size(); ++index)
    {
        auto& program = programs[index];
        if (!SelectProgram(wrapped, static_cast<int>(index), instance)
            || !NelvoPilot::TakeCurrentProgramImage(context, &wrapped, bankFile, bankText, index,
                                                    program.image))
            return false;
        program.hash = HashOf(program.image);
        program.size = program.image.getSize();
        program.kept = program.size <= budget - kept;
        if (program.kept)
            kept += program.size;
        else
            program.image.reset();
        if (index < fileNames.size())
            program.name = juce::String::fromUTF8(fileNames[index].c_str());
        if (program.name.isEmpty())
            program.name = wrapped.getProgramName(static_cast<int>(index));
    }
    if (context != nullptr && context->bankImagesKept != nullptr)
        *context->bankImagesKept = kept;
    return true;
}

// The number of programs that a bank image (checked by the file test) holds: a parameter bank
// holds as many as it lists; a chunk bank's count is what its writer said, where 0 is taken as
// "not said" (the whole bank of the plug-in).
int ProgramsOfBankFile(const std::uint8_t* bytes, std::size_t size, int pluginPrograms)
{
    constexpr std::size_t numProgramsAt = 24;
    if (size < numProgramsAt + 4)
        return pluginPrograms;
    const auto listed = static_cast<std::int32_t>(VstFileReader::ReadUInt32(bytes + numProgramsAt));
    switch (VstFileReader::KindOf(bytes, size))
    {
        case VstFileReader::Kind::ParameterBank: return std::max(0, listed);
        case VstFileReader::Kind::ChunkBank: return listed > 0 ? listed : pluginPrograms;
        default: return pluginPrograms;
    }
}
} // namespace

bool NelvoPilot::LoadOrImportBank(const SImportContext* context, std::int32_t authorId, bool autoAssign,
                                  std::int32_t typeId, juce::AudioPluginInstance* wrapped,
                                  const std::vector<std::int32_t>& acceptedIds, bool loadMode,
                                  const juce::String& bankText, std::int32_t* programCount,
                                  Nelvo::SImportItemFindings* findings)
{
    if (findings != nullptr)
        *findings = {};
    const std::uint16_t instance = context != nullptr ? context->instance : 0;
    if (wrapped == nullptr || (!loadMode && (context == nullptr || context->db == nullptr)))
    {
        if (programCount != nullptr)
            *programCount = wrapped != nullptr ? wrapped->getNumPrograms() : 0;
        LogInternalError(
            "'NelvoPilot::LoadOrImportBank' was called without a wrapped VST or a presets database.",
            instance, __FILE__, __LINE__);
        return false;
    }
    const std::string T = bankText.toStdString();

    // 1. Kind: a text beginning with "/" is the absolute path of a bank file, anything else the
    // name of the internal bank ("~" is no path here: it may begin a bank's name).
    const bool bankFile = loadMode || bankText.startsWithChar('/');
    if (bankFile)
        LogVerbose(((loadMode ? "Loading" : "Importing") + std::string(" bank '") + T + "'...").c_str(),
                   instance);
    else
        LogVerbose(("Importing internal bank as '" + T + "'...").c_str(), instance);

    // 2. Remember the current program; make selecting program 0 a change.
    int P = 0;
    int R = -1;
    if (!loadMode)
    {
        P = wrapped->getNumPrograms();
        R = wrapped->getCurrentProgram();
        if (R == 0 && P > 1)
            wrapped->setCurrentProgram(1);
    }
    const ProgramRestorer restorer(*wrapped, R);

    // 3. A bank file is tested and loaded into the wrapped plug-in.
    // JUCE passes the program names of a parameter bank through a Latin-1 text on their way into
    // the plug-in, so the names are taken from the file's own records.
    std::vector<std::string> fileNames;
    if (bankFile)
    {
        if (programCount != nullptr)
            *programCount = wrapped->getNumPrograms();
        SFileTestResult outcome;
        juce::MemoryBlock data;
        bool ok = TestBankOrPresetFile(bankText, true, acceptedIds, &outcome, nullptr, &data);
        if (ok)
        {
            const int current = wrapped->getCurrentProgram();
            ok = LoadFileDataIntoVST(wrapped, data, true);
            if (ok)
            {
                if (!loadMode)
                {
                    const auto* bytes = static_cast<const std::uint8_t*>(data.getData());
                    fileNames = VstFileReader::BankProgramNames(bytes, data.getSize());
                    // Only the file's own programs are imported: a bank of fewer programs than
                    // the plug-in has leaves the others as they were, and they are not the file's.
                    P = std::min(P, ProgramsOfBankFile(bytes, data.getSize(), P));
                    if (programCount != nullptr)
                        *programCount = P;
                }
                data.reset();
                wrapped->setCurrentProgram(current);
                // A loaded bank stays: the generic editor and the host reread the values. An
                // import puts the plug-in's own bank back at the end of its job.
                if (loadMode)
                {
                    NelvoProcessor::AnnounceLoad(*wrapped);
                    return true;
                }
            }
            else
                outcome.Result = TestResult::NativeLoadProblem;
        }
        if (!ok)
        {
            HandleLoadBankOrPresetIntoVSTError(context, bankText, true, outcome);
            return false;
        }
    }
    else if (programCount != nullptr)
        *programCount = P;

    // 4. Everything the plug-in gives is read before the database is written: selecting the
    // programs may take seconds, and other instances sharing the presets file must not wait
    // for the plug-in, only for the writing. Only a bank whose images exceed the budget has the
    // rest of them read again while it is written.
    std::vector<ProgramRead> programs;
    if (!ReadPrograms(context, *wrapped, P, bankFile, bankText, fileNames, programs))
        return false;
    MarkRepeats(programs);

    // 5. to 7. One short transaction, rolled back on every way out that does not commit.
    Nelvo::NelvoDb& db = *context->db;
    DbError error;
    Nelvo::SImportItemFindings found;
    bool begun = false;
    bool stepsDone = false;
    const bool committed = Nelvo::DbTransaction::Run(
        db, error,
        [&](DbError& stepError)
        {
            begun = true;

            // 5.
            const std::int64_t importedAt = juce::Time::currentTimeMillis() / 1000;
            long long bankId = 0;
            if (!db.InsertBank(T, &bankId, stepError, db.CurrentUser.ID, importedAt, !bankFile,
                               authorId > 0 ? authorId : 0)
                || bankId < 1)
            {
                if (stepError.Code == 2067)
                    LogWarning(
                        ("The bank '" + T + "' didn't get imported, because it is already in the database.")
                            .c_str(),
                        instance);
                else
                    LogError(
                        ("Failed to import bank '" + T
                         + "', because 'InsertBank' failed with the following error: " + stepError.ToString())
                            .c_str(),
                        instance);
                return false;
            }

            // 6. Each program as read; one whose image was not kept is read again.
            for (std::size_t index = 0; index < programs.size(); ++index)
            {
                Nelvo::SImportItemFindings program;
                if (!programs[index].kept
                    && !ReadAgain(context, *wrapped, bankFile, bankText, index, programs[index]))
                    return false;
                if (!ImportBankOrPresetDataIntoDb(
                        context, authorId, autoAssign, typeId, wrapped, db.CurrentUser.ID, importedAt, bankId,
                        index, bankText, programs[index].name, &programs[index].image, !bankFile, &program))
                    return false;
                if (!programs[index].kept)
                    programs[index].image.reset();
                if (programs[index].repeatsEarlier)
                    ++found.repeatedInBank;
                else
                    found.alreadyStored += program.alreadyStored;
            }
            stepsDone = true;
            return true;
        });
    if (committed)
    {
        if (findings != nullptr)
            *findings = found;
        return true;
    }
    if (!begun || stepsDone)
        return ReportTransactionFailure(context,
                                        "Failed to import bank '" + T + "', because '"
                                            + (begun ? "CommitTransaction" : "BeginTransaction")
                                            + "' failed with the following error: " + error.ToString(),
                                        error, findings);
    return false;
}

bool NelvoPilot::ImportOrLoadBankFile(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                      const std::vector<std::int32_t>& acceptedIds,
                                      BankSnapshot& wrappedBankCopy, bool load, std::int32_t authorId,
                                      bool autoAssign, std::int32_t typeId, const juce::String& path,
                                      std::int32_t* programCount, Nelvo::SImportItemFindings* findings)
{
    if (wrapped == nullptr)
        return ReportNoWrappedPlugin(context, "ImportOrLoadBankFile", __FILE__, __LINE__);
    if (!load && !wrappedBankCopy.taken)
    {
        // The import replaces the wrapped plug-in's programs: without a copy of them there is no
        // way back, so the import is refused.
        const int current = wrapped->getCurrentProgram();
        juce::MemoryBlock snapshot;
        const bool saved = getBankState(*wrapped, snapshot);
        if (current >= 0)
            wrapped->setCurrentProgram(current);
        if (!saved)
        {
            if (programCount != nullptr)
                *programCount = wrapped->getNumPrograms();
            LogError(
                ("Failed to import bank '" + path.toStdString()
                 + "', because the bank of the wrapped VST could not be saved beforehand, so it could not "
                   "be restored afterwards.")
                    .c_str(),
                context != nullptr ? context->instance : 0);
            return false;
        }
        wrappedBankCopy.state.swapWith(snapshot);
        wrappedBankCopy.taken = true;
        wrappedBankCopy.currentProgram = current;
    }
    return LoadOrImportBank(context, authorId, autoAssign, typeId, wrapped, acceptedIds, load, path,
                            programCount, findings);
}

bool NelvoPilot::ImportInternalBank(const SImportContext* context, juce::AudioPluginInstance* wrapped,
                                    std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                    const juce::String& bankName, std::int32_t* programCount,
                                    Nelvo::SImportItemFindings* findings)
{
    if (wrapped == nullptr)
        return ReportNoWrappedPlugin(context, "ImportInternalBank", __FILE__, __LINE__);
    return LoadOrImportBank(context, authorId, autoAssign, typeId, wrapped, {}, false, bankName, programCount,
                            findings);
}
