// The wrapped plug-in's library, once loaded, stays loaded until the process ends: a worker of the
// plug-in's own that ends a little after its effClose runs to its end in a host that closes the
// instance and keeps the file loaded (as Qtractor's scanner does before it exits), and one still
// running at the process's exit ends with the process, as in the host alone.
#include "ChildProcess.h"
#include "WrapperSandbox.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using nelvo::test::ChildProcess;
using nelvo::test::ChildRole;
using nelvo::test::WrapperSandbox;

namespace
{
using Entry = AEffect* (*)(audioMasterCallback);

// A host that answers only its version.
VstIntPtr versionOnly(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// As a scanner: the plug-in's entry, effOpen, its name, effClose. The file stays loaded.
bool openAndClose(void* library)
{
    const auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry != nullptr ? entry(versionOnly) : nullptr;
    if (effect == nullptr)
        return false;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    char name[64] = {};
    effect->dispatcher(effect, effGetEffectName, 0, 0, name, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return true;
}

bool threadNamedRuns(const std::string& name)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            return true;
    }
    return false;
}

bool isLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// A scanner's run in a process of its own: the wrapper (args[0]) loaded and never unloaded, one
// instance opened and closed, and the process's end, with "wait" once the plug-in's lingering
// worker has been let go (through the plug-in file args[1]) and has ended, else while it still
// runs. A worker in code that was unloaded under it ends the process with SIGSEGV.
const ChildRole scansAndExits("ScansAndExits",
                              [](const std::vector<std::string>& args)
                              {
                                  void* library = dlopen(args.at(0).c_str(), RTLD_NOW | RTLD_LOCAL);
                                  if (library == nullptr || !openAndClose(library))
                                      return 3;
                                  if (!threadNamedRuns("fixture-linger"))
                                      return 4;
                                  if (args.at(2) != "wait")
                                      return 0;
                                  void* plugin = dlopen(args.at(1).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
                                  const auto endWorkers =
                                      plugin != nullptr ? reinterpret_cast<void (*)()>(dlsym(plugin, "nelvoFixtureEndWorkers"))
                                                        : nullptr;
                                  if (endWorkers == nullptr)
                                      return 5;
                                  endWorkers();
                                  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                                  while (threadNamedRuns("fixture-linger"))
                                  {
                                      if (std::chrono::steady_clock::now() > deadline)
                                          return 6;
                                      std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                  }
                                  return 0;
                              });
} // namespace

// The host exits once the worker has ended, or while it still runs (the process's end stops it,
// as it stops the threads of the host's own plug-ins): as plain, neither crashes. The same file
// is loaded plain and wrapped, each in a process of its own.
TEST(ShellUnloading, AWorkerEndingAfterCloseRunsUntilItsEndOrTheProcessEnd)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(NELVO_SHELL_FIXTURE_LINGERING_WORKER, "Linger");
    const auto plainCopy = (sandbox.plugins() / "Linger.so").string();

    for (const char* exit : {"wait", "at once"})
    {
        ChildProcess plain("ScansAndExits", {plainCopy, plainCopy, exit});
        EXPECT_EQ(plain.waitForEnd(), "exit 0") << "plain, exit " << exit;

        ChildProcess wrapped("ScansAndExits", {wrapper, plainCopy, exit});
        EXPECT_EQ(wrapped.waitForEnd(), "exit 0") << "wrapped, exit " << exit;
    }
}

// The host's unloading of the wrapper leaves it too: a thread of the plug-in's that is still
// running keeps running in loaded code.
TEST(ShellUnloading, ThePlugInStaysLoadedBetweenInstancesAndAfterTheWrapper)
{
    WrapperSandbox sandbox;
    const auto wrapper = sandbox.wrap(NELVO_SHELL_FIXTURE_UNLOADABLE, "Stays");
    const auto wrapped = (sandbox.plugins() / "Stays.so").string();

    void* library = dlopen(wrapper.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();

    for (int instance = 0; instance < 2; ++instance)
    {
        ASSERT_TRUE(openAndClose(library));
        EXPECT_TRUE(isLoaded(wrapped)) << "after instance " << instance;
    }

    dlclose(library);
    EXPECT_FALSE(isLoaded(wrapper));
    EXPECT_TRUE(isLoaded(wrapped));
}
