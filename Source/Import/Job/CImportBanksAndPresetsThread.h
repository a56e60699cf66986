#pragma once

#include "SImportItemFindings.h"
#include "SImportJobFields.h"
#include "SImportResult.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Nelvo
{
// The worker of an import or load job. It only sequences the job: it sorts the items (banks,
// presets, everything else), sends each item's progress message and, for a bank or preset, its
// item message (ImportJobMessages) to its action listener on the message thread, waits for each
// answer with a time-out, times the items and collects the result. It never touches the
// database or the wrapped plug-in; it logs.
//
// Answers carry the number of the job they belong to: an answer that comes after its job gave up
// waiting cannot end a wait of the next job.
class CImportBanksAndPresetsThread : public juce::Thread, public juce::ActionBroadcaster
{
public:
    struct STimeouts
    {
        int startGraceMs = 5000; // added to a positive start delay
        int progressAnswerMs = 5000;
        int itemAnswerMs = 60000;
        int itemPauseMs = 100; // before each item message
    };

    // fields: the dialog's job fields, which outlive the worker; instance: the control bar's
    // instance number, for the log.
    CImportBanksAndPresetsThread(SImportJobFields& fields, std::uint16_t instance, STimeouts timeouts);
    CImportBanksAndPresetsThread(SImportJobFields& fields, std::uint16_t instance);
    ~CImportBanksAndPresetsThread() override;

    // Message thread: starts the thread for job number jobNumber (false when it still runs).
    bool startJob(std::uint32_t jobNumber);

    // Message thread: answers the current wait of job jobNumber (Start, a progress message, or
    // an item message with its result, program count and what it found besides what it stored)
    // and wakes the worker.
    void answer(std::uint32_t jobNumber, bool itemResult, std::int32_t itemPresetCount,
                const SImportItemFindings& findings = {});

    // Message thread: takes the item message that the worker waits for, before the item runs.
    // False when the worker no longer waits for it (it timed out or was asked to exit): the item
    // must not run, as the job's end counts it as not done.
    bool takeItem();

    // How long the worker waits for an item's answer (below 0: without limit).
    int itemAnswerMs() const { return timeouts.itemAnswerMs; }

    // The result of the current or last job; read it after the job's "F:" message.
    SImportResult result;

    void run() override;
    void sendFinished();

private:
    enum class WaitOutcome
    {
        answered,
        timedOut,
        exitRequested
    };
    // Waits for the next answer of the running job: without limit for a negative time-out.
    WaitOutcome waitForAnswer(int timeoutMs);
    void rememberFolder(juce::String& folder, const juce::StringArray& list, const juce::String& path);

    SImportJobFields& job;
    const std::uint16_t instance;
    const STimeouts timeouts;

    std::uint32_t runningJob = 0;   // worker thread: the job run() works on
    std::uint32_t answersTaken = 0; // worker thread: answers of that job used so far
    std::atomic<std::uint32_t> nextJob{0};
    // Job number (high half) and count of answers given to it (low half).
    std::atomic<std::uint64_t> answers{0};
    std::atomic<bool> itemResult{false};
    std::atomic<std::int32_t> itemPresetCount{0};
    // The item message sent last: the dialog takes it before it runs the item, or the worker
    // withdraws it when it stops waiting; whichever comes first decides.
    enum ItemState : int
    {
        noItem,
        itemSent,
        itemTaken
    };
    std::atomic<int> itemState{noItem};
    std::mutex findingsLock; // the answer's findings: written by the message thread, read by the worker
    SImportItemFindings itemFindings;
};
} // namespace Nelvo
