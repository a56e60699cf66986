/*
 * Drives one import or load job of bank and preset files at a time. The job runs on a
 * CImportBanksAndPresetsThread, and this component shows its progress in a dialog. startJob fills
 * the job record it shares with the worker and starts the worker, which then talks back through
 * action messages. A "P" message reports progress; the first one opens the dialog, and each is
 * answered once the job has started. An "I" message is an item to run here on the message thread
 * through the owning bar, and an "F" message ends the job. Before the import starts, a countdown
 * or the Start button leaves time to choose auto-assigned types, a type, an author and, for an
 * internal bank or the current program, a name. A busy item is retried by timer until the worker's
 * answer limit passes. endJob, or the destructor for a job still active, logs the result, tells
 * the listeners and has the bar restore its wrapped bank.
 */
#include "ImportBanksAndPresetsComponent.h"

#include "AuthorComponent.h"
#include "BuiltInTags.h"
#include "CDbAuthorContainer.h"
#include "CDbTagContainer.h"
#include "DialogExContentComponentBase.h"
#include "ImportJobReport.h"
#include "ListenerList.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "SLogEntry.h"
#include "TagComponent.h"

#include <chrono>

namespace Nelvo
{
namespace
{
// These combo item IDs mark the "<no ...>" and "<new ...>" entries. They are negative because a
// JUCE ComboBox uses 0 for "nothing selected".
constexpr int typeNone = -1;
constexpr int typeNew = -2;
const char* const notAvailable = "Not available...";
const char* const noIdeaYet = "Time remaining: no idea yet...";

// Uses a monotonic clock. Its values are only compared with each other: for the countdown, the
// busy-item time limit and the time-label throttle.
std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A width of 0 or less leaves the size to resized().
void setUpLabel(juce::Label& label, const char* name, const juce::String& text, int w, int h)
{
    label.setName(name);
    label.setText(text, juce::dontSendNotification);
    label.setBorderSize(juce::BorderSize<int>(1, 0, 1, 0));
    if (w > 0)
        label.setSize(w, h);
}

// Used both to filter SelectTags and as the only group allowed in the new-type dialog.
CDbTagGroup categoryGroup()
{
    return CDbTagGroup(CategoryTagGroup->ID, CategoryTagGroup->Name);
}
} // namespace

ImportBanksAndPresetsComponent::ImportBanksAndPresetsComponent(IImportBar* bar)
    : ImportBanksAndPresetsComponent(bar, CImportBanksAndPresetsThread::STimeouts{})
{
}

// resized() only moves most controls, so their sizes are fixed here. A null bar gives import
// instance 0.
ImportBanksAndPresetsComponent::ImportBanksAndPresetsComponent(
    IImportBar* bar, CImportBanksAndPresetsThread::STimeouts timeouts)
    : juce::Component("ImportBanksAndPresetsComponent"),
      AppearsOnScreenDetector(static_cast<juce::Component&>(*this)),
      ownerPilot(bar)
{
    setUpLabel(fileNameLabel, "LaFileName", {}, 0, 0);
    setUpLabel(filePathLabel, "LaFilePath", {}, 0, 0);
    setUpLabel(timeRemainingLabel, "LaTimeRemaining", {}, 0, 0);
    autoAssignButton.setName("TbAutoAssignType");
    autoAssignButton.setButtonText("Auto assign types?");
    autoAssignButton.setSize(160, 22);
    setUpLabel(typeLabel, "LaType", "Type:", 40, 22);
    typesBox.setName("CbTypes");
    typesBox.setSize(160, 22);
    setUpLabel(authorLabel, "LaAuthor", "Author:", 50, 22);
    authorsBox.setName("CbAuthors");
    authorsBox.setSize(160, 22);
    setUpLabel(nameLabel, "LaName", {}, 80, 22);
    nameEditor.setName("TeName");
    nameEditor.setSize(160, 22);
    cancelButton.setName("TbCancel");
    cancelButton.setButtonText("Start");
    cancelButton.setSize(60, 22);

    // The order matters. showDialog always shows entries 0 to 4 (auto assign, type, author) and
    // shows entries 5 and 6 (name) only for an internal job.
    optionControls[0] = &autoAssignButton;
    optionControls[1] = &typeLabel;
    optionControls[2] = &typesBox;
    optionControls[3] = &authorLabel;
    optionControls[4] = &authorsBox;
    optionControls[5] = &nameLabel;
    optionControls[6] = &nameEditor;

    addAndMakeVisible(progressBar);
    addAndMakeVisible(fileNameLabel);
    addAndMakeVisible(filePathLabel);
    addAndMakeVisible(timeRemainingLabel);
    // Added hidden; showDialog makes them visible as the job needs.
    for (auto* control : optionControls)
        addChildComponent(control);
    addAndMakeVisible(cancelButton);

    // The controls are listened to from the start; each handler acts only in the states in
    // which its control is enabled.
    cancelButton.addListener(this);
    autoAssignButton.addListener(this);
    typesBox.addListener(this);
    authorsBox.addListener(this);
    nameEditor.addListener(this);

    // The worker gets the job record that this component later writes the user's choices into.
    worker = std::make_unique<CImportBanksAndPresetsThread>(
        job, bar != nullptr ? bar->getImportInstance() : 0, timeouts);
}

ImportBanksAndPresetsComponent::~ImportBanksAndPresetsComponent()
{
    stopTimer();
    // The dialogs go first: none of them may call back into a component that is going.
    for (auto& dialog : addDialogs)
        delete dialog.get();
    addDialogs.clear();
    if (jobDialog != nullptr)
        delete jobDialog.get();

    if (worker != nullptr)
    {
        worker->removeActionListener(this);
        // Cooperative: the worker only waits on its event or pauses briefly; no item runs on it.
        worker->signalThreadShouldExit();
        worker->notify();
        // A kept item is answered: the worker waits for a taken item's answer.
        giveUpKeptItem();
        // Waits with no time limit; the steps above have already woken the worker and answered it.
        worker->waitForThreadToExit(-1);
        if (jobActive)
        {
            jobActive = false;
            auto& result = worker->result;
            // A stop cause is added only if none was set and the job was canceled or left items
            // unprocessed.
            if (result.stopCause.isEmpty() && (result.canceled || result.processedCount < result.itemCount))
                result.stopCause = "the editor was closed";
            logEnd(result);
            notifyListeners(&result);
            // The bar was not told (it stops listening before it deletes this component): the
            // bank it set aside goes back here.
            if (ownerPilot != nullptr)
                ownerPilot->RestoreWrappedBank();
        }
    }
    if (waitCursorShown)
        juce::MouseCursor::hideWaitCursor();
    // The worker goes only after its thread has exited. Clearing the master makes every
    // WeakReference to this component null, including the one endJob checks.
    worker.reset();
    masterReference.clear();
}

void ImportBanksAndPresetsComponent::addListener(IImportBanksAndPresetsListener* listener)
{
    // A null listener is ignored, and a listener already in the list is not added twice.
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void ImportBanksAndPresetsComponent::removeListener(IImportBanksAndPresetsListener* listener)
{
    listeners.removeFirstMatchingValue(listener);
}

ImportBanksAndPresetsComponent::InternalKind
ImportBanksAndPresetsComponent::internalKindOf(const juce::StringArray& files, bool loadMode)
{
    // Only an import of exactly one entry that equals one of the two markers is internal. Load
    // mode, or any other file count, gives none.
    if (loadMode || files.size() != 1)
        return InternalKind::none;
    if (files[0] == currentProgramMarker)
        return InternalKind::preset;
    if (files[0] == internalBankMarker)
        return InternalKind::bank;
    return InternalKind::none;
}

// Returns false while a job is active. A thread still finishing its run gets up to 2 s before the
// answer is taken.
bool ImportBanksAndPresetsComponent::canStartJob()
{
    if (worker == nullptr || jobActive)
        return false;
    // A worker that has sent its end only returns from its run: let it.
    if (worker->isThreadRunning())
        worker->waitForThreadToExit(2000);
    return !worker->isThreadRunning();
}

bool ImportBanksAndPresetsComponent::startJob(const juce::StringArray& files, bool loadOnly,
                                              std::int16_t startDelay, juce::Component* centreOn,
                                              const juce::String& name)
{
    if (worker == nullptr)
        return false;
    const std::uint16_t instance = ownerPilot != nullptr ? ownerPilot->getImportInstance() : 0;
    if (!canStartJob())
    {
        LogInternalError(
            "'ImportBanksAndPresetsComponent::startJob' was called while a job was still running.", instance,
            __FILE__, __LINE__);
        return false;
    }

    jobDialog = nullptr;
    jobDialogClosed = false;
    centreOver = centreOn;
    job.jobFiles = files;
    job.jobLoadMode = loadOnly;
    // startDelay is in seconds. A positive value becomes milliseconds (5 gives 5000). Zero starts
    // at once. A negative value stays as it is (-1 gives -1 ms), so the job waits for Start with
    // no countdown, because showDialog starts its timer only for a positive delay.
    const std::int32_t delayMs = startDelay > 0 ? startDelay * 1000 : startDelay;
    job.jobStartDelayMs = delayMs;
    // The file count is the denominator of the progress text.
    jobItemCount = files.size();
    shownFolder = {};
    jobStarted = loadOnly || delayMs == 0;
    jobKind = internalKindOf(files, loadOnly);
    progressValue = 0.0;
    job.progressFraction = 0.0;

    // For an internal job, Escape and Return are not consumed by the editor, so they reach the
    // dialog's key listener.
    if (jobKind != InternalKind::none)
    {
        job.jobName = name;
        nameEditor.setTextToShowWhenEmpty(jobKind == InternalKind::preset ? "Please name the preset"
                                                                          : "Please name the bank",
                                          juce::Colours::red);
        nameEditor.setText(name, true);
        nameEditor.setEscapeAndReturnKeysConsumed(false);
    }
    else
        nameEditor.setEscapeAndReturnKeysConsumed(true);

    fileNameLabel.setText({}, juce::dontSendNotification);
    filePathLabel.setText({}, juce::dontSendNotification);
    progressBarText = {};
    progressBar.setTextToDisplay({});
    if (jobStarted)
    {
        timeRemainingLabel.setText(noIdeaYet, juce::dontSendNotification);
        cancelButton.setButtonText("Cancel");
    }
    else
    {
        fillTypesAndAuthors();
        timeRemainingLabel.setText({}, juce::dontSendNotification);
        cancelButton.setButtonText("Start");
    }
    // An internal job cannot start without a name; textEditorTextChanged checks this again on each
    // edit.
    cancelButton.setEnabled(jobKind == InternalKind::none || job.jobName.isNotEmpty());

    // The listener is added before the worker starts, so its first message is not missed. Each
    // answer carries this job number.
    worker->addActionListener(this);
    lastTimeLabelUpdateNs = 0;
    jobActive = true;
    worker->startJob(++jobNumber);
    return true;
}

// Each box gets its two fixed entries first. Category tags come from the database and authors from
// the bar's container; a failed select or a missing bar leaves only the fixed entries.
void ImportBanksAndPresetsComponent::fillTypesAndAuthors()
{
    typesBox.clear(juce::dontSendNotification);
    typesBox.addItem("<no type>", typeNone);
    typesBox.addItem("<new type>", typeNew);
    if (auto* db = ownerPilot != nullptr ? &ownerPilot->GetDb() : nullptr)
    {
        std::vector<CDbTag> tags;
        DbError error;
        if (db->SelectTags(tags, error, {categoryGroup()}, false))
            for (const auto& tag : tags)
                DialogExContentComponentBase::AddComboItem(typesBox, tag.Name, tag.ID);
    }
    authorsBox.clear(juce::dontSendNotification);
    authorsBox.addItem("<no author>", typeNone);
    authorsBox.addItem("<new author>", typeNew);
    if (auto* authors = ownerPilot != nullptr ? ownerPilot->getImportAuthors() : nullptr)
        for (const auto& author : authors->Rows)
            DialogExContentComponentBase::AddComboItem(authorsBox, author.Name, author.ID);
}

void ImportBanksAndPresetsComponent::setOptionControlsEnabled(bool enabled)
{
    for (auto* control : optionControls)
        control->setEnabled(enabled);
}

void ImportBanksAndPresetsComponent::showDialog()
{
    if (worker == nullptr)
        return;
    // Load mode hides every option. An import with no delay has already started, so its options
    // show but are disabled. With a delay the options are enabled, except the type controls while
    // auto assign is on.
    const bool loadMode = job.jobLoadMode.load();
    const bool internal = jobKind != InternalKind::none;
    if (loadMode)
    {
        for (auto* control : optionControls)
            control->setVisible(false);
    }
    else
    {
        if (job.jobStartDelayMs.load() == 0)
            setOptionControlsEnabled(false);
        else
        {
            const bool autoAssign = job.jobAutoAssignTypes.load();
            autoAssignButton.setEnabled(true);
            typeLabel.setEnabled(!autoAssign);
            typesBox.setEnabled(!autoAssign);
            authorLabel.setEnabled(true);
            authorsBox.setEnabled(true);
            nameLabel.setText(jobKind == InternalKind::bank ? "Bank name:" : "Preset name:",
                              juce::dontSendNotification);
            nameLabel.setEnabled(internal);
            nameEditor.setEnabled(internal);
            if (internal)
                nameEditor.moveCaretToEnd();
        }
        autoAssignButton.setToggleState(job.jobAutoAssignTypes.load(), juce::dontSendNotification);
        // The selections are taken back from the job record, so a reopened dialog shows what was
        // chosen before.
        typesBox.setSelectedId(job.jobTypeId.load(), juce::dontSendNotification);
        authorsBox.setSelectedId(job.jobAuthorId.load(), juce::dontSendNotification);
        for (std::size_t i = 0; i < 5; ++i)
            optionControls[i]->setVisible(true);
        nameLabel.setVisible(internal);
        nameEditor.setVisible(internal);
    }

    const auto& result = worker->result;
    const juce::String pluginName = ownerPilot != nullptr ? ownerPilot->getWrappedName() : juce::String();
    Qyb_JuceEx::DialogEx::Options options;
    // The counts come from the worker's result, as far as it has counted at this point.
    options.title = composeTitle(loadMode, jobKind, static_cast<std::uint32_t>(result.banksCount),
                                 static_cast<std::uint32_t>(result.presetsCount),
                                 static_cast<std::uint32_t>(result.othersCount), pluginName);
    options.hasCloseButton = true;
    options.resizable = false;
    options.draggable = true;
    options.deleteOnClose = true;
    // This component is the dialog's content but stays owned here; the dialog deletes only itself
    // when closed.
    options.ownsContent = false;
    options.onFocusLost = 1;
    options.showApplyButton = false;
    options.showOkButton = false;
    options.showCancelButton = false;
    options.contentMargin = 10;
    options.borderThickness = 2;
    options.minWidth = getWidth();
    options.minHeight = getHeight();
    options.grabKeyboardFocus = true;
    options.hasTitleBar = true;
    // The dialog is centred over the bar's chosen component if there is one, otherwise over the
    // component passed to startJob. With neither, it opens at 100, 100.
    juce::Component* over = ownerPilot != nullptr && ownerPilot->getJobDialogCentre() != nullptr
                                ? ownerPilot->getJobDialogCentre()
                                : centreOver;
    // The dialog belongs to the editor's window.
    options.belongsTo = over;
    if (over != nullptr)
        jobDialog = new Qyb_JuceEx::DialogEx(this, *over, onDialogClosed, this, options);
    else
        jobDialog = new Qyb_JuceEx::DialogEx(this, 100, 100, onDialogClosed, this, options);

    jobDialog->addKeyListener(&escapeKey);

    // The countdown runs only for a positive delay in an import.
    if (job.jobStartDelayMs.load() > 0 && !loadMode)
    {
        countdownStartNs = now();
        startTimer(1000);
    }
}

bool ImportBanksAndPresetsComponent::EscapeKey::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    auto& c = component;
    // Escape is handled only while the job waits to start. Closing with cancel reaches
    // handleAddDialogResult as the job dialog's own close, which cancels the job. In every other
    // state the key passes on.
    if (key != juce::KeyPress(juce::KeyPress::escapeKey) || !c.jobActive || c.jobStarted || c.jobDialog == nullptr)
        return false;
    c.jobDialog->closeWithResult(Qyb_JuceEx::DialogEx::resultCancel);
    return true;
}

void ImportBanksAndPresetsComponent::startImport()
{
    // Called by the countdown and by the Start button; it does nothing once the job is running.
    if (!jobActive || jobStarted)
        return;
    stopTimer();
    jobStarted = true;
    timeRemainingLabel.setText(noIdeaYet, juce::dontSendNotification);
    setOptionControlsEnabled(false);
    cancelButton.setButtonText("Cancel");
    // Gives the worker the answer that handleProgressMessage held back while the job had not
    // started.
    worker->answer(jobNumber, false, 0);
}

bool ImportBanksAndPresetsComponent::cancelJob()
{
    // Returns false when no thread runs, so there is nothing to cancel.
    if (worker == nullptr || !worker->isThreadRunning())
        return false;
    stopTimer();
    // The flag keeps showing and hiding of the wait cursor paired; endJob and the destructor hide
    // it.
    if (!waitCursorShown)
    {
        juce::MouseCursor::showWaitCursor();
        waitCursorShown = true;
    }
    worker->signalThreadShouldExit();
    // Before the start the worker waits for an answer, so it must be woken to see the exit
    // request.
    if (!jobStarted)
        worker->notify();
    // A worker waiting for the answer to a busy item gets it now rather than after the retries.
    giveUpKeptItem();
    return true;
}

bool ImportBanksAndPresetsComponent::isJobThreadRunning() const
{
    return worker != nullptr && worker->isThreadRunning();
}

void ImportBanksAndPresetsComponent::timerCallback()
{
    // A kept busy item takes priority: the same timer serves both the retry and the countdown.
    if (keptItem.has_value())
    {
        stopTimer();
        runTakenItem(*keptItem);
        return;
    }
    if (!jobActive || jobStarted)
    {
        stopTimer();
        return;
    }
    // The timer ticks once a second, a little early or late: each tick counts as the whole second
    // nearest to it, so the label counts 4s, 3s, 2s, 1s down and the fifth tick starts a job of 5 s.
    const std::int64_t elapsedMs = (now() - countdownStartNs) / 1000000;
    // With a 5000 ms delay, a tick at 1010 ms rounds to 1000. The label then shows (5000 - 1000 +
    // 999) / 1000 = 4 seconds.
    const std::int64_t tickMs = (elapsedMs + 500) / 1000 * 1000;
    const std::int32_t delayMs = job.jobStartDelayMs.load();
    if (tickMs >= delayMs)
        startImport();
    else
        timeRemainingLabel.setText(
            "Import will automatically start in "
                + formatDuration(static_cast<std::uint64_t>((delayMs - tickMs + 999) / 1000)) + ".",
            juce::dontSendNotification);
}

std::int64_t ImportBanksAndPresetsComponent::now() const
{
    // A clockNs function, when set, replaces the steady clock for every timing in this component.
    return clockNs ? clockNs() : nowNs();
}

// Once a larger unit has been written, any smaller unit that is zero is written as 0. 90061 gives
// "1d, 1h, 1m, 1s", 3600 gives "1h, 0m, 0s" and 59 gives "59s".
juce::String ImportBanksAndPresetsComponent::formatDuration(std::uint64_t seconds)
{
    juce::String text;
    if (seconds >= 86400)
    {
        text << juce::String(seconds / 86400) << "d, ";
        seconds %= 86400;
    }
    if (seconds >= 3600)
    {
        text << juce::String(seconds / 3600) << "h, ";
        seconds %= 3600;
    }
    else if (text.isNotEmpty())
        text << "0h, ";
    if (seconds >= 60)
    {
        text << juce::String(seconds / 60) << "m, ";
        seconds %= 60;
    }
    else if (text.isNotEmpty())
        text << "0m, ";
    text << juce::String(seconds) << "s";
    return text;
}

juce::String ImportBanksAndPresetsComponent::composeTitle(bool loadMode, InternalKind kind,
                                                          std::uint32_t banks, std::uint32_t presets,
                                                          std::uint32_t invalidFiles,
                                                          const juce::String& pluginName)
{
    // An import of 2 banks and 1 preset for "X" gives "Import 2 banks and 1 preset for X". A load
    // of one bank gives "Load bank for X", with no count. An internal job says "internal bank" or
    // "current program" in place of the count.
    juce::String title = loadMode ? "Load " : "Import ";
    if (banks != 0)
    {
        if (!loadMode)
            title << (kind == InternalKind::bank ? juce::String("internal ") : juce::String(banks) + " ");
        title << "bank" << (banks > 1 ? "s" : "");
    }
    if (presets != 0)
    {
        if (banks != 0)
            title << " and ";
        if (kind == InternalKind::preset && !loadMode)
            title << "current program";
        else
        {
            if (!loadMode)
                title << juce::String(presets) << " ";
            title << "preset";
        }
        title << (presets > 1 ? "s" : "");
    }
    if (invalidFiles != 0)
    {
        if (banks != 0 || presets != 0)
            title << " and ";
        title << juce::String(invalidFiles) << " invalid file" << (invalidFiles > 1 ? "s" : "");
    }
    title << " for " << pluginName;
    return title;
}

juce::String ImportBanksAndPresetsComponent::progressText(std::int32_t itemNumber, std::int32_t itemCount)
{
    // No items: no percentage to compute (and never "nan%").
    const double percent =
        itemCount > 0 ? static_cast<double>(itemNumber) * 100.0 / static_cast<double>(itemCount) : 0.0;
    // 3 of 8 gives "3 of 8 - 37.50%".
    return juce::String(static_cast<std::uint32_t>(itemNumber)) + " of "
           + juce::String(static_cast<std::uint32_t>(itemCount)) + " - " + juce::String(percent, 2) + "%";
}

// While the text is too wide, the first folder after the marker is folded into the marker. If
// there is no marker yet, the first folder is folded. Tracing "/a/b/c/d": "/a/" becomes "/.../",
// giving "/.../b/c/d", and next "/.../b/" becomes "/.../", giving "/.../c/d". When no folder is
// left to fold, the result is empty. A text with no '/' is returned unchanged, however wide it is.
juce::String ImportBanksAndPresetsComponent::shortenFolder(const juce::String& folder, const juce::Font& font,
                                                           int width)
{
    static const juce::String marker("/.../");
    juce::String text = folder;
    while (static_cast<float>(width) < font.getStringWidthFloat(text))
    {
        int cut = text.indexOf(0, marker);
        int next = -1;
        if (cut >= 0)
            next = text.indexOfChar(cut + marker.length(), '/');
        else
        {
            cut = text.indexOfChar(0, '/');
            if (cut < 0)
                break;
            next = text.indexOfChar(cut + 1, '/');
        }
        if (next < 0)
        {
            text = {};
            break;
        }
        text = text.replaceSection(cut, next - cut + 1, marker);
    }
    return text;
}

void ImportBanksAndPresetsComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    int y = 0;
    // Each row gets at most what is left of the height, so a short component squeezes the lower
    // rows to 0 instead of placing them below its edge.
    const auto take = [&](int wanted) { return juce::jlimit(0, wanted, h - y); };
    const int barH = take(22);
    progressBar.setBounds(0, y, w, barH);
    y += barH;
    for (auto* label : {&fileNameLabel, &filePathLabel, &timeRemainingLabel})
    {
        y += take(label == &fileNameLabel ? 5 : 2);
        const int labelH = take(22);
        label->setBounds(0, y, w, labelH);
        y += labelH;
    }
    // The option area is bottom-aligned and at most 49 px high. The type/author row sits 27 px
    // below its top, and the name row sits 27 px above that row, sharing the auto-assign row.
    const int areaH = juce::jmin(49, h - y);
    const int y0 = h - areaH;
    autoAssignButton.setTopLeftPosition(0, y0);
    const int y1 = y0 + juce::jmin(27, areaH);
    typeLabel.setTopLeftPosition(0, y1);
    typesBox.setTopLeftPosition(typeLabel.getRight() + 5, y1);
    authorLabel.setTopLeftPosition(typesBox.getRight() + 15, y1);
    authorsBox.setTopLeftPosition(authorLabel.getRight() + 5, y1);
    cancelButton.setTopLeftPosition(w - cancelButton.getWidth(), y1);
    nameLabel.setTopLeftPosition(authorLabel.getX() - 30, y1 - 27);
    nameEditor.setTopLeftPosition(authorsBox.getX(), y1 - 27);
}

