// Replacing a file whole: any name the folder can hold, the replaced file's mode, owner and group,
// the folder synced after the rename, leftovers of a crashed write removed (and nothing else), and
// a write beyond the process's file-size limit failing without ending the process.

#include "AdvisoryLock.h"
#include "ChildProcess.h"
#include "TempFolder.h"
#include "TestSeams.h"
#include "WholeFileWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace whole_file_writer_test
{
namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

const std::string newContent = "the new content";

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct stat Status(const fs::path& path)
{
    struct stat status
    {
    };
    EXPECT_EQ(0, ::lstat(path.c_str(), &status)) << path;
    return status;
}

WholeFileWriter::Outcome WriteNew(const fs::path& path, int* error = nullptr)
{
    return WholeFileWriter::Write(juce::File(path.string()), newContent.data(), newContent.size(), error);
}

struct ReplaceCase
{
    const char* what;
    std::string name;
    bool exists;
    mode_t mode;
    uid_t owner;
    gid_t group;
};

// The file (when it exists, made beforehand with the case's mode, owner and group) is replaced
// whole and keeps its mode, owner and group; the folder holds nothing else afterwards. A new file
// gets 0666 less the umask.
void ExpectReplacedKeepingModeOwnerAndGroup(const ReplaceCase& c)
{
    SCOPED_TRACE(c.what);
    const mode_t oldMask = ::umask(022);
    nelvo::test::TempFolder t;
    const fs::path target = t.path() / c.name;
    if (c.exists)
    {
        std::ofstream(target) << "old";
        EXPECT_EQ(0, ::chmod(target.c_str(), c.mode));
        EXPECT_EQ(0, ::chown(target.c_str(), c.owner, c.group)) << std::strerror(errno);
    }
    int error = 0;
    EXPECT_EQ(WholeFileWriter::Outcome::Replaced, WriteNew(target, &error)) << std::strerror(error);
    ::umask(oldMask);
    EXPECT_EQ(newContent, nelvo::test::readWholeFile(target.string()));
    const struct stat status = Status(target);
    EXPECT_EQ(c.mode, status.st_mode & 07777);
    EXPECT_EQ(c.owner, status.st_uid);
    EXPECT_EQ(c.group, status.st_gid);
    EXPECT_EQ(std::set<std::string>{c.name}, Names(t.path()));
}

// The writer's own files, for any user.
TEST(WholeFileWriter, ReplacesAnyNameKeepingModeOwnerAndGroup)
{
    const uid_t me = ::geteuid();
    const gid_t myGroup = ::getegid();
    for (const ReplaceCase& c : {
             ReplaceCase{"a name of 248 bytes", std::string(244, 'b') + ".fxb", true, 0644, me, myGroup},
             ReplaceCase{"a name of 255 bytes", std::string(251, 'c') + ".fxp", true, 0644, me, myGroup},
             ReplaceCase{"mode 0600", "Private.fxb", true, 0600, me, myGroup},
             ReplaceCase{"mode 0444", "ReadOnly.fxp", true, 0444, me, myGroup},
             ReplaceCase{"a new file", "New.fxb", false, 0644, me, myGroup},
         })
        ExpectReplacedKeepingModeOwnerAndGroup(c);
}

// Another user's file that root replaces stays that user's, in that user's group.
TEST(WholeFileWriter, ReplacesAnotherUsersFileKeepingOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    ExpectReplacedKeepingModeOwnerAndGroup(
        {"mode 0640, another owner and group", "Theirs.fxb", true, 0640, nobody, nogroup});
}

// As a user without rights over others' files: its own file keeps mode and group.
const nelvo::test::ChildRole writesAsNobody("WholeFileWriter.WritesAsNobody",
                                            [](const std::vector<std::string>& args)
                                            {
                                                if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0
                                                    || ::setuid(nobody) != 0)
                                                    return 3;
                                                return WriteNew(args[0]) == WholeFileWriter::Outcome::Replaced
                                                           ? 0
                                                           : 1;
                                            });

