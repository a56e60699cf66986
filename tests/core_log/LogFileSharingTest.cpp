// The log file as other files and other processes meet it: a symbolic link at its path is never
// followed, and a log that another process holds is never emptied under it.

#include "ChildProcess.h"
#include "CFileLogger.h"
#include "CLogData.h"
#include "CLoggerRegistry.h"
#include "InstanceCounters.h"
#include "LogFunctions.h"
#include "TempFolder.h"
#include "TestSeams.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace log_file_sharing
{
using nelvo::test::TempFolder;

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

// A link at the log file's path (symbolic, to a file outside its folder that exists or not, or a
// second name of such a file): the opening refuses it, tells why, and the file linked to stays
// exactly as it was (or missing).
TEST(LogFileLinks, ALinkAtTheLogPathIsRefusedAndItsTargetStaysUntouched)
{
    enum class Link
    {
        Symbolic,
        Hard
    };
    struct Case
    {
        const char* name;
        Link link;
        bool targetExists;
    };
    for (const Case c : {Case{"link to an existing file", Link::Symbolic, true},
                         Case{"dangling link", Link::Symbolic, false},
                         Case{"second name of an existing file", Link::Hard, true}})
    {
        SCOPED_TRACE(c.name);
        TempFolder logFolder;
        TempFolder elsewhere;
        const std::string target = elsewhere.file("precious.txt");
        if (c.targetExists)
            WriteFile(target, "the user's own text\n");
        const std::string logFile = logFolder.file("SynthVo.log");
        if (c.link == Link::Symbolic)
            ASSERT_EQ(::symlink(target.c_str(), logFile.c_str()), 0);
        else
            ASSERT_EQ(::link(target.c_str(), logFile.c_str()), 0);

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
        const std::string what = c.link == Link::Symbolic ? "is a symbolic link" : "has another name (a hard link)";
        EXPECT_EQ(records[0].text.toStdString(),
                  "The log file '" + logFile + "' " + what + ". It was left as it is, and no log file gets written.");

        EXPECT_EQ(std::filesystem::is_symlink(logFile), c.link == Link::Symbolic);
        EXPECT_EQ(std::filesystem::exists(target), c.targetExists);
        if (c.targetExists)
            EXPECT_EQ(nelvo::test::readWholeFile(target), "the user's own text\n");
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
    EXPECT_EQ(nelvo::test::readWholeFile(logFile), "the other process's line\n");

    // Held shared by another logger: not emptied, and this one shares it too.
    const ForeignHold sharing(logFile, F_RDLCK);
    Nelvo::CFileLogger logger;
    ASSERT_TRUE(logger.Open(juce::File(logFile)));
    EXPECT_EQ(nelvo::test::readWholeFile(logFile), "the other process's line\n");
}

// Another process opening the log args[0] as instance 100 + args[1]: it reports 'w' once its
// opening waits for the lock (another holds it alone) and 'o' once it logged, and ends when
// released. It waits as long as the test waits for it, however slowly the others start.
const nelvo::test::ChildRole opener("LogFileSharing.Opener",
                                    [](const std::vector<std::string>& args)
                                    {
                                        const TestSeam<void()>::Scoped waits(
                                            TestSeams::lockWaitBegins, [] { nelvo::test::childReport('w'); });
                                        Nelvo::CFileLogger logger;
                                        if (!logger.Open(juce::File(args.at(0)), nullptr,
                                                         std::chrono::milliseconds(nelvo::test::kChildWaitMilliseconds)))
                                            return 1;
                                        const auto number = static_cast<std::uint16_t>(100 + std::stoi(args.at(1)));
                                        logger.Log(SLogEntry(number, "opened", SLogEntry::Info));
                                        nelvo::test::childReport('o');
                                        nelvo::test::childAwaitRelease();
                                        return 0;
                                    });

// Processes open one log at once while another holds it alone for a moment (an opener emptying
// it): each waits and then holds it shared, so a later opener empties none of their lines.
TEST(LogFileSharing, ProcessesOpeningAtOnceEachKeepTheirLines)
{
    constexpr int processes = 8;
    TempFolder folder;
    const std::string logFile = folder.file("SynthVo.log");
    auto emptying = std::make_unique<ForeignHold>(logFile, F_WRLCK);

    std::vector<std::unique_ptr<nelvo::test::ChildProcess>> children;
    for (int p = 0; p < processes; ++p)
        children.push_back(
            std::make_unique<nelvo::test::ChildProcess>("LogFileSharing.Opener", std::vector<std::string>{logFile, std::to_string(p)}));

    // Every process waits in its opening before the moment of emptying ends.
    char byte = 0;
    for (int p = 0; p < processes; ++p)
        ASSERT_TRUE(children[p]->awaitReport(byte) && byte == 'w') << "process " << p << ": " << children[p]->waitForEnd(0);
    emptying.reset();
    for (int p = 0; p < processes; ++p)
        ASSERT_TRUE(children[p]->awaitReport(byte) && byte == 'o') << "process " << p << ": " << children[p]->waitForEnd(0);

    // A later opener, as the next host's first instance.
    Nelvo::CFileLogger later;
    ASSERT_TRUE(later.Open(juce::File(logFile)));
    const auto content = nelvo::test::readWholeFile(logFile);
    for (int p = 0; p < processes; ++p)
        EXPECT_NE(content.find("\t" + std::to_string(100 + p) + "\tInfo\topened\n"), std::string::npos)
            << "the line of process " << p << " was emptied";

    for (const auto& child : children)
    {
        child->release();
        EXPECT_EQ(child->waitForEnd(), "exit 0");
    }
}
// A process whose files may hold at most args[1] bytes (`ulimit -f`; SIGXFSZ as a host left it,
// ending the process) logs args[2] lines into the log args[0].
const nelvo::test::ChildRole logsWithinSizeLimit("LogFileSharing.LogsWithinSizeLimit",
                                                 [](const std::vector<std::string>& args)
                                                 {
                                                     Nelvo::CFileLogger logger;
                                                     if (!logger.Open(juce::File(args.at(0))))
                                                         return 1;
                                                     const auto bytes = static_cast<rlim_t>(std::stoll(args.at(1)));
                                                     const rlimit limit{bytes, bytes};
                                                     if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                                                         return 3;
                                                     for (int i = std::stoi(args.at(2)); i > 0; --i)
                                                         logger.Log(SLogEntry(1, "a line of the log", SLogEntry::Info));
                                                     return 0;
                                                 });

TEST(LogFileSharing, LinesBeyondTheFileSizeLimitAreLeftOut)
{
    TempFolder folder;
    const std::string logFile = folder.file("SynthVo.log");
    // 100 lines: those beyond the limit are left out.
    nelvo::test::ChildProcess child("LogFileSharing.LogsWithinSizeLimit", {logFile, "1024", "100"});
    EXPECT_EQ(child.waitForEnd(), "exit 0");
    const auto content = nelvo::test::readWholeFile(logFile);
    EXPECT_LE(content.size(), 1024u);
    EXPECT_GT(content.size(), 900u);
    EXPECT_EQ(content.back(), '\n'); // whole lines only
}

// Another process (a host's scanner with no size limit) appends to the log near the limit of a
// logging process, again and again: between the logger's look at the file's size and its write
// the file may have grown to the limit. Such a write fails; the logging process goes on.
TEST(LogFileSharing, AWriteThatMeetsTheLimitAfterAnotherProcessAppendedFailsWithoutEndingTheHost)
{
    constexpr long long limit = 4096;
    TempFolder folder;
    const std::string logFile = folder.file("SynthVo.log");
    // Cuts the log to 100 bytes below the limit and appends 200 bytes, over and over.
    const int appenderFd = ::open(logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(appenderFd, 0);
    nelvo::test::ChildProcess appender(
        [appenderFd]
        {
            static const char block[200] = {};
            for (;;)
            {
                if (::ftruncate(appenderFd, limit - 100) != 0 || ::write(appenderFd, block, sizeof(block)) < 0)
                    return 1;
            }
        });
    ::close(appenderFd);
    // Started after the appender, so that it holds none of this one's pipes.
    nelvo::test::ChildProcess logging("LogFileSharing.LogsWithinSizeLimit", {logFile, std::to_string(limit), "100000"});
    EXPECT_EQ(logging.waitForEnd(), "exit 0");
    appender.kill();
    EXPECT_EQ(appender.waitForEnd(), "signal 9");
}
} // namespace log_file_sharing
