/*
 * Builds, tears down and runs the core behaviour of the bar that sits on a wrapped plug-in's
 * editor. The constructor creates the database, its containers, the log view and the import
 * dialog, registers the bar as a listener on each, and restores the attention blink from a store.
 * The destructor undoes this in roughly reverse order, writes the blink state back to the store
 * and hands the database to a closing that runs on its own thread. In between, the bar shows
 * program numbers, opens the preset picker and the rename field from mouse releases, follows the
 * picker's visibility to enable itself, and passes option changes on to the picker and tooltips.
 */
#include "NelvoPilot.h"

#include "AboutComponent.h"
#include "BankState.h"
#include "CGuiLayout.h"
#include "CLogComponent.h"
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "COptionsComponent.h"
#include "COptions.h"
#include "CSettings.h"
#include "FilesUsed.h"
#include "ImportBanksAndPresetsComponent.h"
#include "LegalComponent.h"
#include "NelvoDb.h"
#include "PresetPicker.h"
#include "PresetsFileClosing.h"
#include "TabbedComponentEx.h"
#include "WrappedVSTComponent.h"

// optionsRecord and log are dereferenced here and must not be null. files may be null, which
// leaves the layout path and the database path empty. importContext keeps db.get(), and the four
// containers are built on *db, so db must outlive all of them.
NelvoPilot::NelvoPilot(juce::Component* owningEditor, std::uint16_t instance,
                       std::unique_ptr<juce::AudioPluginInstance>& wrapped,
                       const juce::PluginDescription* description, const SWrappedVSTInfo* info,
                       CBuildInfo* build, FilesUsed* files, CSettings* localSettings, CPresetFilter* filter,
                       Nelvo::CLogData* log, COptions* optionsRecord, SAttentionStore store)
    : CImageButtonEx({}, {}),
      DbMessageLogger(instance),
      instanceId(instance),
      buildInfo(build),
      filesUsed(files),
      settings(localSettings),
      presetFilter(filter),
      wrappedPlugin(wrapped),
      wrappedDescription(description),
      wrappedInfo(info),
      guiLayout(std::make_unique<CGuiLayout>(description != nullptr ? description->name : juce::String(),
                                             files != nullptr ? files->GetLayoutFile().getFullPathName()
                                                              : juce::String())),
      options(optionsRecord),
      tooltipWindow(this, TooltipDelayFor(optionsRecord->toolTipsOnBar)),
      importComponent(std::make_unique<Nelvo::ImportBanksAndPresetsComponent>(this)),
      editor(owningEditor),
      logComponent(
          std::make_unique<Nelvo::CLogComponent>(*log, store.shownLogEntries, store.errorBlinkState)),
      ratings(),
      db(std::make_unique<Nelvo::NelvoDb>(
          files != nullptr ? files->GetPresetsFile().getFullPathName().toStdString() : std::string())),
      importContext(std::make_unique<SImportContext>(SImportContext{instance, db.get()})),
      tagGroups(std::make_unique<Nelvo::CDbTagGroupContainer>(*db)),
      tags(std::make_unique<Nelvo::CDbTagContainer>(*db)),
      banks(std::make_unique<Nelvo::CDbBankContainer>(*db)),
      authors(std::make_unique<Nelvo::CDbAuthorContainer>(*db)),
      logData(log),
      attentionStore(store)
{
    guiLayout->instance = instance;
    // The destructor removes these four listeners before it resets the containers.
    tagGroups->SimpleListeners.add(this);
    tags->SimpleListeners.add(this);
    banks->SimpleListeners.add(this);
    authors->SimpleListeners.add(this);

    // A Warning or worse that nobody saw (also one logged while no editor was open).
    auto& logTable = logComponent->GetTable();
    // The flag is read and cleared together, so a warning causes at most one blink start. Without
    // a wrapped plug-in, no blinking starts and the flag is still cleared.
    const bool unseen = logTable.HasUnseenWarning();
    logTable.ClearUnseenWarning();
    if (unseen && wrappedPlugin != nullptr && !IsAttentionBlinking())
        StartBlinking();

    // From here on, logEntryAdded can run on the logging thread, so everything it reads is set up
    // before this line.
    CLoggerRegistry::AddListener(*logData, this);

    // The bar is the first command target, so its perform and getCommandInfo serve the key
    // shortcuts, whose mappings start from the registered defaults.
    commandManager.setFirstCommandTarget(this);
    commandManager.registerAllCommandsForTarget(this);
    commandManager.getKeyMappings()->resetToDefaultMappings();
    addKeyListener(commandManager.getKeyMappings());

    // Every window on the desktop takes the shared look-and-feel.
    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* c = juce::Desktop::getInstance().getComponent(i))
            c->sendLookAndFeelChange();

    importComponent->listeners.add(this);
}

