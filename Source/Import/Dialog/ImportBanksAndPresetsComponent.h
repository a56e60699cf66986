#pragma once

#include "AppearsOnScreenDetector.h"
#include "CImportBanksAndPresetsThread.h"
#include "DialogEx.h"
#include "DialogExContentBridge.h"
#include "IImportBanksAndPresetsListener.h"
#include "IImportBar.h"
#include "ImportJobMessages.h"
#include "SImportItem.h"
#include "SImportJobFields.h"
#include "SImportProgress.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Nelvo
{
// The content of the import dialog, owned by the control bar. A job (files, or one of the markers
// "%IP&" for the wrapped plug-in's current program and "%IB&" for its internal bank) is sequenced
// by the worker thread "BanksAndPresetsImport"; its first progress message opens the job dialog,
// where the user picks the import options and presses Start (or a countdown does), and watches
// the progress. Each item runs here, on the message thread, through the control bar's import
// functions. When the job has ended the dialog closes, its end is logged and every listener is
// told, the last registered first. One job at a time; message thread only.
class ImportBanksAndPresetsComponent : public juce::Component,
                                       public Qyb_JuceEx::DialogExContentBridge,
                                       public juce::ActionListener,
                                       public juce::ComboBox::Listener,
                                       public juce::Button::Listener,
                                       public juce::TextEditor::Listener,
                                       public juce::Timer,
                                       public AppearsOnScreenDetector
{
public:
    static constexpr const char* currentProgramMarker = ImportJobMessages::currentProgramMarker;
    static constexpr const char* internalBankMarker = ImportJobMessages::internalBankMarker;

    enum class InternalKind
    {
        none,
        preset,
        bank
    };

    // bar: the control bar whose import functions run the items (null: every item fails).
    // timeouts: the worker's waits (tests shorten them).
    explicit ImportBanksAndPresetsComponent(IImportBar* bar);
    ImportBanksAndPresetsComponent(IImportBar* bar, CImportBanksAndPresetsThread::STimeouts timeouts);
    // Closes the job and add dialogs, then stops the worker cooperatively and joins it; a job
    // that ends so is reported to the listeners still registered, and a bank copy nobody put
    // back is put back into the wrapped plug-in.
    ~ImportBanksAndPresetsComponent() override;

    // Listeners are not owned; each removes itself before it goes.
    juce::Array<IImportBanksAndPresetsListener*> listeners;
    void addListener(IImportBanksAndPresetsListener* listener);
    void removeListener(IImportBanksAndPresetsListener* listener);

    // Takes the job and starts the worker. startDelay: -1 waits for the user's Start, 0 starts at
    // once, above 0 counts down that many seconds (a load-only job starts at once). centreOn
    // places the dialog when the bar has no editor. A job while another one has not ended is
    // refused (InternalError); false when refused.
    bool startJob(const juce::StringArray& files, bool loadOnly, std::int16_t startDelay,
                  juce::Component* centreOn, const juce::String& name);
    // Whether a job can start now: no job runs and the worker of the last one has returned (it is
    // given a moment to return from its run after it sent its end).
    bool canStartJob();

    // Asks a running job to stop; false when the worker is not running.
    bool cancelJob();

    // A job runs: from startJob until its end has been handled (its listeners told).
    bool isJobRunning() const { return jobActive; }
    // Whether the worker object exists and its thread runs.
    bool isJobThreadRunning() const;

    // The duration text of the countdown and of the remaining time: "1d, 0h, 1m, 0s".
    static juce::String formatDuration(std::uint64_t seconds);
    // The job dialog's title ("Import 3 banks and 2 presets for X").
    static juce::String composeTitle(bool loadMode, InternalKind kind, std::uint32_t banks,
                                     std::uint32_t presets, std::uint32_t invalidFiles,
                                     const juce::String& pluginName);
    // The progress bar's text: "1 of 3 - 33.33%".
    static juce::String progressText(std::int32_t itemNumber, std::int32_t itemCount);
    // A folder shortened for a label of the given width: folder names behind the leading "/" are
    // replaced by "/.../" one after another; empty when even the last name does not fit.
    static juce::String shortenFolder(const juce::String& folder, const juce::Font& font, int width);
    // The kind of an import job's single marker item.
    static InternalKind internalKindOf(const juce::StringArray& files, bool loadMode);

    // The result callback of the job dialog and the add dialogs.
    static void onDialogClosed(std::uint8_t result, juce::Component* owner,
                               juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog);
    void handleAddDialogResult(std::uint8_t result, juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog);

    void resized() override;
    void actionListenerCallback(const juce::String& message) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void buttonClicked(juce::Button* button) override;
    void buttonStateChanged(juce::Button*) override {}
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void timerCallback() override;
    void appearedOnScreen() override;

    // Runs one item instead of the control bar (tests); returns its result and writes a bank's
    // program count and what it found.
    std::function<bool(const SImportItem& item, std::int32_t& programCount, SImportItemFindings& findings)>
        runItem;
    // How often an item whose presets file another instance held is run again.
    static constexpr int busyItemRetryMs = 250;
    // The clock of the start countdown and of the time-remaining label, in nanoseconds (tests set
    // it; empty: the steady clock).
    std::function<std::int64_t()> clockNs;

    // The job, shared with the worker.
    SImportJobFields job;
    std::int32_t jobItemCount = 0;
    juce::WeakReference<Qyb_JuceEx::DialogEx> jobDialog;
    // The user closed the job's dialog: it stays closed until the job ends.
    bool jobDialogClosed = false;
    bool jobStarted = false;
    SImportProgress lastProgress;
    // The progress bar's value: the worker's fraction, copied on each progress message.
    double progressValue = 0.0;

    juce::ProgressBar progressBar{progressValue};
    juce::String progressBarText; // what the progress bar shows
    juce::Label fileNameLabel;
    juce::Label filePathLabel;
    juce::Label timeRemainingLabel;
    juce::ToggleButton autoAssignButton;
    juce::Label typeLabel;
    juce::ComboBox typesBox;
    juce::Label authorLabel;
    juce::ComboBox authorsBox;
    juce::Label nameLabel;
    juce::TextEditor nameEditor;
    juce::TextButton cancelButton;

    IImportBar* const ownerPilot;
    juce::String shownFolder;
    std::unique_ptr<CImportBanksAndPresetsThread> worker;

private:
    void showDialog();
    void startImport();
    std::int64_t now() const;
    void showAddDialog(juce::Component* content, const juce::String& title, const juce::String& okText);
    // Logs the end of the job, once, whoever listens.
    void logEnd(const SImportResult& result) const;
    void notifyListeners(const SImportResult* result);
    void handleProgressMessage(const juce::String& message);
    void handleImportItemMessage(const juce::String& message);
    // Runs the taken item of the message and answers the worker, unless another instance held the
    // presets file: then the item is kept and runs again on a later tick of the timer, until the
    // worker's wait for an item has passed since it was taken (or the job is cancelled), and only
    // then fails with the Error it would have logged at once. The host's GUI thread so waits no
    // longer than the busy time-out at a time, however long another instance writes.
    void runTakenItem(const juce::String& message);
    // Fails a kept item at once (Cancel, the component going): logs its Error and answers.
    void giveUpKeptItem();
    void endJob();
    bool runItemWithBar(const SImportItem& item, std::int32_t& programCount, SImportItemFindings& findings);
    void fillTypesAndAuthors();
    void setOptionControlsEnabled(bool enabled);

    // Escape closes the job's dialog while it waits for Start, as its close button does.
    struct EscapeKey : juce::KeyListener
    {
        explicit EscapeKey(ImportBanksAndPresetsComponent& c) : component(c) {}
        bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
        ImportBanksAndPresetsComponent& component;
    };
    EscapeKey escapeKey{*this};
    juce::Component* optionControls[7];

    std::uint32_t jobNumber = 0;
    bool jobActive = false;
    InternalKind jobKind = InternalKind::none;
    juce::Component* centreOver = nullptr;
    std::int64_t countdownStartNs = 0;
    std::int64_t lastTimeLabelUpdateNs = 0;
    bool waitCursorShown = false;
    // The message of an item kept because another instance held the presets file, when it was
    // taken, and the Error it fails with when it is given up.
    std::optional<juce::String> keptItem;
    std::int64_t itemTakenNs = 0;
    juce::String keptItemFailure;
    std::vector<juce::WeakReference<Qyb_JuceEx::DialogEx>> addDialogs;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ImportBanksAndPresetsComponent)
    JUCE_DECLARE_NON_COPYABLE(ImportBanksAndPresetsComponent)
};
} // namespace Nelvo