void ImportBanksAndPresetsComponent::buttonClicked(juce::Button* button)
{
    if (button == &cancelButton)
    {
        // Before the start the same button is Start. After Cancel it is disabled so it cannot be
        // pressed again while the worker stops.
        if (jobStarted)
        {
            cancelButton.setEnabled(false);
            cancelJob();
        }
        else
            startImport();
    }
    else if (button == &autoAssignButton)
    {
        const bool on = autoAssignButton.getToggleState();
        // Written to the job record the worker reads, so it takes effect without a message.
        job.jobAutoAssignTypes = on;
        typeLabel.setEnabled(!on);
        typesBox.setEnabled(!on);
    }
}

void ImportBanksAndPresetsComponent::comboBoxChanged(juce::ComboBox* box)
{
    const int id = box->getSelectedId();
    // Id 0 means nothing is selected, which includes the clear() in fillTypesAndAuthors.
    if (id == 0)
        return;
    if (box == &typesBox)
    {
        // Selecting the "<new>" entry opens an add dialog. handleAddDialogResult later sets the
        // selection back to the job's type or author.
        if (id == typeNew)
        {
            CDbTag tag(0, "");
            tag.TagGroupID = CategoryTagGroup->ID;
            showAddDialog(new TagComponent(tag, {categoryGroup()}, 0),
                          "Add new " + juce::String::fromUTF8(CategoryTagGroup->Name.c_str()), "Add");
        }
        else
            job.jobTypeId = id;
    }
    else if (box == &authorsBox)
    {
        if (id == typeNew)
            showAddDialog(new AuthorComponent(CDbAuthor(0, ""), 0), "Add new author", "Add");
        else
            job.jobAuthorId = id;
    }
}

