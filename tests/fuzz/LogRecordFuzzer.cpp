// libFuzzer target over the lock file's record of a presets file (DbLogRecord) and the logs beside
// the file (DbLogJudge), which an opening reads from files anyone may have written: the record
// written from the file's own blocks must fit the file, the logs an opening recorded as kept must
// be judged the file's, and any bytes in the lock file, the logs or the database file are judged
// without a crash.
#include "DbLogJudge.h"
#include "DbLogRecord.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{

struct Input
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    std::uint32_t Take(std::uint32_t limit)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4 && at < size; ++i)
            value = value << 8 | data[at++];
        return limit == 0 ? 0 : value % limit;
    }
};

int MemoryFile(const std::uint8_t* bytes, std::size_t size)
{
    const int fd = ::memfd_create("nelvo-fuzz", MFD_CLOEXEC);
    if (fd < 0 || (size > 0 && ::pwrite(fd, bytes, size, 0) != static_cast<ssize_t>(size)))
        std::abort();
    return fd;
}

// The lock file: a file with one name (records are never written into one with a second name or
// none), emptied for each input, in the scratch folder.
int EmptyLockFile()
{
    static const int fd = []
    {
        const char* base = std::getenv("TMPDIR");
        std::string path = std::string(base != nullptr ? base : "/tmp") + "/nelvo-fuzz-lock-XXXXXX";
        const int made = ::mkstemp(path.data());
        if (made < 0)
            std::abort();
        static const struct Remover
        {
            std::string path;
            ~Remover() { ::unlink(path.c_str()); }
        } remover{path};
        return made;
    }();
    if (::ftruncate(fd, 0) != 0)
        std::abort();
    return fd;
}

// A log beside the file: up to limit bytes of the input (none: no log), often a header of its kind.
int LogFile(Input& in, std::uint32_t limit)
{
    const std::uint32_t size = in.Take(limit + 1);
    if (size == 0 || in.at + size > in.size)
        return -1;
    const int fd = MemoryFile(in.data + in.at, size);
    in.at += size;
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Nelvo::DbLogRecord;
    Input in{data, size};
    const std::uint32_t mode = in.Take(4);
    // The database file: the rest of the input after the steps below, taken from its end.
    const std::size_t fileSize = in.Take(static_cast<std::uint32_t>(size / 2 + 1));
    const std::uint8_t* fileBytes = data + (size - fileSize);
    const int fileFd = MemoryFile(fileBytes, fileSize);
    const int lockFd = EmptyLockFile();

    DbLogRecord::Series series;
    for (std::uint32_t n = in.Take(20); n > 0 && fileSize > 0; --n)
    {
        const std::uint32_t offset = in.Take(static_cast<std::uint32_t>(fileSize));
        const std::uint32_t amount = in.Take(static_cast<std::uint32_t>(fileSize - offset + 1));
        series.Add(fileBytes + offset, static_cast<int>(amount), offset);
    }
    std::array<unsigned char, 16> head{};
    for (std::size_t i = 0; i < head.size() && i < fileSize; ++i)
        head[i] = fileBytes[i];
    if (mode == 1)
        DbLogRecord::MarkWriting(lockFd, series.First());
    DbLogRecord::MarkSettled(lockFd, head, static_cast<std::int64_t>(fileSize), series);
    // The file's own blocks, recorded: the record fits it.
    if (DbLogRecord::FileFit(lockFd, fileFd) != DbLogRecord::Fit::Fits)
        std::abort();
    if (mode == 2)
        DbLogRecord::MarkWriting(lockFd, series.First());
    // Then any bytes over the lock file, from what is left before the file's bytes.
    const std::uint32_t at = in.Take(1024);
    const std::size_t left = in.at < size - fileSize ? size - fileSize - in.at : 0;
    if (mode == 3 && left > 0)
        ::pwrite(lockFd, data + in.at, left, at);
    // Logs of any bytes beside the file; a journal's header is 28 bytes, a write-ahead log's 32.
    const int walFd = LogFile(in, 40);
    const int journalFd = LogFile(in, 40);
    if (mode == 0 && walFd >= 0)
    {
        DbLogRecord::LogId id{};
        if (DbLogRecord::ReadLogId(walFd, DbLogRecord::LogKind::Wal, id))
            DbLogRecord::MarkLog(lockFd, DbLogRecord::LogKind::Wal, id, false);
    }
    Nelvo::DbLogJudge::ActionFor(Nelvo::DbLogJudge::Judge(lockFd, fileFd, walFd, journalFd), journalFd >= 0);
    // What an opening kept is recorded as the file's, with the file as it is.
    DbLogRecord::MarkSettledAsItIs(lockFd, fileFd, Nelvo::DbLogJudge::Beside(walFd, journalFd));
    if (Nelvo::DbLogJudge::Judge(lockFd, fileFd, walFd, journalFd) != DbLogRecord::Fit::Fits)
        std::abort();
    for (const int fd : {fileFd, walFd, journalFd})
        if (fd >= 0)
            ::close(fd);
    return 0;
}
