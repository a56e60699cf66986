#include "NelvoPilot.h"

#include "CBuildInfo.h"
#include "COptionsComponent.h"
#include "CompatibilityMap.h"
#include "FilesUsed.h"
#include "FilterDisplayRules.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "PresetsFileClosing.h"
#include "PresetsFileFiller.h"

#include <utility>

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

namespace
{
// Said once, when an opening begins to wait for another instance's.
std::string OtherOpeningText(const std::string& path)
{
    return "Another instance is opening the presets file '" + path
           + "'; it is opened here once that is done.";
}
} // namespace

bool NelvoPilot::OpenPresetsFile(PresetsFileOpener::SOutcome& outcome, bool& underWay)
{
    underWay = false;
    if (db->Handle != nullptr)
    {
        outcome.alreadyOpen = true;
        outcome.existed = true;
        return true;
    }
    if (!presetsFileOpening.Started())
    {
        const juce::String wrappedName = wrappedDescription != nullptr ? wrappedDescription->descriptiveName
                                                                       : juce::String();
        const std::int32_t uid = wrappedInfo != nullptr ? wrappedInfo->uniqueId : 0;
        // Without the processor's build information the names are those the build information reads.
        CBuildInfo fallbackInfo;
        const CBuildInfo& build = buildInfo != nullptr ? *buildInfo : fallbackInfo;
        // Everything the opening uses is copied: it may end after the bar.
        const PresetsFileOpener::SContext names =
            PresetsFileOpener::MakeContext(*db, instanceId, uid, wrappedName, build);
        const std::uint16_t instance = instanceId;
        const std::string path = db->Path;
        // While another instance is opening the file, the opening's thread tries again, a moment at
        // each try, for as long as the other instance takes: one thread for the whole opening.
        const bool started = presetsFileOpening.Start(
            path,
            [names, instance, path](Nelvo::NelvoDb& file, const std::atomic<bool>& stop,
                                    PresetsFileOpener::SOutcome& opened, std::int64_t& version)
            {
                // A closing of the file in this process (a bar closed just before) ends first: the
                // opening would otherwise wait for its checkpoint in SQLite's busy handler, and
                // fail when that takes longer.
                PresetsFileClosing::AwaitClosingOf(path, stop);
                if (stop.load())
                    return false;
                PresetsFileOpener::SContext context{file,
                                                    names.instance,
                                                    names.wrappedUid,
                                                    names.wrappedName,
                                                    names.userName,
                                                    names.computerName,
                                                    names.regionCode,
                                                    names.fallbackKeyTexts};
                context.openingWait = std::chrono::milliseconds(Nelvo::Db::openingMomentMs);
                context.logOtherOpening = false;
                context.stop = &stop;
                context.checkBegins = [instance, path]
                {
                    const std::string text =
                        "The presets file '" + path
                        + "' is being checked with the log left beside it by a session that did not "
                          "close it; it is opened here once that is done.";
                    LogInfo(text.c_str(), instance);
                };
                for (bool told = false;; told = true)
                {
                    const bool done = PresetsFileOpener::OpenPresetsFile(context, opened, version);
                    if (done || !opened.otherOpening || stop.load())
                        return done;
                    if (!told)
                        LogInfo(OtherOpeningText(path).c_str(), instance);
                }
            });
        if (started)
        {
            underWay = true;
            return false;
        }
        // No thread for it: opened here.
        auto context = PresetsFileOpener::MakeContext(*db, instanceId, uid, wrappedName, build);
        context.openingWait = std::chrono::milliseconds(Nelvo::Db::openingMomentMs);
        context.logOtherOpening = false;
        return PresetsFileOpener::OpenPresetsFile(context, outcome, dbVersion);
    }
    std::optional<PresetsFileOpening::SResult> result = presetsFileOpening.TakeResult();
    if (!result.has_value())
    {
        underWay = true;
        return false;
    }
    // The hand-over: the connection the opening made (also one it left open after a failure) is
    // the bar's from now on.
    outcome = result->outcome;
    dbVersion = result->dbVersion;
    if (result->file->Handle == nullptr)
        return false;
    DbError error;
    if (!db->TakeConnection(*result->file, error))
    {
        const std::string text = "The presets file '" + db->Path
                                 + "' couldn't be opened. The following error occurred: " + error.ToString();
        LogError(text.c_str(), instanceId);
        return false;
    }
    db->CurrentUser = result->file->CurrentUser;
    return result->opened;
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
    bool underWay = false;
    const bool opened = OpenPresetsFile(outcome, underWay);
    if (!opened && (outcome.otherOpening || underWay))
    {
        // However long the opening or the other instance takes (a stopped process, a slow disk, a
        // large file), the file is opened here once it is done; until then the bar works with the
        // plug-in's programs. Said once, when it begins to wait for the other instance (the opening's
        // thread says so itself; this is for an opening without a thread of its own).
        if (outcome.otherOpening && !std::exchange(openingRetry.toldOtherOpening, true))
            LogInfo(OtherOpeningText(db->Path).c_str(), instanceId);
        if (waiting)
            return; // the bar stays as it is until the next try
        openingRetry.modeBefore = presetFilter->mode;
        openingRetry.startTimer(openingRetryMs);
    }
    else if (waiting)
    {
        // The opening is done: on as at a first opening.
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