void ImportBanksAndPresetsComponent::textEditorTextChanged(juce::TextEditor& editor)
{
    // The name is taken only while the editor can be edited and the job has not started. An empty
    // name disables Start again.
    if (&editor != &nameEditor || !nameEditor.isVisible() || !nameEditor.isEnabled() || jobStarted)
        return;
    job.jobName = nameEditor.getText();
    cancelButton.setEnabled(job.jobName.isNotEmpty());
}

void ImportBanksAndPresetsComponent::appearedOnScreen()
{
    if (nameEditor.isVisible() && nameEditor.isEnabled() && nameEditor.isShowing())
        nameEditor.grabKeyboardFocus();
}

void ImportBanksAndPresetsComponent::showAddDialog(juce::Component* content, const juce::String& title,
                                                   const juce::String& okText)
{
    Qyb_JuceEx::DialogEx::Options options;
    options.title = title;
    options.hasCloseButton = false;
    options.resizable = true;
    options.draggable = true;
    options.deleteOnClose = true;
    options.ownsContent = true;
    options.onFocusLost = 1;
    options.showApplyButton = false;
    options.showOkButton = true;
    options.showCancelButton = true;
    options.okButtonText = okText;
    options.contentMargin = 10;
    options.borderThickness = 2;
    options.minWidth = content->getWidth();
    options.minHeight = content->getHeight();
    options.grabKeyboardFocus = true;
    options.hasTitleBar = true;
    // The add dialog opens 25 px right of and below the job dialog, or this component when there
    // is no job dialog.
    const auto topLeft = jobDialog != nullptr ? jobDialog->getScreenPosition() : getScreenPosition();
    // Entries for dialogs already deleted compare equal to null and are pruned before the new one
    // is added.
    addDialogs.erase(std::remove(addDialogs.begin(), addDialogs.end(), nullptr), addDialogs.end());
    addDialogs.emplace_back(
        new Qyb_JuceEx::DialogEx(content, topLeft.x + 25, topLeft.y + 25, onDialogClosed, this, options));
}

