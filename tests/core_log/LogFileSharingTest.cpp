// The log file as other files and other processes meet it: a symbolic link at its path is never
// followed, and a log that another process holds is never emptied under it.

#include "../support/ChildProcess.h"
#include "CFileLogger.h"
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "InstanceCounters.h"
#include "LogFunctions.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace log_file_sharing
{
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Takes a lock on byte 0 of the file through a description of its own, as another process's
// logger does.
struct ForeignHold
{
    int fd = -1;
    ForeignHold(const std::string& path, short type)
    {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        struct flock lock
        {
        };
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &lock) != 0)
            ADD_FAILURE() << "the foreign lock could not be taken";
    }
    ~ForeignHold()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A symbolic link at the log file's path, to a file outside its folder that exists or not: the
// opening refuses it, tells why, and the link's target stays exactly as it was (or missing).
TEST(LogFileLinks, ALinkAtTheLogPathIsRefusedAndItsTargetStaysUntouched)
{
    struct Case
    {
        const char* name;
        bool targetExists;
    };
    for (const Case c : {Case{"link to an existing file", true}, Case{"dangling link", false}})
    {
        SCOPED_TRACE(c.name);
        TempFolder logFolder;
        TempFolder elsewhere;
        const std::string target = elsewhere.file("precious.txt");
        if (c.targetExists)
            WriteFile(target, "the user's own text\n");
        const std::string logFile = logFolder.file("SynthVo.log");
        ASSERT_EQ(::symlink(target.c_str(), logFile.c_str()), 0);

        // Through the start-up of the first instance, as a plug-in opens it.
        ASSERT_EQ(gLiveInstanceCount, 0);
        const auto number = NextInstanceNumber();
        Nelvo::CLogData log(number, SLogEntry::Debug);
        CLoggerRegistry::Register(log);
        CountInstanceCreated();
        Nelvo::CFileLogger::FinishInstanceStartUp(log, true, juce::File(logFile));
        ASSERT_NE(gFileLogger, nullptr);
        EXPECT_FALSE(gFileLogger->IsOpen());
        LogInfo("after the start-up", number);
        Nelvo::CFileLogger::DeleteShared();
        CountInstanceDestroyed();
        CLoggerRegistry::Unregister(log);

        const auto records = log.CopyRecordsAfter(0);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].level, SLogEntry::Error);
        EXPECT_EQ(records[0].text.toStdString(),
                  "The log file '" + logFile
                      + "' is a symbolic link. It was left as it is, and no log file gets written.");

        EXPECT_TRUE(std::filesystem::is_symlink(logFile));
        EXPECT_EQ(std::filesystem::exists(target), c.targetExists);
        if (c.targetExists)
            EXPECT_EQ(ReadWholeFile(target), "the user's own text\n");
    }
}

// An opening that meets another logger holding the file alone (it is emptying it) waits for its
// shared hold instead of writing unheld; when that does not come in time it writes nothing.
TEST(LogFileSharing, AnOpeningWaitsForTheSharedHoldAndGivesUpWithoutOne)
{
    TempFolder folder;
    const std::string logFile = folder.file("SynthVo.log");
    WriteFile(logFile, "the other process's line\n");
    {
        const ForeignHold emptying(logFile, F_WRLCK);
        Nelvo::CFileLogger logger;
        juce::String failure;
        EXPECT_FALSE(logger.Open(juce::File(logFile), &failure, std::chrono::milliseconds(50)));
        EXPECT_FALSE(logger.IsOpen());
        EXPECT_EQ(failure.toStdString(),
                  "The log file '" + logFile
                      + "' is held by another process that did not share it within 50 milliseconds, "
                        "so no log file gets written.");
    }
    EXPECT_EQ(ReadWholeFile(logFile), "the other process's line\n");

    // Held shared by another logger: not emptied, and this one shares it too.
    const ForeignHold sharing(logFile, F_RDLCK);
    Nelvo::CFileLogger logger;
    ASSERT_TRUE(logger.Open(juce::File(logFile)));
    EXPECT_EQ(ReadWholeFile(logFile), "the other process's line\n");
}

// Processes open one log at once while another holds it alone for a moment (an opener emptying
// it): each waits and then holds it shared, so a later opener empties none of their lines.
TEST(LogFileSharing, ProcessesOpeningAtOnceEachKeepTheirLines)
{
    constexpr int processes = 8;
    TempFolder folder;
    const std::string logFile = folder.file("SynthVo.log");
    auto emptying = std::make_unique<ForeignHold>(logFile, F_WRLCK);
    const int emptyingFd = emptying->fd;

    int starting[2];
    int opened[2];
    int end[2];
    ASSERT_EQ(::pipe(starting), 0);
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(end), 0);
    std::vector<std::unique_ptr<nelvo::test::ChildProcess>> children;
    for (int p = 0; p < processes; ++p)
        children.push_back(std::make_unique<nelvo::test::ChildProcess>(
            [&, p]
            {
                // The hold is the parent's: its description must not live on in the child.
                ::close(emptyingFd);
                ::close(end[1]);
                (void)!::write(starting[1], "s", 1);
                Nelvo::CFileLogger logger;
                if (!logger.Open(juce::File(logFile)))
                    return 1;
                logger.Log(SLogEntry(static_cast<std::uint16_t>(100 + p), "opened", SLogEntry::Info));
                (void)!::write(opened[1], "o", 1);
                char byte = 0;
                (void)!::read(end[0], &byte, 1); // until the parent closes its end
                return 0;
            }));
    for (const auto& child : children)
        ASSERT_TRUE(child->Running());
    ::close(end[0]);

    // Every process is at its opening before the moment of emptying ends.
    for (int p = 0; p < processes; ++p)
        ASSERT_TRUE(nelvo::test::ReadByteWithin(starting[0], std::chrono::seconds(30))) << "process " << p;
    emptying.reset();
    for (int p = 0; p < processes; ++p)
        ASSERT_TRUE(nelvo::test::ReadByteWithin(opened[0], std::chrono::seconds(30))) << "process " << p;

    // A later opener, as the next host's first instance.
    Nelvo::CFileLogger later;
    ASSERT_TRUE(later.Open(juce::File(logFile)));
    const auto content = ReadWholeFile(logFile);
    for (int p = 0; p < processes; ++p)
        EXPECT_NE(content.find("\t" + std::to_string(100 + p) + "\tInfo\topened\n"), std::string::npos)
            << "the line of process " << p << " was emptied";

    ::close(end[1]);
    for (const auto& child : children)
        EXPECT_EQ(child->WaitForExit(std::chrono::seconds(30)), 0);
    for (int* fds : {starting, opened})
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
}
} // namespace log_file_sharing
