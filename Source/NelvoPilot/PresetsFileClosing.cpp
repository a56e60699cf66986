/*
 * Hands a presets-file connection to a new thread that destroys it, and registers the thread, its
 * done flag and the path with LibraryThreads. An opening of the same path waits on LibraryThreads.
 */
#include "PresetsFileClosing.h"

#include "LibraryThreads.h"
#include "NelvoDb.h"

#include <system_error>
#include <utility>

void PresetsFileClosing::Close(std::unique_ptr<Nelvo::NelvoDb> file)
{
    if (file == nullptr || file->Handle == nullptr)
        return;
    // The path is copied before file is moved away.
    const std::string path = file->Path;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    // (The thread owns the connection only once it runs: should none start, it is closed here.)
    auto owned = std::make_shared<std::unique_ptr<Nelvo::NelvoDb>>(std::move(file));
    try
    {
        std::thread closing(
            [owned, ended]
            {
                owned->reset();
                // Set only after the reset, so a waiter that reads true sees the closing finished.
                ended->store(true, std::memory_order_release);
            });
        LibraryThreads::Keep(std::move(closing), std::move(ended), path);
    }
    catch (const std::system_error&)
    {
        // No thread could be started, so the connection is closed on this thread.
        owned->reset();
    }
}

void PresetsFileClosing::AwaitClosingOf(const std::string& path, const std::atomic<bool>& stop)
{
    LibraryThreads::AwaitFile(path, stop);
}
