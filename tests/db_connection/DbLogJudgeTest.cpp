// The verdict on the logs beside a database file, one row of the crash story at a time: what the
// lock file records, what the file and its logs hold on disk, and whether the logs are applied.

#include "AdvisoryLock.h"
#include "ChildProcess.h"
#include "DbLogJudge.h"
#include "DbLogRecord.h"
#include "DbTransaction.h"
#include "NelvoDb.h"
#include "TempFolder.h"
#include "TestSeams.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

using Nelvo::DbLogJudge;
using Nelvo::DbLogRecord;
using Fit = DbLogRecord::Fit;
using LogKind = DbLogRecord::LogKind;

constexpr std::size_t block = 4096;

// Most significant byte first, as SQLite stores the words of log and journal headers; 0x01020304
// gives bytes 01 02 03 04.
std::array<unsigned char, 4> BigEndian(std::uint32_t value)
{
    return {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
            static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
}

std::string BigEndianWords(std::initializer_list<std::uint32_t> words)
{
    std::string bytes;
    for (const std::uint32_t word : words)
        for (const unsigned char byte : BigEndian(word))
            bytes += static_cast<char>(byte);
    return bytes;
}

// SQLite's checksum of a write-ahead log whose magic is 0x377f0682 (little-endian words), carried
// on from sum over bytes.
std::array<std::uint32_t, 2> WalChecksum(const std::string& bytes, std::array<std::uint32_t, 2> sum)
{
    // Each word is read with its least significant byte first: bytes 01 02 03 04 give 0x04030201.
    const auto word = [&](std::size_t at)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 4; i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    // Eight bytes per step, sums wrapping modulo 2^32; trailing bytes short of eight are left out,
    // and none occur here, since the 24-byte header and the 4096-byte pages are multiples of
    // eight.
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8)
    {
        sum[0] += word(at) + sum[1];
        sum[1] += word(at + 4) + sum[0];
    }
    return sum;
}

// A write-ahead log's header as SQLite writes it, with the salt and checkpoint sequence given.
std::string WalHeader(std::uint32_t salt, std::uint32_t sequence = 0)
{
    // Magic, format version, page size, checkpoint sequence and the two salts; the second salt is
    // derived from the first, so one number names a run, and frames written with that number match
    // this header.
    const std::string header = BigEndianWords({0x377f0682u, 3007000u, 4096u, sequence, salt, salt * 7919u});
    const auto sum = WalChecksum(header, {});
    // The two checksum words close the 32-byte header, and the first frame's checksum carries on
    // from them.
    return header + BigEndianWords({sum[0], sum[1]});
}