NelvoPilot::~NelvoPilot()
{
    // Removes the focus listener that OpenRenameField may have added, so no later focus change
    // reaches a deleted bar.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    // An opening of the presets file under way is told to stop and left to end on its thread,
    // never waited for.
    openingRetry.stopTimer();
    presetsFileOpening.Abandon();
    if (db != nullptr)
        db->UnlockOpening();
    // The information dialog windows show the pages this bar owns.
    CloseInfoDialogs();

    if (wrappedPlugin != nullptr)
    {
        options->listeners.removeAllInstancesOf(this);
        if (settings != nullptr && settings->localSettings != nullptr)
            settings->localSettings->saveIfNeeded();
    }

    // From here on no thread calls logEntryAdded.
    CLoggerRegistry::RemoveListener(*logData, this);
    // The listener is removed first and the update cancelled after, so no new update can be posted
    // and none still queued reaches handleAsyncUpdate.
    attentionRequest.cancelPendingUpdate();

    // The next bar's constructor passes these values to its CLogComponent and blink check, so
    // records already seen here do not blink again.
    attentionStore.shownLogEntries = logComponent->GetTable().GetLastTakenNumber();
    attentionStore.errorBlinkState = IsAttentionBlinking();

    importComponent->listeners.removeAllInstancesOf(this);
    removeKeyListener(commandManager.getKeyMappings());
    authors->SimpleListeners.removeAllInstancesOf(this);
    banks->SimpleListeners.removeAllInstancesOf(this);
    tags->SimpleListeners.removeAllInstancesOf(this);
    tagGroups->SimpleListeners.removeAllInstancesOf(this);

    // A running job ends before anything it uses goes; a bank it set aside is put back.
    importComponent.reset();
    RestoreWrappedBank();
    fileChooser.reset();
    delete overwriteQuestion.getComponent();

    // The picker goes before the containers it reads, and the containers go before db, which they
    // were built on.
    if (presetPicker != nullptr)
        presetPicker->removeComponentListener(this);
    presetPicker.reset();
    authors.reset();
    banks.reset();
    tags.reset();
    tagGroups.reset();
    importContext.reset();
    // The closing's checkpoint runs on a thread of its own.
    PresetsFileClosing::Close(std::move(db));
    logComponent.reset();
    attentionTimer.stopTimer();
}

void NelvoPilot::PostProgramChange(int program)
{
    // Runs ShowProgramNumber later on the message thread; bar is checked there, so a bar deleted
    // before the call runs is skipped.
    juce::MessageManager::callAsync(
        [bar = self, program]
        {
            if (bar != nullptr)
                bar->ShowProgramNumber(program);
        });
}

void NelvoPilot::ShowProgramNumber(int program)
{
    if (program < 0)
        return;
    // Program numbers are shown from 1: program 4 gives "5:", or "F 5:" when the filter mode is 0.
    const juce::String number = juce::String(program + 1) + ":";
    SetText(presetInfoButton, presetFilter->mode == 0 ? "F " + number : number);
    // In any other mode, the current row follows the program, and the display shows the cached
    // name when the program lies within internalPresets.
    if (presetFilter->mode != 0)
    {
        presetFilter->currentInternalRow = static_cast<CPresetFilter::Row>(program);
        if (static_cast<std::size_t>(program) < internalPresets.size())
            SetDisplayText(
                presetDisplay,
                juce::String::fromUTF8(internalPresets[static_cast<std::size_t>(program)].Name.c_str()));
    }
}

void NelvoPilot::SetText(CImageButtonEx& button, const juce::String& text)
{
    // The text is set and repainted only when it changes, so repeated calls with the same text do
    // no work.
    if (button.getButtonText() != text)
    {
        button.setButtonText(text);
        button.repaint();
    }
}

void NelvoPilot::SetDisplayText(CImageLabelEx& label, const juce::String& text)
{
    // dontSendNotification keeps the label's listeners from reacting to text the bar sets itself.
    if (label.getText() != text)
        label.setText(text, juce::dontSendNotification);
}

std::int64_t NelvoPilot::CheckControlIndex(bool presetControl, std::int64_t index, std::int64_t count,
                                           bool previous, std::int64_t step) const
{
    // Forwards to the overload that also takes the instance number.
    return CheckControlIndex(instanceId, presetControl, index, count, previous, step);
}

void NelvoPilot::OpenRenameField()
{
    presetDisplay.showEditor();
    if (auto* field = presetDisplay.getCurrentTextEditor())
    {
        // The field's own context menu is turned off, and the focus listener keeps the keyboard in
        // the field while it is open.
        field->setPopupMenuEnabled(false);
        juce::Desktop::getInstance().addFocusChangeListener(this);
    }
}

void NelvoPilot::globalFocusChanged(juce::Component* focused)
{
    auto* field = presetDisplay.getCurrentTextEditor();
    // Once the field has closed, the listener removes itself, so it stays active only while a
    // rename is under way.
    if (field == nullptr)
    {
        juce::Desktop::getInstance().removeFocusChangeListener(this);
        return;
    }
    // While the rename field is open, the keyboard within the bar is the field's: a click
    // elsewhere ends the field first. A host that had not handed the plug-in's window the
    // keyboard tells the window of it only after the field took it, and JUCE then gives it back
    // to the control that had it before (the menu button the command came from).
    if (focused != nullptr && focused != field && isParentOf(focused))
        field->grabKeyboardFocus();
}