TEST(WholeFileWriter, AsAnotherUserKeepsModeAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    nelvo::test::TempFolder t;
    ASSERT_EQ(0, ::chmod(t.path().c_str(), 0777));
    const fs::path target = t.path() / "Mine.fxb";
    std::ofstream(target) << "old";
    ASSERT_EQ(0, ::chown(target.c_str(), nobody, nogroup));
    ASSERT_EQ(0, ::chmod(target.c_str(), 0604));
    nelvo::test::ChildProcess child("WholeFileWriter.WritesAsNobody", {target.string()});
    EXPECT_EQ("exit 0", child.waitForEnd());
    EXPECT_EQ(newContent, nelvo::test::readWholeFile(target.string()));
    const struct stat status = Status(target);
    EXPECT_EQ(0604u, status.st_mode & 07777);
    EXPECT_EQ(nobody, status.st_uid);
    EXPECT_EQ(nogroup, status.st_gid);
    EXPECT_EQ(std::set<std::string>{"Mine.fxb"}, Names(t.path()));
}

// A folder its user may write but not read (mode 0333) takes the file as any other: it can be
// neither listed for leftovers nor synced, as SQLite, too, leaves such a folder unsynced.
TEST(WholeFileWriter, AFolderThatCanBeWrittenButNotReadTakesTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    nelvo::test::TempFolder t;
    ASSERT_EQ(0, ::chmod(t.path().c_str(), 0755));
    const fs::path folder = t.path() / "drop-box";
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path target = folder / "Mine.fxb";
    std::ofstream(target) << "old";
    ASSERT_EQ(0, ::chown(target.c_str(), nobody, nogroup));
    ASSERT_EQ(0, ::chown(folder.c_str(), nobody, nogroup));
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0333));
    nelvo::test::ChildProcess child("WholeFileWriter.WritesAsNobody", {target.string()});
    EXPECT_EQ("exit 0", child.waitForEnd());
    EXPECT_EQ(newContent, nelvo::test::readWholeFile(target.string()));
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0755));
    EXPECT_EQ(std::set<std::string>{"Mine.fxb"}, Names(folder));
}

// Writes args[0] under the umask 022: 0 replaced, 1 otherwise.
const nelvo::test::ChildRole writesUnderUmask("WholeFileWriter.WritesUnderUmask",
                                              [](const std::vector<std::string>& args)
                                              {
                                                  ::umask(022);
                                                  return WriteNew(args[0]) == WholeFileWriter::Outcome::Replaced
                                                             ? 0
                                                             : 1;
                                              });