// A hot rollback journal's header with the nonce given.
std::string JournalHeader(std::uint32_t nonce)
{
    // The journal magic is followed by the record count (1), the nonce, the file's size before the
    // transaction (3 pages, matching Reset's three blocks), the sector size and the page size.
    std::string header("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    for (const std::uint32_t word : {1u, nonce, 3u, 512u, 4096u})
        for (const unsigned char byte : BigEndian(word))
            header += static_cast<char>(byte);
    return header;
}

DbLogRecord::LogId IdOf(LogKind kind, const std::string& header)
{
    // Stays zeroed, and the expectation fails, when DbLogRecord cannot read an identity from the
    // header.
    DbLogRecord::LogId id{};
    EXPECT_TRUE(DbLogRecord::IdOfHeader(kind, reinterpret_cast<const unsigned char*>(header.data()),
                                        header.size(), id));
    return id;
}

class DbLogJudgeTest : public ::testing::Test
{
protected:
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Presets.db");
    // -1 marks a descriptor not open; the judge is handed -1 for a log that is not there.
    int fileFd = -1;
    int lockFd = -1;
    int walFd = -1;
    int journalFd = -1;

    ~DbLogJudgeTest() override { CloseAll(); }

    void CloseAll()
    {
        // std::exchange sets the field to -1 before the close, so a second CloseAll, including the
        // destructor's, closes nothing twice.
        for (int* fd : {&fileFd, &lockFd, &walFd, &journalFd})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
    }

    int OpenFresh(const std::string& at)
    {
        ::unlink(at.c_str());
        // Unlinking first gives a new, empty file even where an earlier row left one; O_CLOEXEC
        // keeps the descriptors out of the child processes the tests start.
        return ::open(at.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }

    // Three blocks, each filled with its own byte, after a head of 16 bytes of head.
    void Reset(char head = 'H')
    {
        CloseAll();
        fileFd = OpenFresh(path);
        // A fresh, empty lock file holds no record until a row writes one.
        lockFd = OpenFresh(path + "-lock");
        // The head is 16 bytes, the first fill adds 4096 - 16 = 4080 'a', and 'b' and 'c' fill
        // whole blocks: 12288 bytes, with block 1 all 'b' and block 2 all 'c'.
        std::string bytes(16, head);
        for (char fill : {'a', 'b', 'c'})
            bytes += std::string(block - (bytes.size() % block), fill);
        ASSERT_EQ(::pwrite(fileFd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }

    // Writes block n of the file full of fill.
    void WriteBlock(std::size_t n, char fill)
    {
        const std::string bytes(block, fill);
        ASSERT_EQ(::pwrite(fileFd, bytes.data(), bytes.size(), static_cast<off_t>(n * block)),
                  static_cast<ssize_t>(block));
    }

    // A write series of block n as the recording VFS records it: marked, written, then (when
    // synced) settled.
    void Series(std::size_t n, char fill, bool written, bool synced)
    {
        const std::string bytes(block, fill);
        DbLogRecord::Series series;
        // One write of a whole block at offset n * 4096; block 0 is never passed, since it would
        // overwrite the head the record keeps.
        series.Add(bytes.data(), static_cast<int>(bytes.size()), static_cast<std::int64_t>(n * block));
        // The series is marked in the record before the file changes, as the VFS does; written
        // false then stands for a write that never reached the disk.
        ASSERT_EQ(DbLogRecord::MarkWriting(lockFd, series.First()), DbLogRecord::Change::Made);
        if (written)
            WriteBlock(n, fill);
        if (synced)
        {
            std::array<unsigned char, 16> head{};
            // Settling records the head as it is now, with a file size of three blocks.
            ASSERT_EQ(::pread(fileFd, head.data(), head.size(), 0), 16);
            DbLogRecord::MarkSettled(lockFd, head, static_cast<std::int64_t>(3 * block), series);
        }
    }

    void Log(LogKind kind, const std::string& header)
    {
        // The descriptor is opened on first use and kept, so a later call writes a new header over
        // the same log at offset 0.
        int& fd = kind == LogKind::Wal ? walFd : journalFd;
        if (fd < 0)
            fd = OpenFresh(path + (kind == LogKind::Wal ? "-wal" : "-journal"));
        ASSERT_EQ(::pwrite(fd, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    }

    // Appends to the write-ahead log a frame of block n full of fill, of the run whose header has
    // the salt given, as SQLite writes it: its checksum carried on from the frame before (or the
    // header), and marked as a commit unless told otherwise (a damaged one has a wrong checksum).
    enum class FrameIs
    {
        Commit,
        NoCommit,
        Damaged
    };
    void WalFrame(std::size_t n, char fill, std::uint32_t salt, FrameIs is = FrameIs::Commit)
    {
        // The frame is appended after whatever the log holds: its header, or the frames before it.
        const off_t end = ::lseek(walFd, 0, SEEK_END);
        std::array<unsigned char, 8> previous{};
        // At 32 the log holds only its header, whose checksum sits at bytes 24 to 31; otherwise
        // the last frame's checksum lies 8 + 4096 bytes before the end, at bytes 16 to 23 of its
        // 24-byte frame header.
        ASSERT_EQ(::pread(walFd, previous.data(), previous.size(), end == 32 ? 24 : end - 8 - static_cast<off_t>(block)),
                  8);
        const std::array<std::uint32_t, 2> carried{
            static_cast<std::uint32_t>(previous[0]) << 24 | previous[1] << 16 | previous[2] << 8 | previous[3],
            static_cast<std::uint32_t>(previous[4]) << 24 | previous[5] << 16 | previous[6] << 8 | previous[7]};
        // Pages count from 1, so block n is page n + 1; a commit frame's second word is the file's
        // size in pages after it (3), and 0 marks a frame inside a transaction.
        const std::string head = BigEndianWords({static_cast<std::uint32_t>(n + 1), is == FrameIs::NoCommit ? 0u : 3u});
        const std::string page(block, fill);
        // The checksum covers the frame header's first eight bytes, then the page, carried on from
        // the previous checksum.
        auto sum = WalChecksum(page, WalChecksum(head, carried));
        if (is == FrameIs::Damaged)
            ++sum[1];
        // The salts must match the log header's for SQLite to count the frame as part of this run;
        // a frame of salt 12 behind a header of salt 11 belongs to an earlier run.
        const std::string frame = head + BigEndianWords({salt, salt * 7919u, sum[0], sum[1]}) + page;
        ASSERT_EQ(::pwrite(walFd, frame.data(), frame.size(), end), static_cast<ssize_t>(frame.size()));
    }

    void MarkLog(LogKind kind, const std::string& header)
    {
        // An empty header records a zeroed identity, that is, no log.
        ASSERT_EQ(DbLogRecord::MarkLog(lockFd, kind, header.empty() ? DbLogRecord::LogId{} : IdOf(kind, header),
                                       true),
                  DbLogRecord::Change::Made);
    }

    void SettleAsItIs()
    {
        // Records the file as it is now together with the logs beside it, -1 standing for a log
        // that is not open.
        DbLogRecord::MarkSettledAsItIs(lockFd, fileFd, DbLogJudge::Beside(walFd, journalFd));
    }

    std::string LockBytes() const
    {
        // 2048 bytes cover the 512 bytes before the record and the whole record; a failed read
        // gives an empty string.
        std::string bytes(2048, '\0');
        const ssize_t got = ::pread(lockFd, bytes.data(), bytes.size(), 0);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    }

    void PutLockBytes(const std::string& bytes)
    {
        // Truncating first leaves no tail of a longer record behind shorter bytes.
        ASSERT_EQ(::ftruncate(lockFd, 0), 0);
        ASSERT_EQ(::pwrite(lockFd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }

    // The record as an earlier build wrote it: the same without the logs' identities.
    void AsAnEarlierBuildsRecord()
    {
        std::string bytes = LockBytes();
        ASSERT_GE(bytes.size(), 512u + 365u);
        // The 365 record bytes from offset 512; whatever followed them is dropped.
        std::string record = bytes.substr(512, 365);
        // Byte 3 is set to '2', as the earlier build's record carries it there.
        record[3] = '2';
        // FNV-1a over the record's bytes, appended in the host's byte order, so the shortened
        // record still passes its check.
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : record)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        record.append(reinterpret_cast<const char*>(&hash), sizeof(hash));
        PutLockBytes(bytes.substr(0, 512) + record);
    }
};

// Each row: how the files came to be, and the verdict. The same rows as the crash story's table.
TEST_F(DbLogJudgeTest, EveryCrashPointAndWhatLiesOnDiskGetsItsVerdict)
{
    // Two runs of a write-ahead log (salts 11 and 12) and one journal, shared by the rows.
    const std::string walA = WalHeader(11);
    const std::string walB = WalHeader(12);
    const std::string journalA = JournalHeader(0x5eed);
    struct Row
    {
        const char* what;
        std::function<void()> make;
        Fit verdict;
    };
    const std::vector<Row> rows{
        {"kill or power cut with commits in the WAL",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
         },
         Fit::Fits},
        {"kill in a checkpoint, the file half written",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // A checkpoint wrote page 2 but never settled it; the recorded log is still there to
             // account for it.
             Series(1, 'x', true, false);
         },
         Fit::Fits},
        {"power cut in a checkpoint, its pages torn",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // Marked, then the block written with its second half put back to 'b': the first 2048
             // bytes are new and the rest old.
             Series(1, 'x', false, false);
             WriteBlock(1, 'x');
             ASSERT_EQ(::pwrite(fileFd, std::string(block / 2, 'b').data(), block / 2,
                                static_cast<off_t>(block + block / 2)),
                       static_cast<ssize_t>(block / 2));
         },
         Fit::Fits},
        {"power cut in a checkpoint, a page whole, another torn, the log holding them",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // The log holds both pages: page 3 of 'y' half written into block 2, and page 2 of
             // 'x' written whole, so every changed byte is one the log can write again.
             WalFrame(2, 'y', 11);
             WalFrame(1, 'x', 11);
             Series(2, 'y', false, false);
             ASSERT_EQ(::pwrite(fileFd, std::string(block / 2, 'y').data(), block / 2,
                                static_cast<off_t>(2 * block)),
                       static_cast<ssize_t>(block / 2));
             WriteBlock(1, 'x');
         },
         Fit::Fits},
        {"a backup copied over a file being written, beside the recorded log",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             WalFrame(1, 'x', 11);
             Series(1, 'x', false, false);
             // Block 1 holds 'q', which no frame of the recorded log holds.
             WriteBlock(1, 'q');
         },
         Fit::Other},
        {"a file being written, holding a page of an earlier run of the recorded log",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // The frame's salt (12) is not the header's (11), so the 'x' in block 1 is not the
             // recorded run's.
             WalFrame(1, 'x', 12);
             Series(2, 'y', false, false);
             WriteBlock(1, 'x');
         },
         Fit::Other},
        {"a backup copied over a file being written, beside another log",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Series(1, 'x', false, false);
             WriteBlock(1, 'q');
             // The record names the run of salt 11, and the log beside the file is the run of salt
             // 12.
             Log(LogKind::Wal, walB);
         },
         Fit::Other},
        {"kill before a checkpoint's first page",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             Series(1, 'x', false, false);
         },
         Fit::Fits},
        {"kill in a transaction in rollback mode",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Journal, journalA);
             Log(LogKind::Journal, journalA);
             Series(2, 'y', true, false);
         },
         Fit::Fits},
        {"cut before a log's header reached the disk",
         [&]
         {
             SettleAsItIs();
             // A header of zeros stands for one that never reached the disk: no identity to set
             // against the record, and still the file fits.
             Log(LogKind::Wal, std::string(32, '\0'));
         },
         Fit::Fits},
        {"cut in the restart of a log, its new header torn over the last run's",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // The restarted header (salt 12, checkpoint sequence 1) is recorded first, and only
             // its first 16 bytes reach the disk over the old header.
             const std::string restarted = WalHeader(12, 1);
             MarkLog(LogKind::Wal, restarted);
             Log(LogKind::Wal, restarted.substr(0, 16));
         },
         Fit::Fits},
        {"clean close, then an older log put back",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Series(1, 'x', true, true);
             // After the settled write the record names no log, so a log found later is not the
             // file's.
             MarkLog(LogKind::Wal, "");
             Log(LogKind::Wal, walA);
         },
         Fit::Other},
        {"a log set aside, moved back after the log restarted",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Series(1, 'x', true, true);
             // The record has moved on to the run of salt 12 while the log beside the file is the
             // run of salt 11.
             MarkLog(LogKind::Wal, walB);
             Log(LogKind::Wal, walA);
         },
         Fit::Other},
        {"a journal of another transaction put back",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Journal, JournalHeader(1));
             Log(LogKind::Journal, journalA);
         },
         Fit::Other},
        {"an older lock file put back beside the crash",
         [&]
         {
             SettleAsItIs();
             // The record saved here predates the settled write of block 2 and the log's identity.
             const std::string older = LockBytes();
             Series(2, 'z', true, true);
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             PutLockBytes(older);
         },
         Fit::Other},
        {"an older lock file put back, the log of the same run, the file moved on by it",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // Saved after the log was recorded: the record put back names this log, and the
             // commit frame holds the page that moved block 1 on.
             const std::string older = LockBytes();
             WalFrame(1, 'z', 11);
             Series(1, 'z', true, true);
             PutLockBytes(older);
         },
         Fit::Fits},
        {"an older lock file put back, the file moved on by pages only a damaged frame of the log holds",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             const std::string older = LockBytes();
             WalFrame(1, 'z', 11, FrameIs::Damaged);
             Series(1, 'z', true, true);
             PutLockBytes(older);
         },
         Fit::Other},
        {"an older lock file put back, the file moved on by pages of the log behind a damaged frame",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             const std::string older = LockBytes();
             // The damaged frame comes first, so SQLite never reaches the good frame behind it.
             WalFrame(2, 'y', 11, FrameIs::Damaged);
             WalFrame(1, 'z', 11);
             Series(1, 'z', true, true);
             PutLockBytes(older);
         },
         Fit::Other},
        {"an older lock file put back, the file moved on by pages of the log after its last commit",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             const std::string older = LockBytes();
             // A frame with no commit after it is never applied, so it cannot account for the
             // file's new page.
             WalFrame(1, 'z', 11, FrameIs::NoCommit);
             Series(1, 'z', true, true);
             PutLockBytes(older);
         },
         Fit::Other},
        {"an older lock file put back, the log of the same run, the file changed otherwise",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             const std::string older = LockBytes();
             WalFrame(1, 'z', 11);
             // The log holds 'z' for block 1, but the file moved on to 'q'.
             Series(1, 'q', true, true);
             PutLockBytes(older);
         },
         Fit::Other},
        {"a backup of the file copied over it",
         [&]
         {
             Series(1, 'x', true, true);
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // Block 1 is put back to the 'b' it held before the settled write, as a backup copied
             // over the file would leave it.
             WriteBlock(1, 'b');
         },
         Fit::Other},
        {"another file put there",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // A head unlike the recorded one tells of another file.
             ASSERT_EQ(::pwrite(fileFd, "OTHER FILE HEAD!", 16, 0), 16);
         },
         Fit::Other},
        {"no record (lock file removed or emptied)", [&] { Log(LogKind::Wal, walA); }, Fit::Untold},
        {"a lock file of other bytes",
         [&]
         {
             PutLockBytes(std::string(1024, 'g'));
             Log(LogKind::Wal, walA);
         },
         Fit::Untold},
        {"a lock file cut in its record",
         [&]
         {
             SettleAsItIs();
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
             // Cut at 600 bytes, 88 bytes into the record that starts at 512.
             ASSERT_EQ(::ftruncate(lockFd, 600), 0);
         },
         Fit::Untold},
        {"being written, nothing settled, a log of no recorded identity",
         [&]
         {
             Series(1, 'x', false, false);
             Log(LogKind::Wal, walA);
         },
         Fit::Untold},
        {"being written, nothing settled, the log's identity recorded",
         [&]
         {
             MarkLog(LogKind::Wal, walA);
             Log(LogKind::Wal, walA);
         },
         Fit::Untold},
        {"being written, nothing settled, the recorded journal beside a file without its first write",
         [&]
         {
             MarkLog(LogKind::Journal, journalA);
             Log(LogKind::Journal, journalA);
             // The journal is recorded, but block 1 never received its first write, so nothing on
             // disk yet shows the transaction the journal belongs to.
             Series(1, 'x', false, false);
         },
         Fit::Untold},
        {"being written, nothing settled, the recorded journal beside the file with its first write",
         [&]
         {
             MarkLog(LogKind::Journal, journalA);
             Log(LogKind::Journal, journalA);
             // The same row with the first write on disk: the file shows the recorded transaction,
             // and the journal fits.
             Series(1, 'x', true, false);
         },
         Fit::Fits},
        {"a record of an earlier build, the file as recorded",
         [&]
         {
             Series(1, 'x', true, true);
             AsAnEarlierBuildsRecord();
             Log(LogKind::Wal, walA);
         },
         Fit::Fits},
        {"a record of an earlier build, the file moved on",
         [&]
         {
             Series(1, 'x', true, true);
             AsAnEarlierBuildsRecord();
             Log(LogKind::Wal, walA);
             // The record names block 1 as 'x' while the file holds 'q'.
             WriteBlock(1, 'q');
         },
         Fit::Other},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Reset closes and reopens the file and lock file and closes the logs; the unlinks then
        // remove the logs so each row starts without them.
        Reset();
        ::unlink((path + "-wal").c_str());
        ::unlink((path + "-journal").c_str());
        row.make();
        // Cast to int so that a failure prints both verdicts as plain numbers.
        EXPECT_EQ(static_cast<int>(DbLogJudge::Judge(lockFd, fileFd, walFd, journalFd)),
                  static_cast<int>(row.verdict));
    }
}

