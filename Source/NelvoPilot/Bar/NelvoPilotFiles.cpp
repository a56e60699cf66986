/*
 * Handles the bar's file work: choosing bank and preset files, saving them, and importing or
 * loading them through the import dialog's job. ShowFileChooser disables the bar and opens a
 * chooser. The result is posted back to the message thread and goes to HandleFileChooserResult,
 * which starts a job for an open, or saves the file and asks first before replacing one. Each job
 * takes a snapshot of the wrapped plug-in's bank in wrappedBankCopy. importFinished puts the bank
 * back after an import, stores the folders used, refreshes what changed and enables the bar and
 * editor again.
 */
#include "NelvoPilot.h"

#include "BankOrPresetFileSaver.h"
#include "CSettings.h"
#include "ImportBanksAndPresetsComponent.h"
#include "LogFunctions.h"
#include "PilotRevealCommands.h"
#include "PresetPicker.h"
#include "QuestionBox.h"

namespace
{

// Both helpers return an empty string when the plug-in or the description is null.
juce::String CurrentProgramName(juce::AudioPluginInstance* wrapped)
{
    return wrapped != nullptr ? wrapped->getProgramName(wrapped->getCurrentProgram()) : juce::String();
}

juce::String WrappedName(const juce::PluginDescription* description)
{
    return description != nullptr ? description->name : juce::String();
}

} // namespace

juce::String NelvoPilot::getWrappedName() const
{
    return WrappedName(wrappedDescription);
}

int NelvoPilot::GetWrappedProgramCount() const
{
    return wrappedPlugin != nullptr ? wrappedPlugin->getNumPrograms() : 0;
}

bool NelvoPilot::IsImportJobRunning() const
{
    return importComponent != nullptr && importComponent->isJobRunning();
}

bool NelvoPilot::StartImportJob(const juce::StringArray& files, juce::Component* centreOn, bool loadOnly,
                                std::uint8_t jobKind, const juce::String& name, bool quick)
{
    // One job at a time: a request during a job (or before the last one's worker has returned)
    // leaves that job's bank copy and kind alone.
    if (importComponent == nullptr)
    {
        LogInternalError("'NelvoPilot::StartImportJob' was called without an import dialog.", instanceId,
                         __FILE__, __LINE__);
        return false;
    }
    if (!importComponent->canStartJob())
    {
        LogInternalError("'NelvoPilot::StartImportJob' was called while a job was still running.", instanceId,
                         __FILE__, __LINE__);
        return false;
    }
    // The snapshot is taken before the job starts so that RestoreWrappedBank can put the bank
    // back; importFinished uses the kind to choose its refreshes.
    const int delay = FileChooserRequest::StartDelay(files, quick, CurrentProgramName(wrappedPlugin.get()));
    wrappedBankCopy = BankSnapshot();
    importJobKind = jobKind;
    // The dialog is sized before startJob, and the delay is narrowed to 16 bits for it.
    importComponent->setSize(520, 160);
    return importComponent->startJob(files, loadOnly, static_cast<std::int16_t>(delay), centreOn, name);
}

void NelvoPilot::ShowFileChooser(const FileChooserRequest& request, const juce::File& startFile)
{
    // The bar stays disabled until the result is handled, then is enabled again either directly or
    // by the job or overwrite question that follows.
    setEnabled(false);
    // An explicit start file takes precedence; otherwise the chooser starts in the folder last
    // used for banks or for presets.
    const juce::File start =
        startFile != juce::File() ? startFile : PilotRevealCommands::LastUsedFolder(settings, request.bank);
    int flags = 0;
    if (request.open)
        flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                | (request.several ? juce::FileBrowserComponent::canSelectMultipleItems : 0);
    else
        // The folder's bank (or preset) files are listed, so that one can be chosen to replace.
        // Replacing a file is asked about once the name is known (HandleFileChooserResult).
        flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;
    fileChooser = std::make_unique<FileChooserWindow>(request.Title(WrappedName(wrappedDescription)), start,
                                                      request.Pattern(), flags);
    // The result is handled after the chooser has returned, as the chooser is deleted then.
    fileChooser->Open(this,
                      [bar = self, request](const juce::Array<juce::File>& files)
                      {
                          juce::MessageManager::callAsync(
                              [bar, request, files]
                              {
                                  if (bar != nullptr)
                                      bar->OnFileChooserFinished(request, files);
                              });
                      });
}

void NelvoPilot::OnFileChooserFinished(const FileChooserRequest& request, const juce::Array<juce::File>& files)
{
    // An empty list means the chooser was cancelled.
    fileChooser.reset();
    if (files.isEmpty())
        setEnabled(true);
    else
        HandleFileChooserResult(request, files);
    // An overwrite question keeps the keyboard; it gives it back when it is answered.
    if (isShowing() && overwriteQuestion == nullptr)
        grabKeyboardFocus();
}

