#pragma once

#include "PresetsFileOpener.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace Nelvo
{
class NelvoDb;
}

// The opening of the presets file on a thread of its own: keying it (a deliberately slow key
// derivation), checking it whole after a crash, creating, upgrading and indexing it. The host's
// GUI thread starts it, asks for its result without waiting (on the bar's retry timer) and takes
// over the connection it opened; it never waits for it. A bar that goes first abandons it: the
// opening is told to stop (a check of the whole file is interrupted) and ends on its own thread,
// which closes what it opened there; nothing of the bar is used by it. Abandoned openings are
// joined by the next one to end and, at the latest, when the library is unloaded. Owned by the
// control bar; message thread only, apart from the opening itself.
class PresetsFileOpening
{
public:
    struct SResult
    {
        bool opened = false;
        PresetsFileOpener::SOutcome outcome;
        std::int64_t dbVersion = 0;
        // The connection the opening made (closed when the opening closed it), on the file's path.
        std::unique_ptr<Nelvo::NelvoDb> file;
    };
    // The opening itself, on the connection it is given; it ends soon after stop is set, where it
    // can be interrupted.
    using Job = std::function<bool(Nelvo::NelvoDb& file, const std::atomic<bool>& stop,
                                   PresetsFileOpener::SOutcome& outcome, std::int64_t& dbVersion)>;

    PresetsFileOpening() = default;
    // Abandons an opening under way.
    ~PresetsFileOpening();
    PresetsFileOpening(const PresetsFileOpening&) = delete;
    PresetsFileOpening& operator=(const PresetsFileOpening&) = delete;

    // Begins the opening of the file at path on its thread. False when no thread could be started
    // (nothing runs then) or an opening was started whose result was not taken yet.
    bool Start(const std::string& path, Job job);
    // Whether an opening was started whose result was not taken yet.
    bool Started() const { return state != nullptr; }
    // The result once the opening has ended, else nothing; never waits for it.
    std::optional<SResult> TakeResult();
    // Tells an opening under way to stop and leaves it to end on its own thread; never waits.
    void Abandon();

    // Waits until every abandoned opening and every closing of a presets file (PresetsFileClosing)
    // has ended (the library's unloading does so too); for a caller that must know that nothing of
    // them runs any more.
    static void AwaitAbandoned();

private:
    struct State
    {
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        // Set by the first of the opening's end and the bar's abandoning; the second closes the file.
        std::atomic<bool> claimed{false};
        // Set as the opening's thread's last act.
        std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
        // Written by the opening's thread before done is set.
        SResult result;
    };
    std::shared_ptr<State> state;
    std::thread worker;
};