// An opening that keeps the logs beside the file records them as its own: the file's next
// opening applies them, and no other log.
TEST_F(DbLogJudgeTest, LogsKeptByAnOpeningAreRecordedAsTheFilesOwn)
{
    Reset();
    Log(LogKind::Wal, WalHeader(21));
    SettleAsItIs();
    // The log present when the file was taken as it is counts as its own; -1 means no journal.
    EXPECT_EQ(DbLogJudge::Judge(lockFd, fileFd, walFd, -1), Fit::Fits);
    // A new header written over the same log at offset 0 gives it another identity, which no
    // longer matches the record.
    Log(LogKind::Wal, WalHeader(22));
    EXPECT_EQ(DbLogJudge::Judge(lockFd, fileFd, walFd, -1), Fit::Other);
}


// The same verdicts on a file and a write-ahead log that SQLite wrote: a lock file put back from
// a copy made during the log's run, beside the file that a checkpoint of that log moved on, fits
// it; once a frame of the log is damaged (SQLite reads no frame from there on), the file's new
// pages are no longer the log's, and the log is another's.
TEST(DbLogJudgeOnSqlitesLog, AnOlderLockFileFitsTheFileMovedOnByItsLogUntilAFrameIsDamaged)
{
    constexpr const char* keyText = "QJX@Log1";
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Presets.db");
    const auto readAll = [](const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto judge = [&]
    {
        // Opened read-only, each time afresh, so the judge sees the files as they are on disk
        // after each change.
        const int lockFd = ::open((path + "-lock").c_str(), O_RDONLY | O_CLOEXEC);
        const int fileFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const int walFd = ::open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
        const Fit fit = DbLogJudge::Judge(lockFd, fileFd, walFd, -1);
        for (const int fd : {lockFd, fileFd, walFd})
            ::close(fd);
        return fit;
    };
    DbError error;
    {
        Nelvo::NelvoDb made(path);
        ASSERT_TRUE(made.Open(keyText, {}, error) && made.Execute("CREATE TABLE T(A)", error) && made.Close(error))
            << error.ToString();
    }
    std::string older;
    {
        Nelvo::NelvoDb db(path);
        ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
        // Three rows of 3000 bytes each need several pages, so the log holds several frames.
        for (int row = 0; row < 3; ++row)
            ASSERT_TRUE(db.Execute(("INSERT INTO T VALUES(randomblob(3000))"), error)) << error.ToString();
        // A copy of the record taken while the log's run is under way, before the checkpoint moves
        // the file on.
        older = readAll(path + "-lock");
        ASSERT_EQ(sqlite3_wal_checkpoint_v2(db.Handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr),
                  SQLITE_OK);
        // Keeping the log at close leaves the frames beside a file that the checkpoint already
        // moved on.
        db.KeepLogAtClose();
        ASSERT_TRUE(db.Close(error)) << error.ToString();
    }
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    EXPECT_EQ(judge(), Fit::Fits);
    std::ofstream(path + "-lock", std::ios::binary | std::ios::trunc) << older;
    EXPECT_EQ(judge(), Fit::Fits) << "the older lock file";

    // One byte of the first frame's page.
    std::fstream wal(path + "-wal", std::ios::binary | std::ios::in | std::ios::out);
    // 32 bytes of log header and 24 of frame header put this byte 100 bytes into the first frame's
    // page; XOR with 0x5a changes any byte, so the frame's checksum fails and SQLite reads no
    // frame at all.
    wal.seekg(32 + 24 + 100);
    const char byte = static_cast<char>(wal.get());
    wal.seekp(32 + 24 + 100);
    wal.put(static_cast<char>(byte ^ 0x5a));
    wal.close();
    EXPECT_EQ(judge(), Fit::Other) << "a damaged frame";
}

// Another process that holds the lock of the record in the lock file at args[0] (as one stopped
// while it changes the record does), reports '1' (or '0') and holds it until released.
const nelvo::test::ChildRole holdsTheRecordsLock("DbLogJudge.HoldsTheRecordsLock",
                                                 [](const std::vector<std::string>& args)
                                                 {
                                                     const int fd = ::open(args.at(0).c_str(), O_RDWR | O_CLOEXEC);
                                                     // The lock file's byte at offset 3 is the one the
                                                     // record's lock covers.
                                                     constexpr off_t recordLockByte = 3;
                                                     const bool held = AdvisoryLock::TryLock(
                                                         fd, recordLockByte, AdvisoryLock::Kind::Exclusive);
                                                     nelvo::test::childReport(held ? '1' : '0');
                                                     nelvo::test::childAwaitRelease();
                                                     // Exits 0 only when it held the lock, so
                                                     // waitForEnd's "exit 0" also tells that the lock was
                                                     // held.
                                                     return held ? 0 : 1;
                                                 });

// No change of the record is made while another process holds its lock: each answers busy (or
// leaves the record as it was), and once the lock is free the record changes again.
TEST_F(DbLogJudgeTest, TheRecordIsNeverChangedWhileAnotherHoldsItsLock)
{
    Reset();
    Series(1, 'x', true, true);
    MarkLog(LogKind::Wal, WalHeader(31));
    Log(LogKind::Wal, WalHeader(31));
    // Without this, taking the file as it is would write back the same record, and the check on
    // unchanged bytes would prove nothing.
    WriteBlock(2, 'z'); // the file as it is now is not what the record tells
    const std::string before = LockBytes();

    nelvo::test::ChildProcess probe("DbLogJudge.HoldsTheRecordsLock", {path + "-lock"});
    char byte = 0;
    // waitForEnd's text serves as the message when no report comes.
    ASSERT_TRUE(probe.awaitReport(byte)) << probe.waitForEnd(0);
    ASSERT_EQ(byte, '1');

    const std::string bytes(block, 'y');
    DbLogRecord::Series series;
    series.Add(bytes.data(), static_cast<int>(bytes.size()), static_cast<std::int64_t>(2 * block));
    const std::array<unsigned char, 16> head{};
    struct Row
    {
        const char* what;
        std::function<bool()> refused;
    };
    // Each row must be refused and must leave the lock file's bytes exactly as they were.
    const std::vector<Row> rows{
        {"a write series marked",
         [&] { return DbLogRecord::MarkWriting(lockFd, series.First()) == DbLogRecord::Change::Busy; }},
        {"a write series settled",
         [&] { return !DbLogRecord::MarkSettled(lockFd, head, static_cast<std::int64_t>(3 * block), series); }},
        {"a log's header recorded",
         [&]
         {
             return DbLogRecord::MarkLog(lockFd, LogKind::Wal, IdOf(LogKind::Wal, WalHeader(32)), true)
                    == DbLogRecord::Change::Busy;
         }},
        {"no log outstanding, before the log's deletion",
         [&]
         { return DbLogRecord::MarkLog(lockFd, LogKind::Wal, DbLogRecord::LogId{}, false) == DbLogRecord::Change::Busy; }},
        {"the file taken as it is",
         [&]
         {
             // SettleAsItIs returns nothing, so this row is judged by the unchanged bytes alone.
             SettleAsItIs();
             return true;
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(row.refused());
        EXPECT_TRUE(LockBytes() == before) << "the record changed";
    }

    probe.release();
    EXPECT_EQ(probe.waitForEnd(), "exit 0");
    // The fixture's MarkLog asserts Made, so once the lock is free the change must go through.
    MarkLog(LogKind::Wal, WalHeader(32));
    EXPECT_TRUE(LockBytes() != before) << "the record did not change";
}

// The same through SQLite: while another process holds the record's lock, a commit that would
// begin a new write-ahead log (its header carries the identity the record must hold first) answers
// busy and writes nothing, and succeeds once the lock is free.
TEST(DbLogRecordLock, ACommitAnswersBusyWhileAnotherHoldsTheRecordsLock)
{
    constexpr const char* keyText = "QJX@Rec1";
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Presets.db");
    {
        Nelvo::NelvoDb made(path);
        DbError error;
        ASSERT_TRUE(made.Open(keyText, {}, error) && made.Execute("CREATE TABLE T(A)", error)
                    && made.Close(error))
            << error.ToString();
    }
    // The clean close left no log, so the next commit must begin a new one.
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    const auto recordOf = [&]
    {
        std::ifstream in(path + "-lock", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    nelvo::test::ChildProcess probe("DbLogJudge.HoldsTheRecordsLock", {path + "-lock"});
    char byte = 0;
    ASSERT_TRUE(probe.awaitReport(byte)) << probe.waitForEnd(0);
    ASSERT_EQ(byte, '1');
    Nelvo::NelvoDb db(path);
    DbError error;
    ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
    const std::string before = recordOf();
    EXPECT_FALSE(db.Execute("INSERT INTO T VALUES(1)", error));
    EXPECT_EQ(error.Code, SQLITE_BUSY) << error.ToString();
    EXPECT_TRUE(recordOf() == before) << "the record changed";
    // The log file is there but holds nothing: no header was written before its identity could be
    // recorded.
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);

    probe.release();
    EXPECT_EQ(probe.waitForEnd(), "exit 0");
    EXPECT_TRUE(db.Execute("INSERT INTO T VALUES(2)", error)) << error.ToString();
    EXPECT_TRUE(recordOf() != before) << "the record did not change";
    ASSERT_TRUE(db.Close(error)) << error.ToString();
    ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle, "SELECT group_concat(A) FROM T", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const unsigned char* values = sqlite3_column_text(statement, 0);
    // Only the row of the second commit is in the file; the refused one left nothing.
    EXPECT_EQ(std::string(values != nullptr ? reinterpret_cast<const char*>(values) : ""), "2");
    sqlite3_finalize(statement);
}

namespace heldForAMoment
{
// Globals, because the seam takes a plain function with no state of its own.
nelvo::test::ChildProcess* probe = nullptr;
int waits = 0;
// Lets the probe go once the commit has been refused and waits for the lock again.
void WaitBegins()
{
    // The first wait follows the commit's refusal; at the second, the commit is trying again, so
    // the probe lets the lock go.
    if (++waits == 2)
        probe->release();
}
} // namespace heldForAMoment

// The lock of the record held for a moment only (by a process the machine left without the
// processor) refuses a transaction's commit that begins a new write-ahead log; the transaction
// stays open, and its commit is tried again and gets in once the lock is free.
TEST(DbLogRecordLock, ATransactionsCommitGetsInOnceTheRecordsLockIsFreeAgain)
{
    constexpr const char* keyText = "QJX@Rec2";
    nelvo::test::TempFolder folder;
    const std::string path = folder.file("Presets.db");
    {
        Nelvo::NelvoDb made(path);
        DbError error;
        ASSERT_TRUE(made.Open(keyText, {}, error) && made.Execute("CREATE TABLE T(A)", error)
                    && made.Close(error))
            << error.ToString();
    }
    nelvo::test::ChildProcess probe("DbLogJudge.HoldsTheRecordsLock", {path + "-lock"});
    char byte = 0;
    ASSERT_TRUE(probe.awaitReport(byte)) << probe.waitForEnd(0);
    ASSERT_EQ(byte, '1');
    Nelvo::NelvoDb db(path);
    DbError error;
    ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
    {
        Nelvo::DbTransaction transaction(db);
        ASSERT_TRUE(transaction.Begin(error) && db.Execute("INSERT INTO T VALUES(1)", error))
            << error.ToString();
        heldForAMoment::probe = &probe;
        heldForAMoment::waits = 0;
        // The seam is installed for this block only, so it is gone before probe, which the global
        // points to, goes out of scope.
        const TestSeam<void()>::Scoped counted(TestSeams::lockWaitBegins, &heldForAMoment::WaitBegins);
        EXPECT_TRUE(transaction.Commit(error)) << error.ToString();
        // Two or more waits show that the commit was refused first and got in only on a later try.
        EXPECT_GE(heldForAMoment::waits, 2) << "the commit was not refused first";
    }
    // When the commit never waited twice, the probe is released here, so waitForEnd does not wait
    // for a release that never came.
    if (heldForAMoment::waits < 2)
        probe.release();
    EXPECT_EQ(probe.waitForEnd(), "exit 0");
    ASSERT_TRUE(db.Close(error)) << error.ToString();
    ASSERT_TRUE(db.Open(keyText, {}, error)) << error.ToString();
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle, "SELECT group_concat(A) FROM T", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const unsigned char* values = sqlite3_column_text(statement, 0);
    // The transaction's row is in the file after reopening: the refused attempt lost nothing.
    EXPECT_EQ(std::string(values != nullptr ? reinterpret_cast<const char*>(values) : ""), "1");
    sqlite3_finalize(statement);
}

} // namespace
