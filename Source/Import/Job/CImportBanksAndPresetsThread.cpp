/*
 * Runs one import or load job on its own thread, handing every step to the message thread as text
 * and waiting for an answer before going on. startJob stores the job number and starts run(),
 * which sorts the items, may wait for Start, and then sends a progress message and, for a bank or
 * preset, an item message per item, each waited on through waitForAnswer. answer(), called on the
 * message thread, stores the item's outcome and packs the job number and an answer count into one
 * 64-bit atomic, so the worker can tell a fresh answer from a stale one. takeItem and the item
 * state decide whether an item whose wait ended may still run. Every return from run() sends the
 * "F:" message after result is filled in.
 */
#include "CImportBanksAndPresetsThread.h"

#include "ImportJobMessages.h"
#include "LogFunctions.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace Nelvo
{
namespace
{
using Clock = std::chrono::steady_clock;

bool isPresetItem(const juce::String& item)
{
    // The marker match is exact and case-sensitive, while the extension test ignores case, so
    // "Pad.FXP" is a preset.
    return item == ImportJobMessages::currentProgramMarker || item.endsWithIgnoreCase(".fxp");
}

bool isBankItem(const juce::String& item)
{
    return item == ImportJobMessages::internalBankMarker || item.endsWithIgnoreCase(".fxb");
}

// The name under which an item is reported: the job's name for an internal item, else the file's
// full path.
juce::String displayName(const juce::String& item, bool internal, const juce::String& jobName)
{
    if (internal)
        return jobName;
    // A relative item, such as a bare name, is reported exactly as given.
    return juce::File::isAbsolutePath(item) ? juce::File(item).getFullPathName() : item;
}

// The stop cause of a wait for the dialog that timed out.
juce::String noAnswerWithin(int timeoutMs)
{
    // Rounds up to whole seconds: 5000 ms gives "5 s", 5001 ms gives "6 s".
    return "the editor did not respond within " + juce::String((timeoutMs + 999) / 1000) + " s";
}
} // namespace

CImportBanksAndPresetsThread::CImportBanksAndPresetsThread(SImportJobFields& fields,
                                                           std::uint16_t instanceNumber, STimeouts limits)
    : juce::Thread("BanksAndPresetsImport"),
      job(fields),
      instance(instanceNumber),
      timeouts(limits)
{
    // -1 means no type tag and no author until run() takes the options.
    result.typeTagId = -1;
    result.authorId = -1;
}

CImportBanksAndPresetsThread::CImportBanksAndPresetsThread(SImportJobFields& fields,
                                                           std::uint16_t instanceNumber)
    : CImportBanksAndPresetsThread(fields, instanceNumber, STimeouts{})
{
}

CImportBanksAndPresetsThread::~CImportBanksAndPresetsThread()
{
    // Cooperative: the worker only ever waits or sleeps briefly, so it ends at once.
    signalThreadShouldExit();
    // Wakes a worker blocked in wait(-1); with the exit requested and no answer, waitForAnswer
    // returns exitRequested.
    notify();
    waitForThreadToExit(-1);
}

bool CImportBanksAndPresetsThread::startJob(std::uint32_t jobNumber)
{
    // Refused while a job runs, so nextJob and the shared fields stay those of the running job.
    if (isThreadRunning())
        return false;
    nextJob.store(jobNumber);
    startThread();
    return true;
}

void CImportBanksAndPresetsThread::answer(std::uint32_t jobNumber, bool answerResult,
                                          std::int32_t presetCount, const SImportItemFindings& findings)
{
    const auto given = answers.load();
    const auto answeredJob = static_cast<std::uint32_t>(given >> 32);
    // An older job number is dropped; a newer one restarts the count at 1.
    if (answeredJob > jobNumber)
        return; // an answer for a job that has ended
    // These are stored before answers, so a worker that sees the new count reads this answer's
    // values.
    itemResult.store(answerResult);
    itemPresetCount.store(presetCount);
    {
        const std::lock_guard<std::mutex> hold(findingsLock);
        itemFindings = findings;
    }
    // Example: answers holding job 3 with count 2 becomes job 3 with count 3; answer(4, ...) makes
    // it job 4 with count 1.
    const auto count = answeredJob == jobNumber ? (given & 0xffffffffu) + 1 : 1;
    answers.store((static_cast<std::uint64_t>(jobNumber) << 32) | count);
    // If the worker is not waiting, the signal stays set and ends its next wait at once, which is
    // why run() drains it first.
    notify();
}

CImportBanksAndPresetsThread::WaitOutcome CImportBanksAndPresetsThread::waitForAnswer(int timeoutMs)
{
    // An exit request alone does not end the wait: a message already sent is still answered (an
    // item runs to its end). Being woken without an answer while the exit is requested does
    // (Cancel before Start, or the dialog going).
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    const auto answered = [this]
    {
        const auto given = answers.load();
        // Only an answer carrying runningJob whose count exceeds answersTaken counts. Taking the
        // count jumps answersTaken to it, so with answersTaken 1 and count 3, both answers are
        // used up by this one wait.
        if (static_cast<std::uint32_t>(given >> 32) != runningJob || (given & 0xffffffffu) <= answersTaken)
            return false;
        answersTaken = static_cast<std::uint32_t>(given & 0xffffffffu);
        return true;
    };
    for (;;)
    {
        // Checked before waiting, so an answer whose wake-up was already used up is not missed.
        if (answered())
            return WaitOutcome::answered;
        bool woken = false;
        if (timeoutMs < 0)
            woken = wait(-1);
        else
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return WaitOutcome::timedOut;
            woken = wait(static_cast<int>(left));
        }
        if (answered())
            return WaitOutcome::answered;
        // A wake-up with neither an answer nor an exit request loops again. A limited wait that
        // lapses loops as well and then returns timedOut, even when the exit is requested.
        if (woken && threadShouldExit())
            return WaitOutcome::exitRequested;
    }
}