bool NelvoPilot::HandleFileChooserResult(const FileChooserRequest& request, const juce::Array<juce::File>& files)
{
    // Default File entries are dropped. Example: a save that returns two files is refused, and the
    // bar is enabled again.
    juce::StringArray paths;
    for (const juce::File& file : files)
        if (file != juce::File())
            paths.add(file.getFullPathName());
    // A save names exactly one file.
    if (paths.isEmpty() || (!request.open && paths.size() != 1))
    {
        setEnabled(true);
        return false;
    }
    if (request.open)
    {
        // A job that runs already keeps the bar disabled and enables it when it ends.
        if (IsImportJobRunning())
            return false;
        // The bar and the editor stay disabled until the job has ended.
        if (editor != nullptr)
            editor->setEnabled(false);
        // On success, importFinished enables the editor and the bar when the job ends.
        if (StartImportJob(paths, editor, request.loadOnly, 0, {}, false))
            return true;
        // No job will end to enable them again.
        if (editor != nullptr)
            editor->setEnabled(true);
        setEnabled(true);
        return false;
    }
    // The file written carries the extension; when it exists, the user is asked about it before
    // it is replaced.
    const juce::String target = BankOrPresetFileSaver::WithExtension(paths[0], request.bank);
    if (juce::File(target).exists())
    {
        // The bar stays disabled until the question is answered.
        AskBeforeReplacing(target, request.bank);
        return true;
    }
    return SaveChosenFile(target, request.bank);
}

bool NelvoPilot::SaveChosenFile(const juce::String& path, bool bank)
{
    const bool saved = SaveBankOrPresetFile(path, bank);
    // The folder is remembered only after a successful save; the bar is enabled either way.
    if (saved)
        StoreLastFolder(juce::File(path).getParentDirectory().getFullPathName(), bank);
    setEnabled(true);
    return saved;
}

void NelvoPilot::AskBeforeReplacing(const juce::String& path, bool bank)
{
    // The words of JUCE's chooser's own question.
    Nelvo::QuestionBox::Ask({"File already exists",
                             "There's already a file called: " + path
                                 + "\n\nAre you sure you want to overwrite it?",
                             "Overwrite", "Cancel"},
                            juce::MessageBoxIconType::WarningIcon, this, overwriteQuestion,
                            [bar = self, path, bank](bool overwrite)
                            {
                                // bar is checked because the question may be answered after the
                                // bar is gone.
                                if (bar == nullptr)
                                    return;
                                if (overwrite)
                                    bar->SaveChosenFile(path, bank);
                                else
                                    bar->setEnabled(true);
                                if (bar->isShowing())
                                    bar->grabKeyboardFocus();
                            });
}

bool NelvoPilot::SaveBankOrPresetFile(const juce::String& path, bool bank)
{
    const bool saved = BankOrPresetFileSaver::Save(instanceId, wrappedPlugin.get(), path, bank);
    // Saving a preset names the current program after the file.
    if (!bank)
        ShowCurrentProgramName();
    return saved;
}

void NelvoPilot::ShowCurrentProgramName()
{
    if (wrappedPlugin == nullptr)
        return;
    const int program = wrappedPlugin->getCurrentProgram();
    const juce::String name = wrappedPlugin->getProgramName(program);
    // The cached name of the current program follows the plug-in's name when the program lies
    // within internalPresets.
    if (program >= 0 && static_cast<std::size_t>(program) < internalPresets.size())
        internalPresets[static_cast<std::size_t>(program)].Name = name.toStdString();
    SetDisplayText(presetDisplay, name);
}

void NelvoPilot::SaveBankAs()
{
    // The suggested bank file sits in the last bank folder and is named after the wrapped plug-in.
    const juce::File folder = PilotRevealCommands::LastUsedFolder(settings, true);
    ShowFileChooser(FileChooserRequest{false, true, false, false},
                    BankOrPresetFileSaver::DefaultBankFile(folder, WrappedName(wrappedDescription)));
}

void NelvoPilot::SavePresetAs()
{
    const juce::File folder = PilotRevealCommands::LastUsedFolder(settings, false);
    const juce::String path = BankOrPresetFileSaver::DefaultPresetPath(
        folder != juce::File() ? folder.getFullPathName() : juce::String(), presetDisplay.getText(),
        CurrentProgramName(wrappedPlugin.get()));
    // A relative default path is resolved against the current working directory.
    const juce::File start = juce::File::isAbsolutePath(path)
                                 ? juce::File(path)
                                 : juce::File::getCurrentWorkingDirectory().getChildFile(path);
    ShowFileChooser(FileChooserRequest{false, false, false, false}, start);
}

bool NelvoPilot::ImportOrLoadBankFile(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                      bool loadOnly, const juce::String& path, std::int32_t* programCount,
                                      Nelvo::SImportItemFindings* findings)
{
    // Each of these four methods forwards to the overload of the same name with the bar's import
    // context and wrapped plug-in. The file imports also get acceptedUIDs, and only the bank file
    // import gets wrappedBankCopy.
    return ImportOrLoadBankFile(importContext.get(), wrappedPlugin.get(), acceptedUIDs, wrappedBankCopy,
                                loadOnly, authorId, autoAssign, typeId, path, programCount, findings);
}