void ImportBanksAndPresetsComponent::onDialogClosed(std::uint8_t result, juce::Component* owner,
                                                    juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog)
{
    // Serves the job dialog and the add dialogs alike; owner is the component passed when they
    // were made.
    if (auto* component = dynamic_cast<ImportBanksAndPresetsComponent*>(owner))
        component->handleAddDialogResult(result, dialog);
}

void ImportBanksAndPresetsComponent::handleAddDialogResult(std::uint8_t result,
                                                           juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog)
{
    if (dialog == nullptr)
        return;
    auto* container =
        dynamic_cast<Qyb_JuceEx::DialogEx::ContainerWithButtons*>(&dialog->getButtonContainer());
    auto* content = container != nullptr ? container->GetContent() : nullptr;
    if (content == nullptr)
        return;
    DbError error;
    long long newId = 0;
    // The job dialog itself was closed. It is forgotten, marked closed so later progress messages
    // do not reopen it, and the job is canceled.
    if (content == this)
    {
        jobDialog = nullptr;
        jobDialogClosed = true;
        cancelButton.setEnabled(false);
        cancelJob();
    }
    else if (auto* tag = dynamic_cast<TagComponent*>(content))
    {
        auto* tags = ownerPilot != nullptr ? ownerPilot->getImportTags() : nullptr;
        // An insert happens only for a new tag (ID 0) that was not canceled. A database ID that
        // ComboItemId cannot turn into a combo ID is inserted but not selected.
        if (result != Qyb_JuceEx::DialogEx::resultCancel && tag->editedItem->ID == 0 && tags != nullptr
            && tags->Insert(false, std::nullopt, tag->editedItem->Name, tag->editedItem->TagGroupID, error,
                            &newId))
        {
            if (const auto itemId = DialogExContentComponentBase::ComboItemId(newId))
            {
                job.jobTypeId = *itemId;
                DialogExContentComponentBase::AddComboItem(typesBox, tag->editedItem->Name, newId);
            }
        }
        // Always restores the selection, which also undoes the "<new type>" entry left selected by
        // comboBoxChanged.
        typesBox.setSelectedId(job.jobTypeId.load(), juce::dontSendNotification);
    }
    else if (auto* author = dynamic_cast<AuthorComponent*>(content))
    {
        const auto& a = *author->editedItem;
        auto* authors = ownerPilot != nullptr ? ownerPilot->getImportAuthors() : nullptr;
        // The same rule applies as for tags: only a new author, not canceled, is inserted, and it
        // is selected only when its ID fits a combo ID.
        if (result != Qyb_JuceEx::DialogEx::resultCancel && a.ID == 0 && authors != nullptr
            && authors->Insert(a.Name, error, a.FirstName, a.MiddleName, a.LastName, a.Company, a.Comment,
                               &newId))
        {
            if (const auto itemId = DialogExContentComponentBase::ComboItemId(newId))
            {
                job.jobAuthorId = *itemId;
                DialogExContentComponentBase::AddComboItem(authorsBox, a.Name, newId);
            }
        }
        authorsBox.setSelectedId(job.jobAuthorId.load(), juce::dontSendNotification);
    }
}