// While it is written, the new file is open to no one whom the file it replaces keeps out: as the
// system sees it at its opening (a permission event holds the writer there), it grants group and
// others nothing that the replaced file does not.
TEST(WholeFileWriter, TheNewFileIsNeverMoreOpenThanTheFileItReplaces)
{
    for (const mode_t mode : {0600, 0640, 0604, 0444})
    {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
        nelvo::test::TempFolder t;
        const fs::path target = t.path() / "Private.fxb";
        std::ofstream(target) << "old";
        ASSERT_EQ(0, ::chmod(target.c_str(), mode));
        const ino_t targetInode = Status(target).st_ino;
        // Ended (letting every opening it holds go on) before this process opens a file there.
        struct Watch
        {
            int fd = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
            void end()
            {
                if (fd >= 0)
                    ::close(fd);
                fd = -1;
            }
            ~Watch() { end(); }
        } watch;
        if (watch.fd < 0)
            GTEST_SKIP() << "needs root to watch openings";
        ASSERT_EQ(0, ::fanotify_mark(watch.fd, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                                     t.path().c_str()));
        nelvo::test::ChildProcess child("WholeFileWriter.WritesUnderUmask", {target.string()});
        mode_t made = 07777;
        while (made == 07777)
        {
            pollfd ready{watch.fd, POLLIN, 0};
            ASSERT_EQ(1, ::poll(&ready, 1, nelvo::test::kChildWaitMilliseconds));
            alignas(fanotify_event_metadata) char events[4096];
            ssize_t length = ::read(watch.fd, events, sizeof(events));
            ASSERT_GT(length, 0);
            for (auto* event = reinterpret_cast<fanotify_event_metadata*>(events); FAN_EVENT_OK(event, length);
                 event = FAN_EVENT_NEXT(event, length))
            {
                struct stat status
                {
                };
                if (::fstat(event->fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_ino != targetInode)
                    made = status.st_mode & 07777;
                const fanotify_response allow{event->fd, FAN_ALLOW};
                EXPECT_EQ(static_cast<ssize_t>(sizeof(allow)), ::write(watch.fd, &allow, sizeof(allow)));
                ::close(event->fd);
            }
        }
        watch.end();
        EXPECT_EQ(0u, made & 0077 & ~mode) << std::oct << made;
        EXPECT_EQ("exit 0", child.waitForEnd());
        EXPECT_EQ(mode, Status(target).st_mode & 07777);
        EXPECT_EQ(newContent, nelvo::test::readWholeFile(target.string()));
    }
}

// The folder is synced after the rename (the file then holds the new content) and before the
// write reports success; a sync that fails is a failed write, unless the file system cannot sync
// a folder at all (EINVAL).
TEST(WholeFileWriter, SyncsTheFolderAfterTheRename)
{
    static int syncs = 0;
    static std::string seen;
    static std::string targetPath;
    static int answer = 0;
    const TestSeam<int(int)>::Scoped seam(TestSeams::syncFolder, [](int folderFd)
    {
        ++syncs;
        seen = nelvo::test::readWholeFile(targetPath);
        struct stat status
        {
        };
        EXPECT_EQ(0, ::fstat(folderFd, &status));
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        if (answer != 0)
            errno = answer;
        return answer == 0 ? 0 : -1;
    });
    struct Case
    {
        int failure;
        WholeFileWriter::Outcome outcome;
    };
    for (const Case& c : {Case{0, WholeFileWriter::Outcome::Replaced},
                          Case{EIO, WholeFileWriter::Outcome::FolderNotSynced},
                          Case{EINVAL, WholeFileWriter::Outcome::Replaced}})
    {
        const int failure = c.failure;
        SCOPED_TRACE(failure);
        nelvo::test::TempFolder t;
        targetPath = (t.path() / "Bank.fxb").string();
        std::ofstream(targetPath) << "old";
        syncs = 0;
        answer = failure;
        int error = 0;
        const auto outcome = WriteNew(targetPath, &error);
        EXPECT_EQ(1, syncs);
        EXPECT_EQ(newContent, seen);
        EXPECT_EQ(c.outcome, outcome);
        if (c.outcome == WholeFileWriter::Outcome::FolderNotSynced)
            EXPECT_EQ(failure, error);
        EXPECT_EQ(std::set<std::string>{"Bank.fxb"}, Names(t.path()));
    }
}

// The name of the new file that a write into the empty folder makes beside its target, as the
// system reports its creation.
std::string NameOfTheNewFile(const fs::path& folder)
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
    EXPECT_EQ(WholeFileWriter::Outcome::Replaced, WriteNew(folder / "First.fxb"));
    alignas(inotify_event) char events[4096];
    const ssize_t length = ::read(watch, events, sizeof(events));
    ::close(watch);
    fs::remove(folder / "First.fxb");
    EXPECT_GT(length, 0);
    const auto* event = reinterpret_cast<const inotify_event*>(events);
    return length > 0 && event->len > 0 ? std::string(event->name) : std::string();
}

