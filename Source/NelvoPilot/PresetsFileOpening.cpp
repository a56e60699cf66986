#include "PresetsFileOpening.h"

#include "NelvoDb.h"

#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace
{

// The threads of abandoned openings: each is joined once it has ended, by the next one to be
// handed over, and every one when the library is unloaded (or the process ends), so that no code
// of it runs after that.
class Abandoned
{
public:
    ~Abandoned() { AwaitAll(); }

    void Add(std::thread thread, std::shared_ptr<std::atomic<bool>> ended)
    {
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