void ImportBanksAndPresetsComponent::logEnd(const SImportResult& result) const
{
    juce::String text;
    // Compose gives the log level; an empty text means nothing is logged.
    const std::uint8_t level = ImportJobReport::Compose(result, text);
    if (text.isEmpty())
        return;
    const std::uint16_t instance = ownerPilot != nullptr ? ownerPilot->getImportInstance() : 0;
    if (level >= SLogEntry::Warning)
        LogWarning(text.toRawUTF8(), instance);
    else
        LogInfo(text.toRawUTF8(), instance);
}

void ImportBanksAndPresetsComponent::notifyListeners(const SImportResult* result)
{
    // Listeners are called in reverse order of registration, each with the same result.
    CallListenersLastToFirst(listeners, [this, result](IImportBanksAndPresetsListener& listener)
                             { listener.importFinished(this, *result); });
}

void ImportBanksAndPresetsComponent::actionListenerCallback(const juce::String& message)
{
    // Messages that arrive after the job ended are ignored. The first character tells the message
    // kind.
    if (!jobActive)
        return;
    if (message.startsWith("P"))
        handleProgressMessage(message);
    else if (message.startsWith("F"))
        endJob();
    else if (message.startsWith("I"))
        handleImportItemMessage(message);
}

void ImportBanksAndPresetsComponent::handleProgressMessage(const juce::String& message)
{
    // The first progress message of a job opens its dialog; one that the user closed stays closed.
    if (jobDialog == nullptr && !jobDialogClosed)
        showDialog();
    // A message that does not decode marks all three labels as not available.
    if (!ImportJobMessages::decodeProgressMessage(message, lastProgress))
    {
        for (auto* label : {&fileNameLabel, &filePathLabel, &timeRemainingLabel})
            label->setText(notAvailable, juce::dontSendNotification);
        return;
    }
    const auto& text = lastProgress.text;
    // An absolute path beginning with '/' is split into a file name and a shortened folder. The
    // folder is shortened again only when it changes. Any other text goes whole into the path
    // label.
    if (juce::File::isAbsolutePath(text) && text.startsWithChar('/'))
    {
        const juce::File file(text);
        fileNameLabel.setText(file.getFileName(), juce::dontSendNotification);
        const auto folder = file.getParentDirectory().getFullPathName();
        if (folder != shownFolder)
        {
            shownFolder = folder;
            filePathLabel.setText(
                shortenFolder(
                    folder, filePathLabel.getFont(),
                    filePathLabel.getBorderSize().subtractedFrom(filePathLabel.getLocalBounds()).getWidth()),
                juce::dontSendNotification);
        }
    }
    else
    {
        fileNameLabel.setText({}, juce::dontSendNotification);
        filePathLabel.setText(text, juce::dontSendNotification);
        shownFolder = {};
    }
    if (lastProgress.remainingMs != 0)
    {
        const auto nowAt = now();
        // The label is updated at most once a second, compared in whole milliseconds; a value of 0
        // means no update yet in this job. A negative remaining time shows as 0 s.
        if (nowAt / 1000000 - lastTimeLabelUpdateNs / 1000000 > 999 || lastTimeLabelUpdateNs == 0)
        {
            lastTimeLabelUpdateNs = nowAt;
            timeRemainingLabel.setText(
                "Time remaining: ~"
                    + formatDuration(
                        static_cast<std::uint64_t>(juce::jmax<std::int64_t>(0, lastProgress.remainingMs))
                        / 1000),
                juce::dontSendNotification);
        }
    }
    progressBarText = progressText(lastProgress.itemNumber, jobItemCount);
    progressBar.setTextToDisplay(progressBarText);
    progressValue = job.progressFraction.load();
    // Before the start no answer is given; startImport gives it, which is how the worker waits for
    // Start.
    if (jobStarted)
        worker->answer(jobNumber, false, 0);
}

