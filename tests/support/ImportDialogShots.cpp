// The import dialog of a control bar over the fixture plug-in and a temporary presets file, with
// a job of fixture files.
#include "ImportDialogShots.h"

#include "BarHarness.h"
#include "FixturePaths.h"
#include "FxImages.h"
#include "ImportBanksAndPresetsComponent.h"
#include "MessagePump.h"
#include "SharedLookAndFeel.h"

#include <filesystem>
#include <fstream>

namespace nelvo::shot
{
namespace
{
// Written into the bank and both presets and set as the bar's only accepted UID, so the files
// match the bar's plug-in.
constexpr std::uint32_t fixtureId = 0x4E667850;

juce::String WriteFile(const std::filesystem::path& path, const fximages::Bytes& bytes)
{
    // ofstream does not create folders, so the parent path is made first; the path comes back as a
    // juce::String for the file list.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return juce::String(path.string());
}

// itemPauseMs: the worker's pause before each item (long: the job stays on one item).
Shot ImportJob(bool waitForStart, int itemPauseMs)
{
    Shot shot;
    // Everything the dialog depends on goes into shot.keep, so it outlives this function while
    // shot.window points into the component.
    shot.keep.push_back(std::make_shared<Nelvo::SharedLookAndFeel>());
    auto harness = std::make_shared<BarHarness>(62, nelvo::fixture_paths::fixture_effect_params);
    harness->description.name = "Vorlenk Strings";
    shot.keep.push_back(harness);
    std::shared_ptr<NelvoPilot> bar = harness->MakeBar();
    harness->OpenPresetsFile(*bar);
    bar->acceptedUIDs = {static_cast<std::int32_t>(fixtureId)};
    shot.keep.push_back(bar);

    const auto folder = harness->folder.path() / "Sound Library" / "Vorlenk Strings" / "Factory";
    // Three fixture files and a plain text file, all under the Factory folder, in this order.
    const juce::StringArray files = {
        WriteFile(folder / "Banks" / "Ensembles.fxb", fximages::parameterBank(fixtureId, 4, 3)),
        WriteFile(folder / "Presets" / "Warm Cello.fxp",
                  fximages::parameterPreset(fixtureId, "Warm Cello", {0.2f, 0.4f, 0.6f})),
        WriteFile(folder / "Presets" / "Bright Violin.fxp",
                  fximages::parameterPreset(fixtureId, "Bright Violin", {0.7f, 0.1f, 0.3f})),
        WriteFile(folder / "readme.txt", {'h', 'i'})};

    Nelvo::CImportBanksAndPresetsThread::STimeouts timeouts;
    timeouts.itemPauseMs = itemPauseMs;
    timeouts.progressAnswerMs = 600000;
    timeouts.itemAnswerMs = 600000;
    auto component = std::make_shared<Nelvo::ImportBanksAndPresetsComponent>(bar.get(), timeouts);
    component->setSize(520, 160);
    component->job.jobAutoAssignTypes = false;
    component->job.jobTypeId = -104;
    shot.keep.push_back(component);
    component->startJob(files, false, -1, &harness->editor, {});
    // jobDialog appears only while messages are dispatched, so this pumps for up to 5000 ms.
    nelvo::test::runMessagesUntil([&] { return component->jobDialog != nullptr; }, 5000);
    if (!waitForStart)
    {
        component->cancelButton.triggerClick();
        // The wait allows three item pauses plus 5000 ms for lastProgress to reach item 2; for
        // ImportRunning that is 3 * 3000 + 5000 = 14000 ms.
        nelvo::test::runMessagesUntil([&] { return component->lastProgress.itemNumber >= 2; },
                                      3 * itemPauseMs + 5000);
    }
    // Null when the dialog did not appear within the wait.
    shot.window = component->jobDialog.get();
    return shot;
}
} // namespace

Shot ImportBeforeStart()
{
    // A 100 ms pause per item; the job is left waiting for Start.
    return ImportJob(true, 100);
}

Shot ImportRunning()
{
    // 3000 ms per item keeps the job on one item long enough to be caught mid-run.
    return ImportJob(false, 3000);
}
} // namespace nelvo::shot
