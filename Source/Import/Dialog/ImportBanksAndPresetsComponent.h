#pragma once

#include "IImportBanksAndPresetsListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class NelvoPilot;

namespace Nelvo
{
// The content of the import dialog, owned by the control bar. A job (files, or one of the markers
// "%IP&" for the wrapped plug-in's current program and "%IB&" for its internal bank) is sequenced
// by the worker thread "BanksAndPresetsImport"; when it has ended every listener is told, the last
// registered first.
//
// This form runs every job as an empty one: the worker starts and ends at once, and the listeners
// then get a result that names the job's item count and flags but processed nothing.
class ImportBanksAndPresetsComponent : public juce::Component
{
public:
    static constexpr const char* currentProgramMarker = "%IP&";
    static constexpr const char* internalBankMarker = "%IB&";

    explicit ImportBanksAndPresetsComponent(NelvoPilot* bar);
    // Stops and joins a running worker first.
    ~ImportBanksAndPresetsComponent() override;

    // Listeners are not owned; each removes itself before it goes.
    juce::Array<IImportBanksAndPresetsListener*> listeners;

    // Takes the job and starts the worker. startDelay: -1 waits for the user's Start, 0 starts at
    // once, above 0 counts down that many seconds (a load-only job starts at once).
    void startJob(const juce::StringArray& files, bool loadOnly, std::int16_t startDelay,
                  juce::Component* centreOn, const juce::String& name);

    // Whether the worker object exists and its thread runs.
    bool isJobThreadRunning() const;

    // After an add dialog closed with OK: the new type tag or author enters the bar's containers.
    void handleAddDialogResult(int result);

private:
    class CImportBanksAndPresetsThread;
    void jobEnded();

    NelvoPilot* const bar;
    std::unique_ptr<CImportBanksAndPresetsThread> worker;
    SImportResult result;
    JUCE_DECLARE_WEAK_REFERENCEABLE(ImportBanksAndPresetsComponent)
};
} // namespace Nelvo
