#include "PresetsFileOpening.h"

#include "NelvoDb.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace
{

// Keeps this library loaded until the process ends. A host unloads the library as soon as its
// last instance is closed, and an opening told to stop may still be in a step that cannot be cut
// short (a key derivation, a wait for another program's lock, an index being built): unloading
// would either wait for it on the host's thread or unmap the code it runs in. Once, the first time
// an opening outlives its bar; the handle is kept on purpose.
void KeepLibraryLoaded()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       Dl_info info{};
                       if (dladdr(reinterpret_cast<void*>(&KeepLibraryLoaded), &info) != 0
                           && info.dli_fname != nullptr)
                           dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                   });
}

// The threads of abandoned openings: each is joined once it has ended, by the next one to be
// abandoned, and every one at the latest when the library's statics end. One still running when
// it is abandoned keeps the library loaded (KeepLibraryLoaded): its statics then end with the
// process, and the host's unloading never waits for it.
class Abandoned
{
public:
    ~Abandoned() { AwaitAll(); }

    void Add(std::thread thread, std::shared_ptr<std::atomic<bool>> ended)
    {
        if (!ended->load(std::memory_order_acquire))
            KeepLibraryLoaded();
        std::vector<std::thread> finished;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            for (auto it = threads.begin(); it != threads.end();)
                if (it->second->load(std::memory_order_acquire))
                {
                    finished.push_back(std::move(it->first));
                    it = threads.erase(it);
                }
                else
                    ++it;
            threads.emplace_back(std::move(thread), std::move(ended));
        }
        // They have returned: only their exit is left.
        for (std::thread& thread : finished)
            thread.join();
    }

    void AwaitAll()
    {
        std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> all;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            all.swap(threads);
        }
        for (auto& [thread, ended] : all)
            thread.join();
    }

private:
    std::mutex mutex;
    std::vector<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> threads;
};

Abandoned& abandoned()
{
    static Abandoned threads;
    return threads;
}

} // namespace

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
        // The opening had ended with a result for the bar: a thread of its own closes the file
        // it opened, as the host's GUI thread must not wait for a closing's checkpoint.
        abandoned().Add(std::move(worker), ended);
        const std::shared_ptr<State> s = std::move(state);
        auto closed = std::make_shared<std::atomic<bool>>(false);
        const auto close = [s, closed]
        {
            while (!s->done.load(std::memory_order_acquire))
                std::this_thread::yield();
            s->result = {};
            closed->store(true, std::memory_order_release);
        };
        try
        {
            abandoned().Add(std::thread(close), closed);
        }
        catch (const std::system_error&)
        {
            // No thread for it: closed here after all.
            close();
        }
        return;
    }
    abandoned().Add(std::move(worker), ended);
    state.reset();
}

void PresetsFileOpening::AwaitAbandoned()
{
    abandoned().AwaitAll();
}