bool CImportBanksAndPresetsThread::takeItem()
{
    int sent = itemSent;
    // Succeeds only from itemSent. The worker's withdrawal moves itemSent to noItem, so exactly
    // one of the two sides wins.
    return itemState.compare_exchange_strong(sent, itemTaken);
}

void CImportBanksAndPresetsThread::sendFinished()
{
    sendActionMessage(ImportJobMessages::encodeFinishedMessage(result.canceled));
}

void CImportBanksAndPresetsThread::rememberFolder(juce::String& folder, const juce::StringArray& list,
                                                  const juce::String& path)
{
    // A relative path leaves the folder unchanged.
    if (!juce::File::isAbsolutePath(path))
        return;
    const auto found = juce::File(path).getParentDirectory();
    // The first imported file, or an empty folder, sets the folder to the file's parent.
    if (list.size() == 1 || folder.isEmpty())
    {
        folder = found.getFullPathName();
        return;
    }
    const juce::File remembered(folder);
    if (found == remembered)
        return;
    // Nested folders give the outer one, sibling folders the one whose name sorts first.
    if (remembered.isAChildOf(found)
        || (remembered.getParentDirectory() == found.getParentDirectory()
            && found.getFileNameWithoutExtension().toLowerCase().compare(
                   remembered.getFileNameWithoutExtension().toLowerCase())
                   < 0))
        folder = found.getFullPathName();
}