bool ImportBanksAndPresetsComponent::runItemWithBar(const SImportItem& item, std::int32_t& programCount,
                                                    SImportItemFindings& findings)
{
    // Fails when there is no bar, and for a bank or internal item when the bar has no wrapped
    // plug-in.
    IImportBar* const bar = ownerPilot;
    if (bar == nullptr)
        return false;
    // Without a wrapped plug-in only a preset file goes to the bar (which then refuses it).
    if ((item.isBank || item.isInternal) && !bar->hasWrappedPlugin())
        return false;
    // The two flags choose one of four bar calls. Only bank calls report a program count.
    if (item.isBank && item.isInternal)
        return bar->ImportInternalBank(item.authorId, item.autoAssign, item.typeId, item.nameOrPath,
                                       &programCount, &findings);
    if (item.isBank)
        return bar->ImportOrLoadBankFile(item.authorId, item.autoAssign, item.typeId, item.loadMode,
                                         item.nameOrPath, &programCount, &findings);
    return item.isInternal ? bar->ImportInternalPreset(item.authorId, item.autoAssign, item.typeId,
                                                       item.nameOrPath, &findings)
                           : bar->ImportOrLoadPresetFile(item.authorId, item.autoAssign, item.typeId,
                                                         item.loadMode, item.nameOrPath, &findings);
}

