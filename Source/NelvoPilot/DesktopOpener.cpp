#include "DesktopOpener.h"

#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{

// Started programs that have not ended yet: they are reaped (without waiting) at the next start,
// so that none of them stays behind as a zombie for long.
std::mutex childrenLock;
std::vector<pid_t> children;

void ReapEndedChildren()
{
    for (auto it = children.begin(); it != children.end();)
    {
        int status = 0;
        const pid_t result = ::waitpid(*it, &status, WNOHANG);
        // 0: still running. Otherwise it ended, or it is not ours to wait for (the host may reap
        // children itself).
        it = result == 0 ? it + 1 : children.erase(it);
    }
}

bool Spawn(const juce::String& argument)
{
    const std::lock_guard<std::mutex> lock(childrenLock);
    ReapEndedChildren();

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // The started program gets none of the host's files, no blocked signals, default signal
    // handling, and a session of its own, so that it outlives the host.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    std::string programText = DesktopOpener::program;
    std::string argumentText = argument.toStdString();
    char* const argv[] = {programText.data(), argumentText.data(), nullptr};
    pid_t pid = 0;
    const int result = ::posix_spawnp(&pid, programText.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0)
        return false;
    children.push_back(pid);
    return true;
}

} // namespace

bool DesktopOpener::OpenFolder(const juce::File& folder)
{
    if (folder == juce::File() || !folder.isDirectory())
        return false;
    return Spawn(folder.getFullPathName());
}

bool DesktopOpener::Reveal(const juce::File& target)
{
    if (target == juce::File())
        return false;
    return OpenFolder(target.getParentDirectory());
}

bool DesktopOpener::OpenWebPage(const juce::String& address)
{
    if (!address.startsWith("https://") && !address.startsWith("http://"))
        return false;
    return Spawn(address);
}