void CImportBanksAndPresetsThread::run()
{
    // A signal left over from an answer that came too late belongs to no wait of this job.
    wait(0);
    runningJob = nextJob.load();
    // answer() starts a new job's count at 1, so 0 lets its first answer through.
    answersTaken = 0;

    const bool loadMode = job.jobLoadMode.load();
    auto takeOptions = [this, loadMode]
    {
        // Load mode turns auto-assign off and sets author and type to -1, and auto-assign also
        // clears the type. Example: an import with auto-assign off, type 7 and author 3 gives
        // typeTagId 7 and authorId 3.
        const bool autoAssign = !loadMode && job.jobAutoAssignTypes.load();
        result.autoAssignTypeTags = autoAssign;
        result.typeTagId = loadMode || autoAssign ? -1 : job.jobTypeId.load();
        result.authorId = loadMode ? -1 : job.jobAuthorId.load();
    };

    // Reset first, because takeOptions writes into result.
    result = SImportResult();
    result.itemCount = job.jobFiles.size();
    result.loadOnly = loadMode;
    takeOptions();

    juce::StringArray banks, presets, others;
    for (const auto& item : job.jobFiles)
    {
        if (isPresetItem(item))
            presets.add(item);
        else if (isBankItem(item))
            banks.add(item);
        else
            others.add(item);
    }
    result.banksCount = banks.size();
    result.presetsCount = presets.size();
    result.othersCount = others.size();
    // Banks, then presets, then the rest, each group keeping its order: [x.fxp, y.txt, z.fxb]
    // becomes [z.fxb, x.fxp, y.txt].
    job.jobFiles = banks;
    job.jobFiles.addArray(presets);
    job.jobFiles.addArray(others);
    job.progressFraction.store(0.0);

    const auto end = [this] { sendFinished(); };

    // An exit asked for before the run began (Cancel, or the dialog going right after the start)
    // may have had its wake-up taken by the drain above: no wait could end then.
    if (threadShouldExit())
    {
        result.canceled = true;
        return end();
    }

    const std::int32_t delayMs = job.jobStartDelayMs.load();
    if (!loadMode && delayMs != 0)
    {
        juce::String prompt;
        ImportJobMessages::encodeProgressMessage(ImportJobMessages::startPrompt, 0, 0, prompt);
        sendActionMessage(prompt);
        // Example: a delay of 10000 ms with the default grace gives 15000 ms. A negative delay
        // waits without limit.
        const int limit = delayMs > 0 ? delayMs + timeouts.startGraceMs : -1;
        const auto outcome = waitForAnswer(limit);
        if (outcome != WaitOutcome::answered)
        {
            // A timed-out Start is not a cancel and gets a stop cause instead.
            result.canceled = outcome == WaitOutcome::exitRequested;
            if (outcome == WaitOutcome::timedOut)
                result.stopCause = noAnswerWithin(limit);
            return end();
        }
    }
    if (!loadMode)
        takeOptions();

    std::vector<std::uint32_t> itemTimes;
    const juce::StringArray items = job.jobFiles;
    for (const auto& item : items)
    {
        if (threadShouldExit())
        {
            result.canceled = true;
            return end();
        }
        const bool internalPreset = item == ImportJobMessages::currentProgramMarker;
        const bool internalBank = item == ImportJobMessages::internalBankMarker;
        const bool internal = internalPreset || internalBank;
        const juce::String name = job.jobName;

        std::uint64_t estimate = 0;
        if (result.averageMsPerItem > 0.0)
            estimate = static_cast<std::uint64_t>(
                static_cast<double>(result.itemCount - result.processedCount + 1) * result.averageMsPerItem);
        const juce::String text = internalPreset ? "Internal preset '" + name + "'"
                                  : internalBank ? "Internal bank '" + name + "'"
                                                 : item;
        juce::String progress;
        // Items count from 1; item 0 is the Start prompt.
        ImportJobMessages::encodeProgressMessage(text.toRawUTF8(), result.processedCount + 1, estimate,
                                                 progress);
        sendActionMessage(progress);
        const auto progressOutcome = waitForAnswer(timeouts.progressAnswerMs);
        if (progressOutcome != WaitOutcome::answered || threadShouldExit())
        {
            // An answer that comes while the exit is requested still ends the job as canceled.
            result.canceled = progressOutcome != WaitOutcome::timedOut;
            if (progressOutcome == WaitOutcome::timedOut)
                result.stopCause = noAnswerWithin(timeouts.progressAnswerMs);
            return end();
        }

        const auto started = Clock::now();
        const bool bank = internalBank || (!internal && item.endsWithIgnoreCase(".fxb"));
        const bool preset = !bank && (internalPreset || (!internal && item.endsWithIgnoreCase(".fxp")));
        // Items sorted into the "others" group reach this branch: they are counted and logged as
        // invalid, yet still count as processed.
        if (!bank && !preset)
        {
            ++result.invalidFiles;
            const juce::String message = "The file '" + item
                                         + "' couldn't be imported, because it neither ends with '.fxb' nor "
                                           "with '.fxp'.";
            LogError(message.toRawUTF8(), instance);
        }
        else
        {
            juce::Thread::sleep(timeouts.itemPauseMs);
            // Mode and options are read again for each item, as they may change during the job.
            const bool itemLoad = job.jobLoadMode.load();
            const bool autoAssign = !itemLoad && job.jobAutoAssignTypes.load();
            juce::String itemMessage;
            ImportJobMessages::encodeImportItemMessage(
                bank, internal, itemLoad, itemLoad ? -1 : job.jobAuthorId.load(), autoAssign,
                itemLoad || autoAssign ? -1 : job.jobTypeId.load(), internal ? name : item, itemMessage);
            // Set before sending, so takeItem on the message thread finds itemSent.
            itemState.store(itemSent);
            sendActionMessage(itemMessage);
            auto itemOutcome = waitForAnswer(timeouts.itemAnswerMs);
            if (itemOutcome != WaitOutcome::answered)
            {
                // Withdrawn: the dialog will not run it. Taken already: it runs to its end on the
                // message thread and its answer comes.
                int sent = itemSent;
                // Failing means the dialog took the item; the worker then waits without limit for
                // its answer.
                if (!itemState.compare_exchange_strong(sent, noItem))
                    while (itemOutcome != WaitOutcome::answered)
                        itemOutcome = waitForAnswer(-1);
            }
            // Reset, so a takeItem that comes late for this item fails.
            itemState.store(noItem);
            if (itemOutcome != WaitOutcome::answered)
            {
                // Woken for the exit without an answer (the dialog is going), or no answer in
                // time: the item never runs and is not counted.
                result.canceled = itemOutcome == WaitOutcome::exitRequested;
                if (itemOutcome == WaitOutcome::timedOut)
                    result.stopCause = noAnswerWithin(timeouts.itemAnswerMs);
                return end();
            }
            const bool succeeded = itemResult.load();
            const auto shown = displayName(item, internal, name);
            if (bank)
            {
                (succeeded ? result.importedBanks : result.failedBanks).add(shown);
                if (succeeded)
                {
                    if (!internal)
                        rememberFolder(result.lastBankFolder, result.importedBanks, item);
                    // Under the lock, because answer() writes the findings on the message thread.
                    const std::lock_guard<std::mutex> hold(findingsLock);
                    result.presetsImportedOrLoaded += itemPresetCount.load();
                    result.presetsAlreadyStored += itemFindings.alreadyStored;
                    result.presetsRepeatedInBanks += itemFindings.repeatedInBank;
                }
            }
            else
            {
                (succeeded ? result.importedPresets : result.failedPresets).add(shown);
                if (succeeded)
                {
                    if (!internal)
                        rememberFolder(result.lastPresetFolder, result.importedPresets, item);
                    const std::lock_guard<std::mutex> hold(findingsLock);
                    result.presetsImportedOrLoaded += 1;
                    // A preset adds at most 1, whatever count its findings give.
                    result.presetsAlreadyStored += itemFindings.alreadyStored > 0 ? 1 : 0;
                    if (itemFindings.alreadyStored > 0)
                        result.storedNames.add(itemFindings.storedName);
                }
            }
        }

        ++result.processedCount;
        const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        // The time runs from the progress answer, so it includes the pause before the item
        // message; an invalid file is timed too.
        itemTimes.push_back(static_cast<std::uint32_t>(std::llround(elapsed)));
        double sum = 0.0;
        for (const auto t : itemTimes)
            sum += t;
        // Example: times 120, 80 and 100 ms give an average of 100 ms.
        result.averageMsPerItem = sum / static_cast<double>(itemTimes.size());
        // itemCount is at least 1 inside the loop, so the division is defined; 3 of 10 items gives
        // 0.3.
        job.progressFraction.store(static_cast<double>(result.processedCount)
                                   / static_cast<double>(result.itemCount));
    }
    // Reached only when every item was handled.
    end();
}
} // namespace Nelvo
