#include "PresetsFileOpening.h"

#include "LibraryThreads.h"
#include "NelvoDb.h"
#include "PresetsFileClosing.h"

#include <system_error>
#include <utility>

PresetsFileOpening::~PresetsFileOpening()
{
    Abandon();
}

bool PresetsFileOpening::Start(const std::string& path, Job job)
{
    if (Started())
        return false;
    auto started = std::make_shared<State>();
    started->result.file = std::make_unique<Nelvo::NelvoDb>(path);
    try
    {
        worker = std::thread(
            [s = started, job = std::move(job)]
            {
                SResult& r = s->result;
                r.opened = job(*r.file, s->stop, r.outcome, r.dbVersion);
                // Whoever comes second of this thread and an abandoning bar closes what was opened,
                // here.
                if (s->claimed.exchange(true, std::memory_order_acq_rel))
                    r = {};
                s->done.store(true, std::memory_order_release);
                s->ended->store(true, std::memory_order_release);
            });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    state = std::move(started);
    return true;
}

std::optional<PresetsFileOpening::SResult> PresetsFileOpening::TakeResult()
{
    if (!Started() || !state->done.load(std::memory_order_acquire))
        return std::nullopt;
    // The opening has ended: its thread only returns now.
    worker.join();
    SResult result = std::move(state->result);
    state.reset();
    return result;
}

void PresetsFileOpening::Abandon()
{
    if (!Started())
        return;
    state->stop.store(true, std::memory_order_release);
    const auto ended = state->ended;
    if (state->claimed.exchange(true, std::memory_order_acq_rel))
    {
        // The opening had ended with a result for the bar (its thread sets done next): the file it
        // opened is closed as the bar's own is, off the host's GUI thread.
        while (!state->done.load(std::memory_order_acquire))
            std::this_thread::yield();
        PresetsFileClosing::Close(std::move(state->result.file));
    }
    // An opening still under way may be in a step that cannot be cut short: it must neither hold
    // the host's unloading nor lose its code to it.
    if (!ended->load(std::memory_order_acquire))
        LibraryThreads::KeepLibraryLoaded();
    LibraryThreads::Keep(std::move(worker), ended);
    state.reset();
}

void PresetsFileOpening::AwaitAbandoned()
{
    LibraryThreads::AwaitAll();
}