void ImportBanksAndPresetsComponent::handleImportItemMessage(const juce::String& message)
{
    // An item the worker stopped waiting for does not run: the job's end has counted it as not
    // done.
    if (worker == nullptr || !worker->takeItem())
        return;
    // Set once when the item is taken, so every retry counts against the same time limit.
    itemTakenNs = now();
    runTakenItem(message);
}

void ImportBanksAndPresetsComponent::runTakenItem(const juce::String& message)
{
    keptItem.reset();
    SImportItem item;
    std::int32_t programCount = 0;
    SImportItemFindings findings;
    bool ok = false;
    if (ImportJobMessages::decodeImportItemMessage(message, item))
        ok = runItem ? runItem(item, programCount, findings) : runItemWithBar(item, programCount, findings);
    // A busy file is kept and retried on the timer while the worker is not exiting and the time
    // since the item was taken stays under itemAnswerMs. A negative itemAnswerMs means there is no
    // limit. Otherwise the item is given up.
    if (!ok && findings.fileBusy)
    {
        keptItem = message;
        keptItemFailure = findings.busyFailure;
        const std::int64_t limitMs = worker->itemAnswerMs();
        if (!worker->threadShouldExit() && (limitMs < 0 || (now() - itemTakenNs) / 1000000 < limitMs))
            startTimer(busyItemRetryMs);
        else
            giveUpKeptItem();
        return;
    }
    worker->answer(jobNumber, ok, programCount, findings);
}

