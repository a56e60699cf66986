#include "ImportBanksAndPresetsComponent.h"

#include "ListenerList.h"

namespace Nelvo
{
// Sequences a job's items. Here it has none to sequence: it hands the end of the job to the
// message thread and ends.
class ImportBanksAndPresetsComponent::CImportBanksAndPresetsThread : public juce::Thread
{
public:
    explicit CImportBanksAndPresetsThread(ImportBanksAndPresetsComponent& owner)
        : juce::Thread("BanksAndPresetsImport"),
          component(&owner)
    {
    }

    void run() override
    {
        juce::MessageManager::callAsync(
            [component = component]
            {
                if (component != nullptr)
                    component->jobEnded();
            });
    }

private:
    juce::WeakReference<ImportBanksAndPresetsComponent> component; // made on the message thread
};

ImportBanksAndPresetsComponent::ImportBanksAndPresetsComponent(NelvoPilot* owner) : bar(owner) {}

ImportBanksAndPresetsComponent::~ImportBanksAndPresetsComponent()
{
    if (worker != nullptr)
        worker->stopThread(-1);
    worker.reset();
    masterReference.clear();
}

void ImportBanksAndPresetsComponent::startJob(const juce::StringArray& files, bool loadOnly, std::int16_t,
                                              juce::Component*, const juce::String&)
{
    if (isJobThreadRunning())
        return;
    if (worker != nullptr)
        worker->stopThread(-1);
    result = SImportResult();
    result.itemCount = files.size();
    result.loadOnly = loadOnly;
    worker = std::make_unique<CImportBanksAndPresetsThread>(*this);
    worker->startThread();
}

bool ImportBanksAndPresetsComponent::isJobThreadRunning() const
{
    return worker != nullptr && worker->isThreadRunning();
}

void ImportBanksAndPresetsComponent::handleAddDialogResult(int) {}

void ImportBanksAndPresetsComponent::jobEnded()
{
    if (worker != nullptr)
        worker->stopThread(-1);
    const SImportResult ended = result;
    CallListenersLastToFirst(listeners, [this, &ended](IImportBanksAndPresetsListener& l)
                             { l.importFinished(this, ended); });
}
} // namespace Nelvo