bool NelvoPilot::ImportOrLoadPresetFile(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                        bool loadOnly, const juce::String& path,
                                        Nelvo::SImportItemFindings* findings)
{
    return ImportOrLoadPresetFile(importContext.get(), wrappedPlugin.get(), acceptedUIDs, loadOnly, authorId,
                                  autoAssign, typeId, path, findings);
}

bool NelvoPilot::ImportInternalBank(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                    const juce::String& bankName, std::int32_t* programCount,
                                    Nelvo::SImportItemFindings* findings)
{
    return ImportInternalBank(importContext.get(), wrappedPlugin.get(), authorId, autoAssign, typeId,
                              bankName, programCount, findings);
}

bool NelvoPilot::ImportInternalPreset(std::int32_t authorId, bool autoAssign, std::int32_t typeId,
                                      const juce::String& name, Nelvo::SImportItemFindings* findings)
{
    return ImportInternalPreset(importContext.get(), wrappedPlugin.get(), authorId, autoAssign, typeId, name,
                                findings);
}

void NelvoPilot::RestoreWrappedBank()
{
    // Only a taken snapshot is restored: its state if not empty, then its program if still in
    // range, so program 7 is restored when the plug-in has 8.
    if (wrappedBankCopy.taken && wrappedPlugin != nullptr)
    {
        if (!wrappedBankCopy.state.isEmpty() && !setBankState(*wrappedPlugin, wrappedBankCopy.state))
            LogError("The bank of the wrapped VST that was saved before the import couldn't be restored.",
                     instanceId);
        const int program = wrappedBankCopy.currentProgram;
        if (program >= 0 && program < wrappedPlugin->getNumPrograms())
            wrappedPlugin->setCurrentProgram(program);
    }
    // The snapshot is cleared whether or not it was restored.
    wrappedBankCopy = BankSnapshot();
}

void NelvoPilot::StoreLastFolder(const juce::String& folder, bool bank)
{
    // Banks and presets use separate keys. Nothing is stored without local settings, for a key
    // beyond localKeys, or for a relative folder.
    const std::size_t key = bank ? CSettings::LRUBD : CSettings::LRUPD;
    if (settings == nullptr || settings->localSettings == nullptr || key >= settings->localKeys.size()
        || !juce::File::isAbsolutePath(folder))
        return;
    // The folder is stored relative to the default folder.
    settings->localSettings->setValue(settings->localKeys[key].toString(),
                                      juce::File(folder).getRelativePathFrom(settings->defaultFolder));
}

void NelvoPilot::importFinished(Nelvo::ImportBanksAndPresetsComponent*, const Nelvo::SImportResult& result)
{
    // A load job keeps what it loaded; an import puts the wrapped plug-in's bank back.
    if (!result.loadOnly)
        RestoreWrappedBank();
    if (result.lastBankFolder.isNotEmpty())
        StoreLastFolder(result.lastBankFolder, true);
    if (result.lastPresetFolder.isNotEmpty())
        StoreLastFolder(result.lastPresetFolder, false);
    // The import dialog has logged the job's end.

    const bool banksDone = !result.importedBanks.isEmpty();
    const bool presetsDone = result.presetsImportedOrLoaded > 0 || !result.importedPresets.isEmpty();
    // A job of kind 1 refreshes through the picker and returns early; all other jobs refresh the
    // bar's own lists below.
    if (importJobKind == 1)
    {
        if (presetPicker != nullptr)
        {
            if (banksDone)
                banks->Refresh();
            if (presetsDone)
            {
                presetPicker->updatePresetsChooser(false, true);
                UpdateTagsForFilterTagGroups();
                UpdateFilterButtonsForTags();
                presetPicker->updateRatingsChooser(true);
                UpdateFilterButtonsForRatings();
                authors->Refresh();
                UpdateFilterButtonsForAuthors();
            }
            // The picker's choosers are enabled again whether or not anything was imported.
            presetPicker->setChoosersEnabled(true);
        }
        // The bar stayed disabled during the job, also after the picker was closed.
        setEnabled(!IsPickerVisible());
        return;
    }

    if (result.loadOnly)
    {
        // A load that brought in exactly one bank refills the internal presets; exactly one preset
        // only updates the shown name.
        if (result.importedBanks.size() == 1 && result.failedBanks.isEmpty())
        {
            FillInternalPresets(true);
        }
        else if (result.importedPresets.size() == 1 && result.failedPresets.isEmpty())
        {
            ShowCurrentProgramName();
        }
    }
    else
    {
        if (banksDone)
            banks->Refresh();
        // Authors are refreshed only when the job named an author and imported something.
        if (result.authorId > 0 && (presetsDone || banksDone))
            authors->Refresh();
        if (presetsDone)
        {
            if (result.autoAssignTypeTags)
                UpdateTagsForFilterTagGroups();
            RefreshDbPresets(true);
            UpdateRatingCounts();
            UpdateFilterButtonsForRatings();
        }
    }
    // The bar stays disabled while the picker shows (it was opened during the job).
    setEnabled(!IsPickerVisible());
    // The editor, disabled in HandleFileChooserResult, is enabled again here; a kind 1 job returns
    // before this line and leaves it as it was.
    if (editor != nullptr)
        editor->setEnabled(true);
}