void ImportBanksAndPresetsComponent::giveUpKeptItem()
{
    // Does nothing when no item is kept. Otherwise it logs the busy failure and answers the item
    // as failed.
    if (!keptItem.has_value())
        return;
    keptItem.reset();
    LogError(keptItemFailure.toRawUTF8(), ownerPilot != nullptr ? ownerPilot->getImportInstance() : 0);
    worker->answer(jobNumber, false, 0);
}

void ImportBanksAndPresetsComponent::endJob()
{
    // The timer stops first, so no kept-item retry or countdown tick runs after the end.
    stopTimer();
    job.jobFiles.clear();
    job.jobFiles.minimiseStorageOverheads();
    jobItemCount = 0;
    worker->removeActionListener(this);
    if (jobDialog != nullptr)
        delete jobDialog.get();
    jobDialog = nullptr;
    if (waitCursorShown)
    {
        juce::MouseCursor::hideWaitCursor();
        waitCursorShown = false;
    }
    // Marked inactive before the listeners run, so canStartJob lets one of them start the next
    // job.
    jobActive = false;
    // A copy, so a job started by a listener cannot change the result being reported.
    const SImportResult result = worker->result;
    logEnd(result);
    // A listener may start the next job: it finds this one ended.
    const juce::WeakReference<ImportBanksAndPresetsComponent> self(this);
    notifyListeners(&result);
    // The bar puts its bank copy back when it is told; a copy nobody put back goes back here.
    if (self != nullptr && ownerPilot != nullptr)
        ownerPilot->RestoreWrappedBank();
}

} // namespace Nelvo