void NelvoPilot::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent == &presetDisplay)
    {
        // A release outside the label, or on a disabled label, does nothing. Otherwise the action
        // depends on which button was down and how long it was held.
        if (!presetDisplay.isEnabled() || !presetDisplay.isMouseOver(false))
            return;
        const auto action =
            PresetLabelReleaseAction(event.mods.isLeftButtonDown(), event.mods.isRightButtonDown(),
                                     event.mouseDownTime.toMilliseconds(), event.eventTime.toMilliseconds());
        if (action == PresetLabelAction::Rename)
            OpenRenameField();
        else if (action == PresetLabelAction::OpenPicker)
            OpenPresetPicker(true);
        return;
    }
    if (event.eventComponent == &filterDisplay)
    {
        // The filter display opens the picker only on a left-button release, with fromPresetLabel
        // set to false.
        if (event.mods.isLeftButtonDown() && filterDisplay.isEnabled() && filterDisplay.isMouseOver(false))
            OpenPresetPicker(false);
        return;
    }
    // A release on any other component goes to the button base class.
    CImageButtonEx::mouseUp(event);
}

bool NelvoPilot::IsPickerVisible() const
{
    return presetPicker != nullptr && presetPicker->isVisible();
}

void NelvoPilot::OpenPresetPicker(bool fromPresetLabel)
{
    if (wrappedPlugin == nullptr)
        return;
    // Opening the picker stops the blink, clears its text and drops any pending request; the
    // picker is told whether the indicator was on.
    bool indicatorWasOn = false;
    if (IsAttentionBlinking())
    {
        attentionTimer.stopTimer();
        SetText(generalInfoButton, {});
        indicatorWasOn = true;
    }
    attentionRequested = false;

    // The picker is created once and then kept; the bar follows its visibility through
    // componentVisibilityChanged.
    if (presetPicker == nullptr)
    {
        presetPicker = std::make_unique<PresetPicker>(this, InformationBlock(), wrappedEditor);
        presetPicker->addComponentListener(this);
    }
    // The picker is centred on the editor, or on the bar when there is no editor. Example: an
    // editor at 100,200 sized 600 by 400 gives a centre of 400,400.
    const auto area = editor != nullptr ? editor->getScreenBounds() : getScreenBounds();
    presetPicker->open({area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2},
                       fromPresetLabel, indicatorWasOn);
}

void NelvoPilot::componentVisibilityChanged(juce::Component& component)
{
    if (presetPicker == nullptr || &component != presetPicker.get())
        return;
    const bool visible = presetPicker->isVisible();
    // logEntryAdded reads pickerShowing on the logging thread to skip attention requests while the
    // picker shows.
    pickerShowing = visible;
    // A job keeps the bar disabled until it ends, whether or not the picker shows.
    setEnabled(!visible && !IsImportJobRunning());
    if (visible)
    {
        presetPicker->setWantsKeyboardFocus(true);
        presetPicker->grabKeyboardFocus();
        return;
    }
    // A saved position of -1 on either axis means none was saved, and the mouse is left where it
    // is.
    const auto saved = presetPicker->savedMousePosition;
    if (saved.x != -1 && saved.y != -1)
        juce::Desktop::setMousePosition(saved);
    presetPicker->saveLayout();
    // Maintenance mode lasts only while the picker shows; hiding the picker switches it off.
    if (options->maintenanceMode)
        options->ChangeOption(options->maintenanceMode, false, COptions::MaintenanceMode);
}

void NelvoPilot::optionChanged(std::uint8_t code)
{
    switch (code)
    {
        case COptions::ToolTipsOnBar:
            // Each option updates only its own target, and the picker-related ones are skipped
            // while no picker exists.
            tooltipWindow.setMillisecondsBeforeTipAppears(TooltipDelayFor(options->toolTipsOnBar));
            break;
        case COptions::InfoTips:
            if (presetPicker != nullptr)
                presetPicker->setTooltipDelay(TooltipDelayFor(options->infoTips));
            break;
        case COptions::MaintenanceMode:
            if (presetPicker != nullptr)
                presetPicker->setMaintenanceMode(options->maintenanceMode,
                                                 MaintenanceColourFor(options->maintenanceMode));
            break;
        case COptions::ShowLogWindow:
            if (presetPicker != nullptr)
                presetPicker->setLogViewVisible(options->showLogWindow);
            break;
        case COptions::ShowCounters:
            if (presetPicker != nullptr)
                presetPicker->setDisplayCounts(options->showCounters);
            break;
        case COptions::ColorBarSource:
        {
            // The colour map and the bar's colour presets are refreshed even when no picker
            // exists.
            FillItemColorMap();
            UpdateColorBarPresets();
            if (presetPicker != nullptr)
            {
                const auto flags = ColorBarFlagsFor(options->colorBarSource);
                presetPicker->setDisplayColors(flags.tags, flags.authors, flags.banks, flags.presets);
            }
            break;
        }
        default: break;
    }
}