// What a crashed write left is removed at the next write in that folder; whatever looks alike but
// was not made so (a link, a second name, a folder, another name, one a writer still holds) stays,
// and so does what it points to.
TEST(WholeFileWriter, RemovesItsOwnLeftoversOnly)
{
    nelvo::test::TempFolder t;
    const fs::path folder = t.path();
    // A name as the writer makes them: hidden, recognisably ours, of fixed length.
    const std::string leftover = NameOfTheNewFile(folder);
    EXPECT_TRUE(std::regex_match(leftover, std::regex(R"(\.nelvotrix-[0-9a-f]{16}\.tmp)"))) << leftover;
    const std::string secondLeftover = ".nelvotrix-fedcba9876543210.tmp";
    for (const auto& name : {leftover, secondLeftover})
        std::ofstream(folder / name) << "half written";
    std::ofstream(folder / "document") << "someone's document";
    std::ofstream(folder / "victim") << "someone's other file";
    const std::vector<std::string> kept{
        ".nelvotrix-0123456789abcdeg.tmp", // not hexadecimal
        ".nelvotrix-0123456789ABCDEF.tmp", // not as written
        ".nelvotrix-0123456789abcdef.tmp~",
        ".nelvotrix-012345.tmp",
        ".Bank.fxb.0123456789abcdef.tmp",
        ".nelvotrix-2222222222222222.tmp", // a link to the victim
        ".nelvotrix-3333333333333333.tmp", // a second name of the document
        ".nelvotrix-4444444444444444.tmp", // a folder
        ".nelvotrix-5555555555555555.tmp", // a FIFO
        ".nelvotrix-6666666666666666.tmp", // held by a writer
    };
    for (int i = 0; i < 5; ++i)
        std::ofstream(folder / kept[static_cast<std::size_t>(i)]) << "x";
    fs::create_symlink(folder / "victim", folder / kept[5]);
    fs::create_hard_link(folder / "document", folder / kept[6]);
    fs::create_directory(folder / kept[7]);
    ASSERT_EQ(0, ::mkfifo((folder / kept[8]).c_str(), 0600));
    std::ofstream(folder / kept[9]) << "being written";
    const int held = ::open((folder / kept[9]).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_TRUE(AdvisoryLock::TryLock(held, 0, AdvisoryLock::Kind::Exclusive));

    EXPECT_EQ(WholeFileWriter::Outcome::Replaced, WriteNew(folder / "Bank.fxb"));
    ::close(held);

    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({"Bank.fxb", "document", "victim"});
    EXPECT_EQ(expected, Names(folder));
    EXPECT_EQ("someone's document", nelvo::test::readWholeFile((folder / "document").string()));
    EXPECT_EQ("someone's other file", nelvo::test::readWholeFile((folder / "victim").string()));
}

// A file named as the writer's leftovers are but another user's stays, with its content.
TEST(WholeFileWriter, LeavesAnotherUsersFileNamedAsALeftover)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    nelvo::test::TempFolder t;
    const std::string theirs = ".nelvotrix-1111111111111111.tmp";
    std::ofstream(t.path() / theirs) << "theirs";
    ASSERT_EQ(0, ::chown((t.path() / theirs).c_str(), nobody, nogroup));
    EXPECT_EQ(WholeFileWriter::Outcome::Replaced, WriteNew(t.path() / "Bank.fxb"));
    EXPECT_EQ((std::set<std::string>{theirs, "Bank.fxb"}), Names(t.path()));
    EXPECT_EQ("theirs", nelvo::test::readWholeFile((t.path() / theirs).string()));
}

// In a process whose files may hold at most limit bytes (`ulimit -f`), with SIGXFSZ as the host
// left it (ending the process): 0 replaced, 1 refused as too large (EFBIG), 2 otherwise.
const nelvo::test::ChildRole writesWithinLimit("WholeFileWriter.WritesWithinLimit",
                                               [](const std::vector<std::string>& args)
                                               {
                                                   const auto bytes = static_cast<rlim_t>(std::stoll(args[1]));
                                                   const rlimit limit{bytes, bytes};
                                                   if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                                                       return 3;
                                                   const std::string content(64 * 1024, 'n');
                                                   int error = 0;
                                                   switch (WholeFileWriter::Write(juce::File(args[0]),
                                                                                  content.data(), content.size(),
                                                                                  &error))
                                                   {
                                                       case WholeFileWriter::Outcome::Replaced: return 0;
                                                       case WholeFileWriter::Outcome::CannotWrite:
                                                           return error == EFBIG ? 1 : 2;
                                                       default: return 2;
                                                   }
                                               });

TEST(WholeFileWriter, AWriteBeyondTheFileSizeLimitFailsAndKeepsTheFile)
{
    struct Case
    {
        const char* what;
        long long limit;
        const char* end;
        bool replaced;
    };
    for (const Case& c : {Case{"room for it", 64 * 1024, "exit 0", true},
                          Case{"room for a part", 16 * 1024, "exit 1", false},
                          Case{"room for nothing", 0, "exit 1", false}})
    {
        SCOPED_TRACE(c.what);
        nelvo::test::TempFolder t;
        const fs::path target = t.path() / "Bank.fxb";
        std::ofstream(target) << "old";
        nelvo::test::ChildProcess child("WholeFileWriter.WritesWithinLimit",
                                        {target.string(), std::to_string(c.limit)});
        EXPECT_EQ(c.end, child.waitForEnd());
        EXPECT_EQ(c.replaced ? std::string(64 * 1024, 'n') : std::string("old"),
                  nelvo::test::readWholeFile(target.string()));
        EXPECT_EQ(std::set<std::string>{"Bank.fxb"}, Names(t.path()));
    }
}

} // namespace whole_file_writer_test
