/*
 * Loads two copies of the logging test module from differently named files and drives them only
 * through their exported C functions. The test checks that instance numbers, registries and log
 * files stay apart in each copy. It also checks that the test program's own registry and instance
 * counter are left unaffected. The inner scope closes both libraries before the final counter
 * check.
 */
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "InstanceCounters.h"
#include "LogFunctions.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace
{
// One loaded copy of the test library and its functions.
struct LoadedCopy
{
    void* handle = nullptr;
    int (*create)(const char*) = nullptr;
    void (*destroy)(int) = nullptr;
    int (*logInfo)(int, const char*) = nullptr;
    long (*recordCount)(int) = nullptr;
    int (*instanceCounter)() = nullptr;
    const void* (*registryAddress)() = nullptr;

    // When dlopen fails, all function pointers stay null, so complete() is false and dlerror()
    // gives the reason.
    explicit LoadedCopy(const std::string& path)
    {
        // RTLD_LOCAL keeps this copy's symbols from resolving the other copy's references, and
        // RTLD_NOW resolves everything at load time.
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        load(create, "NelvoTestCreateInstance");
        load(destroy, "NelvoTestDestroyInstance");
        load(logInfo, "NelvoTestLogInfo");
        load(recordCount, "NelvoTestRecordCount");
        load(instanceCounter, "NelvoTestInstanceCounter");
        load(registryAddress, "NelvoTestRegistryAddress");
    }
    ~LoadedCopy()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    bool complete() const
    {
        return handle && create && destroy && logInfo && recordCount && instanceCounter && registryAddress;
    }
    template <typename F>
    void load(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }
};

TEST(TwoLibraryFiles, EachHasItsOwnRegistryCountersAndLogFile)
{
    nelvo::test::TempFolder folder;
    const auto fileA = folder.file("SynthVo.so");
    const auto fileB = folder.file("PadVo.so");
    // Opening the same path twice returns the same handle, so two file copies are needed to get
    // two independent library instances.
    std::filesystem::copy_file(NELVO_LOG_TEST_MODULE, fileA);
    std::filesystem::copy_file(NELVO_LOG_TEST_MODULE, fileB);

    const auto ownCounter = gInstanceCounter;
    {
        LoadedCopy a(fileA), b(fileB);
        ASSERT_TRUE(a.complete()) << dlerror();
        ASSERT_TRUE(b.complete()) << dlerror();
        ASSERT_NE(a.handle, b.handle);
        EXPECT_NE(a.registryAddress(), b.registryAddress());

        // Both count their instances from 1, independently.
        const int a1 = a.create(folder.file("SynthVo.log").c_str());
        const int b1 = b.create(folder.file("PadVo.log").c_str());
        EXPECT_EQ(a1, 1);
        EXPECT_EQ(b1, 1);
        const int a2 = a.create(folder.file("SynthVo.log").c_str());
        EXPECT_EQ(a2, 2);
        EXPECT_EQ(a.instanceCounter(), 2);
        EXPECT_EQ(b.instanceCounter(), 1);

        // An entry for instance 1 reaches only the registry of the copy it was logged in.
        EXPECT_EQ(a.recordCount(a1), 1);
        EXPECT_EQ(b.recordCount(b1), 1);
        EXPECT_EQ(a.logInfo(1, "only in Synth"), 1);
        EXPECT_EQ(a.recordCount(a1), 2);
        EXPECT_EQ(b.recordCount(b1), 1);
        EXPECT_EQ(b.logInfo(1, "only in Pad"), 1);
        EXPECT_EQ(a.recordCount(a1), 2);
        EXPECT_EQ(b.recordCount(b1), 2);

        // Two log files, each with its own library's lines.
        const auto synthLog = nelvo::test::readWholeFile(folder.file("SynthVo.log"));
        const auto padLog = nelvo::test::readWholeFile(folder.file("PadVo.log"));
        EXPECT_NE(synthLog.find("only in Synth"), std::string::npos);
        EXPECT_EQ(synthLog.find("only in Pad"), std::string::npos);
        EXPECT_NE(padLog.find("only in Pad"), std::string::npos);
        EXPECT_EQ(padLog.find("only in Synth"), std::string::npos);

        // The test program's own registry knows none of them.
        EXPECT_FALSE(LogInfo("to the test program", 1));

        // In each copy the last destroy deletes the shared file logger and then the message
        // manager.
        a.destroy(a2);
        a.destroy(a1);
        b.destroy(b1);
        // Once instance 1 of copy A is destroyed, logging for that number fails.
        EXPECT_EQ(a.logInfo(1, "after closing"), 0);
    }
    // Nothing done in the loaded copies may have advanced the test program's own counter.
    EXPECT_EQ(gInstanceCounter, ownCounter);
}
} // namespace
