#include "DbLogRecord.h"

#include "AdvisoryLock.h"
#include "FileSizeLimit.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace Nelvo
{

namespace
{

// The record lies in the lock file behind the bytes its locks are taken on (they need no content)
// and behind the texts earlier builds kept there, which are no longer read.
constexpr off_t recordOffset = 512;
constexpr char magic[4] = {'N', 'L', 'R', '3'};
// The record of earlier builds: the same without the logs' identities.
constexpr char magicWithoutLogs[4] = {'N', 'L', 'R', '2'};
constexpr char writingMark = 'W';
constexpr char settledMark = 'S';
// The blocks an opening samples of a file it takes as it is.
constexpr std::int64_t blockSize = 4096;
// The byte of the lock file whose lock each change of the record holds: the writer of a log and
// the connection that copies the log into the file change it at the same time. A change holds it
// for one read and one write of the record (the sync comes after), so another change waits a
// moment at most; the waiting runs inside SQLite's write, on whichever thread writes, and a lock
// held longer (a process stopped while changing the record, or one that never lets it go) makes
// the write answer busy: the record is never changed without it.
constexpr off_t recordLockByte = 3;
constexpr std::chrono::milliseconds recordLockWait{50};

using Head = std::array<unsigned char, 16>;

struct Record
{
    char mark = 0;
    Head head{};
    std::uint64_t size = 0;
    std::array<DbLogRecord::Sample, 12> settled{};
    std::array<DbLogRecord::Sample, 2> firstWrites{};
    DbLogRecord::Logs logs;
};

constexpr std::size_t sampleBytes = 8 + 16;
constexpr std::size_t recordBytesWithoutLogs = sizeof(magic) + 1 + 16 + 8 + (12 + 2) * sampleBytes + 8;
constexpr std::size_t logBytes = 1 + 16;
constexpr std::size_t recordBytes = recordBytesWithoutLogs + 2 * logBytes;

std::uint64_t Checksum(const unsigned char* bytes, std::size_t size)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

struct Writer
{
    std::array<unsigned char, recordBytes> bytes{};
    std::size_t at = 0;

    void Put(const void* data, std::size_t size)
    {
        std::memcpy(bytes.data() + at, data, size);
        at += size;
    }
    void Put(const DbLogRecord::Sample& sample)
    {
        Put(&sample.end, sizeof(sample.end));
        Put(sample.tail.data(), sample.tail.size());
    }
    void Put(const DbLogRecord::LogState& log)
    {
        const char known = log.known ? 1 : 0;
        Put(&known, 1);
        Put(log.id.data(), log.id.size());
    }
};

struct Reader
{
    const unsigned char* bytes;
    std::size_t at = 0;

    void Get(void* data, std::size_t size)
    {
        std::memcpy(data, bytes + at, size);
        at += size;
    }
    void Get(DbLogRecord::Sample& sample)
    {
        Get(&sample.end, sizeof(sample.end));
        Get(sample.tail.data(), sample.tail.size());
    }
    void Get(DbLogRecord::LogState& log)
    {
        char known = 0;
        Get(&known, 1);
        Get(log.id.data(), log.id.size());
        log.known = known == 1;
    }
};

bool Write(int lockFd, const Record& record)
{
    struct stat status
    {
    };
    if (lockFd < 0 || ::fstat(lockFd, &status) != 0 || status.st_nlink != 1)
        return false;
    Writer out;
    out.Put(magic, sizeof(magic));
    out.Put(&record.mark, 1);
    out.Put(record.head.data(), record.head.size());
    out.Put(&record.size, sizeof(record.size));
    for (const auto& sample : record.settled)
        out.Put(sample);
    for (const auto& sample : record.firstWrites)
        out.Put(sample);
    out.Put(record.logs.wal);
    out.Put(record.logs.journal);
    const std::uint64_t sum = Checksum(out.bytes.data(), out.at);
    out.Put(&sum, sizeof(sum));
    // Beyond the file-size limit the system would end the host (SIGXFSZ): the record is not written.
    if (!FileSizeLimit::Allows(static_cast<std::uint64_t>(recordOffset) + out.bytes.size()))
        return false;
    ssize_t written = 0;
    do
        written = ::pwrite(lockFd, out.bytes.data(), out.bytes.size(), recordOffset);
    while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(out.bytes.size());
}

// False when nothing (whole) is recorded: a new lock file, a torn write, anything else. A record
// of an earlier build is read with the logs' identities unknown.
bool Read(int lockFd, Record& record)
{
    std::array<unsigned char, recordBytes> bytes{};
    if (lockFd < 0)
        return false;
    ssize_t got = 0;
    do
        got = ::pread(lockFd, bytes.data(), bytes.size(), recordOffset);
    while (got < 0 && errno == EINTR);
    const bool withLogs =
        got == static_cast<ssize_t>(recordBytes) && std::memcmp(bytes.data(), magic, sizeof(magic)) == 0;
    const bool withoutLogs = got >= static_cast<ssize_t>(recordBytesWithoutLogs)
                             && std::memcmp(bytes.data(), magicWithoutLogs, sizeof(magicWithoutLogs)) == 0;
    if (!withLogs && !withoutLogs)
        return false;
    const std::size_t size = withLogs ? recordBytes : recordBytesWithoutLogs;
    std::uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + size - sizeof(sum), sizeof(sum));
    if (sum != Checksum(bytes.data(), size - sizeof(sum)))
        return false;
    record = Record{};
    Reader in{bytes.data(), sizeof(magic)};
    in.Get(&record.mark, 1);
    in.Get(record.head.data(), record.head.size());
    in.Get(&record.size, sizeof(record.size));
    for (auto& sample : record.settled)
        in.Get(sample);
    for (auto& sample : record.firstWrites)
        in.Get(sample);
    if (withLogs)
    {
        in.Get(record.logs.wal);
        in.Get(record.logs.journal);
    }
    return record.mark == writingMark || record.mark == settledMark;
}

// Holds the record's lock for one change of it (read, then written); nothing is changed unless
// held.
struct RecordChange
{
    const int lockFd;
    bool held;
    explicit RecordChange(int fd)
        : lockFd(fd),
          held(fd >= 0 && AdvisoryLock::Lock(fd, recordLockByte, AdvisoryLock::Kind::Exclusive, recordLockWait))
    {
    }
    ~RecordChange() { Release(); }
    RecordChange(const RecordChange&) = delete;
    RecordChange& operator=(const RecordChange&) = delete;
    void Release()
    {
        if (std::exchange(held, false))
            AdvisoryLock::Unlock(lockFd, recordLockByte);
    }
};

// Ends a change whose write has been made (written: whether it was) and syncs the record when
// synced is set, after the lock is given back: a change written after this one holds what this
// one wrote, and its sync or this one takes both to disk.
DbLogRecord::Change Ended(RecordChange& change, bool written, bool synced)
{
    change.Release();
    return written && (!synced || ::fdatasync(change.lockFd) == 0) ? DbLogRecord::Change::Made
                                                                   : DbLogRecord::Change::Failed;
}

bool ReadExactly(int fd, void* data, std::size_t size, off_t offset)
{
    ssize_t got = 0;
    do
        got = ::pread(fd, data, size, offset);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(size);
}

// The file's first bytes; those past its end read as zeros, as SQLite reads them.
bool ReadHead(int fileFd, Head& head)
{
    head = Head{};
    ssize_t got = 0;
    do
        got = ::pread(fileFd, head.data(), head.size(), 0);
    while (got < 0 && errno == EINTR);
    return got >= 0;
}

bool Holds(int fileFd, const DbLogRecord::Sample& sample)
{
    Head tail{};
    return sample.end >= tail.size()
           && ReadExactly(fileFd, tail.data(), tail.size(), static_cast<off_t>(sample.end - tail.size()))
           && tail == sample.tail;
}

bool HoldsAll(int fileFd, const std::array<DbLogRecord::Sample, 12>& samples)
{
    return std::all_of(samples.begin(), samples.end(),
                       [&](const DbLogRecord::Sample& s) { return s.end == 0 || Holds(fileFd, s); });
}

bool HoldsAny(int fileFd, const std::array<DbLogRecord::Sample, 2>& samples)
{
    return std::any_of(samples.begin(), samples.end(),
                       [&](const DbLogRecord::Sample& s) { return s.end != 0 && Holds(fileFd, s); });
}

std::uint32_t BigEndian(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::uint32_t LittleEndian(const unsigned char* bytes)
{
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[0];
}

// SQLite's checksum of a write-ahead log, carried from its header through each frame: over pairs
// of 32-bit words, read big-endian or little-endian as the header's magic tells.
struct WalChecksum
{
    bool bigEndian = true;
    std::array<std::uint32_t, 2> sum{};

    void Add(const unsigned char* bytes, std::size_t size)
    {
        for (std::size_t at = 0; at + 8 <= size; at += 8)
        {
            sum[0] += (bigEndian ? BigEndian(bytes + at) : LittleEndian(bytes + at)) + sum[1];
            sum[1] += (bigEndian ? BigEndian(bytes + at + 4) : LittleEndian(bytes + at + 4)) + sum[0];
        }
    }
    bool Is(const unsigned char* stored) const
    {
        return sum[0] == BigEndian(stored) && sum[1] == BigEndian(stored + 4);
    }
};

// Whether the write-ahead log open at walFd holds, in a frame of its current run, the bytes the
// file now holds at each of the changed samples (see ChangedOnlyByLog). The log is read as SQLite
// reads it when it opens it: its header checked by its checksum, then each frame of the header's
// salts whose checksum follows on, up to the first that does not; only frames up to the last
// commit among them count (SQLite applies nothing after it, and a checkpoint copies nothing after
// it). The work is one read of the log, a page at a time.
bool LogHolds(int walFd, const std::vector<DbLogRecord::Sample>& changed)
{
    std::array<unsigned char, 32> header{};
    struct stat status
    {
    };
    DbLogRecord::LogId id{};
    if (!ReadExactly(walFd, header.data(), header.size(), 0) || ::fstat(walFd, &status) != 0
        || !DbLogRecord::IdOfHeader(DbLogRecord::LogKind::Wal, header.data(), header.size(), id))
        return false;
    const std::uint32_t pageSize = BigEndian(header.data() + 8) == 1 ? 65536 : BigEndian(header.data() + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    WalChecksum checksum{(header[3] & 1) != 0};
    checksum.Add(header.data(), 24);
    std::vector<bool> held(changed.size(), false);
    std::vector<bool> heldUncommitted(changed.size(), false);
    std::vector<unsigned char> frame(24 + pageSize);
    const off_t frameSize = static_cast<off_t>(frame.size());
    for (off_t at = 32; at + frameSize <= status.st_size; at += frameSize)
    {
        if (!ReadExactly(walFd, frame.data(), frame.size(), at) || std::memcmp(frame.data() + 8, header.data() + 16, 8) != 0)
            break;
        const std::uint64_t page = BigEndian(frame.data());
        checksum.Add(frame.data(), 8);
        checksum.Add(frame.data() + 24, pageSize);
        if (page == 0 || !checksum.Is(frame.data() + 16))
            break;
        for (std::size_t i = 0; i < changed.size(); ++i)
        {
            const std::uint64_t offset = changed[i].end - changed[i].tail.size();
            if (offset / pageSize + 1 == page && offset % pageSize + changed[i].tail.size() <= pageSize
                && std::memcmp(frame.data() + 24 + offset % pageSize, changed[i].tail.data(), changed[i].tail.size())
                       == 0)
                heldUncommitted[i] = true;
        }
        // A commit: the frame that tells the file's size in pages after the transaction.
        if (BigEndian(frame.data() + 4) != 0)
            for (std::size_t i = 0; i < changed.size(); ++i)
                held[i] = held[i] || heldUncommitted[i];
    }
    return std::all_of(held.begin(), held.end(), [](bool each) { return each; });
}

// The samples of the file as last settled that the file open at fileFd no longer holds, each with
// the bytes the file now holds there as its tail. False when nothing settled is recorded, the
// file's head is another, or such bytes cannot be read.
bool SettledNoLongerHeld(int lockFd, int fileFd, std::vector<DbLogRecord::Sample>& changed)
{
    changed.clear();
    Record record;
    Head head{};
    if (!Read(lockFd, record) || record.head == Head{} || !ReadHead(fileFd, head) || head != record.head)
        return false;
    for (DbLogRecord::Sample sample : record.settled)
    {
        if (sample.end == 0 || Holds(fileFd, sample))
            continue;
        if (sample.end < sample.tail.size()
            || !ReadExactly(fileFd, sample.tail.data(), sample.tail.size(),
                            static_cast<off_t>(sample.end - sample.tail.size())))
            return false;
        changed.push_back(sample);
    }
    return true;
}

// Records the log of the kind as the one the file is writing (id all zeros: none outstanding).
bool WriteLog(int lockFd, DbLogRecord::LogKind kind, const DbLogRecord::LogId& id)
{
    Record record;
    // Nothing recorded of the file yet: it is being written, nothing of it settled.
    if (!Read(lockFd, record))
    {
        record = Record{};
        record.mark = writingMark;
    }
    DbLogRecord::LogState& state = kind == DbLogRecord::LogKind::Wal ? record.logs.wal : record.logs.journal;
    state = DbLogRecord::LogState{true, id};
    return Write(lockFd, record);
}

} // namespace

void DbLogRecord::Series::Add(const void* data, int amount, std::int64_t offset)
{
    if (amount < 16 || offset < 0)
        return;
    Sample sample;
    sample.end = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(amount);
    std::memcpy(sample.tail.data(), static_cast<const unsigned char*>(data) + amount - 16, 16);
    if (first.end == 0)
        first = sample;
    else
        last[added++ % last.size()] = sample;
}

std::array<DbLogRecord::Sample, 12> DbLogRecord::Series::Within(std::int64_t size) const
{
    std::array<Sample, 12> within{};
    std::size_t n = 0;
    const auto take = [&](const Sample& sample)
    {
        if (sample.end != 0 && sample.end <= static_cast<std::uint64_t>(size))
            within[n++] = sample;
    };
    take(first);
    for (const Sample& sample : last)
        take(sample);
    return within;
}

DbLogRecord::Change DbLogRecord::MarkWriting(int lockFd, const Sample& first)
{
    RecordChange change{lockFd};
    if (!change.held)
        return lockFd >= 0 ? Change::Busy : Change::Failed;
    Record record;
    const bool recorded = Read(lockFd, record);
    if (!recorded)
        record = Record{};
    // A series after one that was never synced (a checkpoint cut short by readers) keeps the
    // first page of that one too: the file may hold that series' writes and none of this one's.
    record.firstWrites = {first, recorded && record.mark == writingMark ? record.firstWrites[0] : Sample{}};
    record.mark = writingMark;
    const bool written = Write(lockFd, record);
    return Ended(change, written, true);
}

bool DbLogRecord::MarkSettled(int lockFd, const Head& head, std::int64_t size, const Series& series)
{
    const RecordChange change{lockFd};
    if (!change.held)
        return false;
    Record previous;
    Record record;
    if (Read(lockFd, previous))
        record.logs = previous.logs;
    record.mark = settledMark;
    record.head = head;
    record.size = static_cast<std::uint64_t>(size);
    record.settled = series.Within(size);
    return Write(lockFd, record);
}

DbLogRecord::Change DbLogRecord::MarkLog(int lockFd, LogKind kind, const LogId& id, bool synced)
{
    RecordChange change{lockFd};
    if (!change.held)
        return lockFd >= 0 ? Change::Busy : Change::Failed;
    return Ended(change, WriteLog(lockFd, kind, id), synced);
}

DbLogRecord::Change DbLogRecord::MarkLogDeleted(int lockFd, LogKind kind, const std::function<bool()>& remove)
{
    RecordChange change{lockFd};
    if (!change.held)
        return lockFd >= 0 ? Change::Busy : Change::Failed;
    if (!remove())
        return Ended(change, false, false);
    return Ended(change, WriteLog(lockFd, kind, LogId{}), false);
}

std::size_t DbLogRecord::HeaderBytes(LogKind kind)
{
    return kind == LogKind::Wal ? 32 : 28;
}

bool DbLogRecord::IdOfHeader(LogKind kind, const unsigned char* bytes, std::size_t size, LogId& id)
{
    id = LogId{};
    if (size < HeaderBytes(kind))
        return false;
    if (kind == LogKind::Wal)
    {
        // Big-endian magic (0x377f0682 or 0x377f0683) and format version 3007000; then the page
        // size, the checkpoint sequence and the two salts, new at every restart of the log; then
        // the checksum of all that, without which SQLite takes the log for empty (a header torn
        // by a power cut).
        constexpr unsigned char walMagic[3] = {0x37, 0x7f, 0x06};
        constexpr unsigned char walVersion[4] = {0x00, 0x2d, 0xe2, 0x18};
        if (std::memcmp(bytes, walMagic, sizeof(walMagic)) != 0 || (bytes[3] != 0x82 && bytes[3] != 0x83)
            || std::memcmp(bytes + 4, walVersion, sizeof(walVersion)) != 0)
            return false;
        WalChecksum checksum{(bytes[3] & 1) != 0};
        checksum.Add(bytes, 24);
        if (!checksum.Is(bytes + 24))
            return false;
        std::memcpy(id.data(), bytes + 8, id.size());
        return true;
    }
    // The journal's magic; then the count of its pages (changed as it grows), its random nonce,
    // the file's size before the transaction, the sector and the page size.
    constexpr unsigned char journalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (std::memcmp(bytes, journalMagic, sizeof(journalMagic)) != 0)
        return false;
    std::memcpy(id.data(), bytes + 12, id.size());
    return true;
}

bool DbLogRecord::IdOfWrittenHeader(LogKind kind, const unsigned char* bytes, std::size_t size, LogId& id)
{
    if (kind == LogKind::Wal || size < HeaderBytes(kind))
        return IdOfHeader(kind, bytes, size, id);
    std::memcpy(id.data(), bytes + 12, id.size());
    return true;
}

bool DbLogRecord::ReadLogId(int logFd, LogKind kind, LogId& id)
{
    std::array<unsigned char, 32> header{};
    ssize_t got = 0;
    do
        got = logFd < 0 ? -1 : ::pread(logFd, header.data(), HeaderBytes(kind), 0);
    while (got < 0 && errno == EINTR);
    return got > 0 && IdOfHeader(kind, header.data(), static_cast<std::size_t>(got), id);
}

bool DbLogRecord::HoldsRecord(int lockFd)
{
    Record record;
    return Read(lockFd, record);
}

DbLogRecord::Fit DbLogRecord::FileFit(int lockFd, int fileFd, Logs* logs, bool* beingWritten)
{
    if (beingWritten != nullptr)
        *beingWritten = false;
    Record record;
    if (!Read(lockFd, record))
        return Fit::Untold;
    if (logs != nullptr)
        *logs = record.logs;
    struct stat status
    {
    };
    Head head{};
    if (::fstat(fileFd, &status) != 0 || !S_ISREG(status.st_mode) || !ReadHead(fileFd, head))
        return Fit::Other;
    // A series marked before anything of the file was recorded knows nothing of its head: the
    // file, like one of which nothing is recorded, cannot be told.
    const bool nothingSettled = record.head == Head{} && record.settled[0].end == 0;
    if (record.mark == writingMark && nothingSettled)
        return HoldsAny(fileFd, record.firstWrites) ? Fit::Fits : Fit::Untold;
    if (record.head != Head{} && record.head != head)
        return Fit::Other;
    if (beingWritten != nullptr)
        *beingWritten = record.mark == writingMark && record.head == head;
    if (record.mark == settledMark)
        return record.size == static_cast<std::uint64_t>(status.st_size) && HoldsAll(fileFd, record.settled)
                   ? Fit::Fits
                   : Fit::Other;
    const bool settledAsRecorded = record.settled[0].end != 0 && HoldsAll(fileFd, record.settled);
    return settledAsRecorded || HoldsAny(fileFd, record.firstWrites) ? Fit::Fits : Fit::Other;
}

bool DbLogRecord::ChangedOnlyByLog(int lockFd, int fileFd, int walFd)
{
    std::vector<Sample> changed;
    return SettledNoLongerHeld(lockFd, fileFd, changed) && LogHolds(walFd, changed);
}

void DbLogRecord::MarkSettledAsItIs(int lockFd, int fileFd, const Logs& beside)
{
    const RecordChange change{lockFd};
    if (!change.held)
        return;
    Logs recorded;
    if (FileFit(lockFd, fileFd, &recorded) == Fit::Fits && recorded == beside)
        return;
    struct stat status
    {
    };
    if (::fstat(fileFd, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    Record record;
    record.mark = settledMark;
    record.size = static_cast<std::uint64_t>(status.st_size);
    record.logs = beside;
    if (!ReadHead(fileFd, record.head))
        return;
    // The first and the last block and ten spread between them.
    const std::int64_t blocks = status.st_size / blockSize;
    std::size_t n = 0;
    std::int64_t previous = 0;
    for (std::int64_t i = 0; blocks > 0 && i < static_cast<std::int64_t>(record.settled.size()); ++i)
    {
        const std::int64_t block =
            1 + (blocks - 1) * i / static_cast<std::int64_t>(record.settled.size() - 1);
        if (block == previous)
            continue;
        previous = block;
        Sample& sample = record.settled[n++];
        sample.end = static_cast<std::uint64_t>(block * blockSize);
        if (!ReadExactly(fileFd, sample.tail.data(), sample.tail.size(),
                         static_cast<off_t>(sample.end - sample.tail.size())))
            return;
    }
    Write(lockFd, record);
}

} // namespace Nelvo
