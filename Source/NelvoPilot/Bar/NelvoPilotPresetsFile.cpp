#include "NelvoPilot.h"

#include "CBuildInfo.h"
#include "COptionsComponent.h"
#include "CompatibilityMap.h"
#include "FilesUsed.h"
#include "FilterDisplayRules.h"
#include "NelvoDb.h"
#include "PresetsFileFiller.h"

void NelvoPilot::ReadCompatibilityMap()
{
    if (wrappedPlugin == nullptr || wrappedInfo == nullptr)
        return;
    // Beside the other files of the wrapper, named after its file stem.
    juce::File mapFile;
    if (filesUsed != nullptr && filesUsed->GetDataFolder() != juce::File())
        mapFile = filesUsed->GetDataFolder().getChildFile(
            filesUsed->GetWrapperFile().getFileNameWithoutExtension() + ".map");
    CompatibilityMap::Read(mapFile, wrappedInfo->uniqueId, acceptedUIDs);
}

bool NelvoPilot::OpenPresetsFile(PresetsFileOpener::SOutcome& outcome)
{
    const juce::String wrappedName = wrappedDescription != nullptr ? wrappedDescription->descriptiveName
                                                                   : juce::String();
    const std::int32_t uid = wrappedInfo != nullptr ? wrappedInfo->uniqueId : 0;
    // Without the processor's build information the names are those the build information reads.
    CBuildInfo fallbackInfo;
    const CBuildInfo& build = buildInfo != nullptr ? *buildInfo : fallbackInfo;
    auto context = PresetsFileOpener::MakeContext(*db, instanceId, uid, wrappedName, build);
    // The host's GUI must not hang on another process: a moment at the first try; the later tries
    // on the timer take the file only when it is free, as they may go on for as long as the other
    // instance takes.
    context.openingWait =
        std::chrono::milliseconds(openingRetry.isTimerRunning() ? 0 : Nelvo::Db::openingMomentMs);
    context.logOtherOpening = false;
    context.check = &crashLogCheck;
    return PresetsFileOpener::OpenPresetsFile(context, outcome, dbVersion);
}

void NelvoPilot::COpeningRetryTimer::timerCallback()
{
    bar->InitPresetsFile();
}

void NelvoPilot::InitPresetsFile()
{
    if (wrappedPlugin == nullptr)
        return;
    const bool waiting = openingRetry.isTimerRunning();
    PresetsFileOpener::SOutcome outcome;
    const bool opened = OpenPresetsFile(outcome);
    if (!opened && (outcome.otherOpening || outcome.checking))
    {
        // However long the other instance or the check takes (a stopped process, a slow disk, a
        // large file), the file is opened here once it is done; until then the bar works with the
        // plug-in's programs.
        if (waiting)
            return; // the bar stays as it is until the next try
        const std::string text =
            outcome.checking
                ? "The presets file '" + db->Path
                      + "' is being checked with the log left beside it by a session that did not "
                        "close it; it is opened here once that is done."
                : "Another instance is opening the presets file '" + db->Path
                      + "'; it is opened here once that is done.";
        LogInfo(text.c_str(), instanceId);
        openingRetry.modeBefore = presetFilter->mode;
        openingRetry.startTimer(100);
    }
    else if (waiting)
    {
        // The other instance is done: on as at a first opening.
        openingRetry.stopTimer();
        if (opened)
            presetFilter->mode = openingRetry.modeBefore;
    }
    FillInternalPresets(false);

    if (!opened)
    {
        presetFilter->mode = 1;
    }
    else if (!outcome.alreadyOpen)
    {
        CBuildInfo fallbackInfo;
        const CBuildInfo& build = buildInfo != nullptr ? *buildInfo : fallbackInfo;
        PresetsFileFiller::SContext fill{*db,
                                         instanceId,
                                         build.userName.toStdString(),
                                         build.computerName.toStdString(),
                                         build.userRegion.toStdString(),
                                         outcome.existed,
                                         outcome.oldVersion,
                                         dbVersion,
                                         wrappedDescription != nullptr && wrappedDescription->isInstrument,
                                         *tagGroups,
                                         *tags,
                                         *authors,
                                         *banks,
                                         *presetFilter,
                                         [this](juce::MemoryBlock& image)
                                         {
                                             return wrappedPlugin != nullptr
                                                    && juce::VSTPluginFormat::saveToFXBFile(wrappedPlugin.get(),
                                                                                            image, false)
                                                    && !image.isEmpty();
                                         }};
        PresetsFileFiller::Fill(fill);
        PresetsFileOpened(dbVersion);
    }

    // A plug-in with at most one program has no internal bank to show.
    if (opened && presetFilter->mode != 0 && wrappedPlugin->getNumPrograms() <= 1)
        presetFilter->mode = 0;
    ApplyBankMode();
}

void NelvoPilot::PresetsFileOpened(std::int64_t schemaVersion)
{
    dbVersion = schemaVersion;
    ratings.clear();
    for (long long r = 0; r <= 5; ++r)
        ratings.emplace_back(r);
    tagGroups->Refresh();
    // The filter state outlives the bar: its rows follow its IDs over the lists as they are now.
    SelectListedTagGroups(*presetFilter, tagGroups->Rows);
    UpdateTagsForFilterTagGroups();
    SelectListedTags(*presetFilter, tags->Rows);
    banks->Refresh();
    authors->Refresh();
    SelectListedAuthorsAndBanks(*presetFilter, authors->Rows, banks->Rows);
    GetOptionsComponent()->fillColorBarsComboBox(tagGroups->Rows);
    FillItemColorMap();
    RefreshDbPresets(true);
}

void NelvoPilot::FillInternalPresets(bool rebuild)
{
    if (wrappedPlugin == nullptr)
        return;
    int program = wrappedPlugin->getCurrentProgram();
    if (!rebuild)
    {
        if (program >= 0)
            presetFilter->currentInternalRow = static_cast<CPresetFilter::Row>(program);
        else
            presetFilter->currentInternalRow.reset();
        presetFilter->currentDatabaseRow.reset();
        rebuild = internalPresets.empty();
    }
    if (rebuild)
    {
        // Programs are no database rows: their ID is 0 (the lists show their numbers).
        internalPresets.clear();
        for (int i = 0; i < wrappedPlugin->getNumPrograms(); ++i)
            internalPresets.emplace_back(0, wrappedPlugin->getProgramName(i).toStdString());
    }
    if (program < 0)
        program = wrappedPlugin->getCurrentProgram();
    if (program < 0)
        return;
    SetText(presetInfoButton, (presetFilter->mode == 0 ? "F " : "") + juce::String(program + 1) + ":");
    if (static_cast<std::size_t>(program) < internalPresets.size())
        SetDisplayText(presetDisplay,
                       juce::String::fromUTF8(internalPresets[static_cast<std::size_t>(program)].Name.c_str()));
}
