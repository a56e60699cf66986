#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Nelvo
{

// What a database file's lock file (DbFileLock) records of the file, so that an opening after a
// crash can tell whether a "-wal" or "-journal" it finds was written against the file now at the
// path. SQLite cannot tell: it applies whatever log stands beside the file.
// The file is recognised by what it holds, never by its inode, times or rights, so a log follows
// its file into a copied folder and through a chmod, a touch or a rename away and back:
// - its first 16 bytes (the cipher's salt, drawn when the file is made: another presets file has
//   other ones);
// - samples of its blocks: the last 16 bytes of a written page are part of the page's MAC, which
//   is new at every write. After a write series (a checkpoint, a transaction in rollback mode) is
//   synced, the record holds its size and samples of the pages that series wrote; a backup made
//   before that series holds none of them.
// - whether it is being written: from before the first write of a series until the series is
//   synced. The record then keeps the settled samples and adds the first page each of the last
//   two series wrote: a file cut off in a checkpoint holds one of them, or is still settled as
//   recorded, and needs its log.
// The settled state is written only after the file was synced, and not synced itself: after a
// power cut the record may still tell the last series as being written, and the file, which holds
// that series' first page, fits it.
// It also records which logs the file was last writing, by the identity in each log's header: a
// write-ahead log's page size, checkpoint sequence and salts (new at every restart of the log), a
// rollback journal's nonce, sizes and page size (new for every transaction); or that none is
// outstanding (the log was deleted once it was in the file). An identity is recorded, synced,
// before the header that carries it is written. A record of an earlier build has none: its
// logs are unknown.
// Nothing is written into a lock file that has a second name. DbLogJudge judges logs with it.
class DbLogRecord
{
public:
    struct Sample
    {
        std::uint64_t end = 0; // the offset just past the sampled block; 0: no sample
        std::array<unsigned char, 16> tail{};
        bool operator==(const Sample&) const = default;
    };

    // The writes of one series, as the recording VFS sees them: its first page and its last ones.
    class Series
    {
    public:
        void Add(const void* data, int amount, std::int64_t offset);
        bool Empty() const { return first.end == 0; }
        const Sample& First() const { return first; }
        // The samples that lie within a file of size bytes.
        std::array<Sample, 12> Within(std::int64_t size) const;
        void Clear() { *this = Series{}; }

    private:
        Sample first;
        std::array<Sample, 11> last{}; // a ring
        std::size_t added = 0;
    };

    // How a change of the record went. Each change holds the record's lock, waiting a moment at
    // most: Busy when another holds it longer; nothing is then changed.
    enum class Change
    {
        Made,
        Busy,
        Failed
    };
    // Before the first write of a series (first: the block about to be written): records the file
    // as being written, synced to disk, so that a power cut cannot leave a written file with an
    // older settled state. Unless Made, the write must not be made.
    static Change MarkWriting(int lockFd, const Sample& first);
    // After the series was synced: the file's first bytes and size, and the series' samples. False
    // when not recorded: the record then still tells the file as being written, which it fits.
    static bool MarkSettled(int lockFd, const std::array<unsigned char, 16>& head, std::int64_t size,
                            const Series& series);

    enum class Fit
    {
        Fits,  // the logs beside the file were written against it
        Other, // another file, or the file as it was before the logs' writes (a backup)
        Untold // nothing recorded of the file (a lock file removed, emptied or cut, or a series
               // marked before anything of the file was settled)
    };

    // A log's identity (see above); all zeros: no log outstanding.
    using LogId = std::array<unsigned char, 16>;
    enum class LogKind
    {
        Wal,
        Journal
    };
    struct LogState
    {
        bool known = false; // false in a record of an earlier build
        LogId id{};
        bool operator==(const LogState&) const = default;
    };
    struct Logs
    {
        LogState wal;
        LogState journal;
        bool operator==(const Logs&) const = default;
    };
    // Before a log's header is written: records it as the one the file is writing (synced when
    // synced is set), or that none is outstanding (id all zeros). Unless Made, the header must not
    // be written.
    static Change MarkLog(int lockFd, LogKind kind, const LogId& id, bool synced);
    // Deletes a log through remove (true once the log is gone and its folder synced) while holding
    // the record's lock, and only then records that none is outstanding: a power cut that takes
    // back the deletion finds the log still recorded, never beside a record that tells none. Busy:
    // nothing deleted.
    static Change MarkLogDeleted(int lockFd, LogKind kind, const std::function<bool()>& remove);
    // The bytes of a log's header that carry its identity, and the identity in them; false when
    // they are no header of that kind of log (SQLite then takes the log for empty).
    static std::size_t HeaderBytes(LogKind kind);
    static bool IdOfHeader(LogKind kind, const unsigned char* bytes, std::size_t size, LogId& id);
    // The same for a header as SQLite first writes it: a journal's magic is written only once its
    // pages are synced (the journal is not hot before), its identity with the first write.
    static bool IdOfWrittenHeader(LogKind kind, const unsigned char* bytes, std::size_t size, LogId& id);
    // The identity in the header of the log open at logFd; false when it has none (or logFd < 0).
    static bool ReadLogId(int logFd, LogKind kind, LogId& id);

    // Whether the lock file open at lockFd holds a whole record.
    static bool HoldsRecord(int lockFd);

    // How the file open at fileFd fits what the lock file records of the file (logs receives what
    // it records of the logs, when a record is there; beingWritten whether the record tells the
    // file, of the same head, as being written: a power cut may have torn the pages the samples
    // would show).
    static Fit FileFit(int lockFd, int fileFd, Logs* logs = nullptr, bool* beingWritten = nullptr);
    // Whether the file open at fileFd differs from what the lock file records as settled (of the
    // same head) only where it holds what the write-ahead log open at walFd holds in a frame of
    // its current run that SQLite would read (the salts of its header and checksums that follow
    // on, up to the last commit among them): what checkpoints of that log copied there. Each write of a page is encrypted afresh, so an older
    // copy of the file holds pages the log never had.
    static bool ChangedOnlyByLog(int lockFd, int fileFd, int walFd);
    // Records the file open at fileFd as settled as it is now, with the logs now beside it, unless
    // the record already tells that: by an opening that no other connection shares, once it has
    // judged the logs beside the file or made it. Whatever changed the file since (a backup copied
    // over it) is then taken for the file, and the logs it kept are taken for its own. Nothing is
    // recorded while another holds the record's lock.
    static void MarkSettledAsItIs(int lockFd, int fileFd, const Logs& beside);
};

} // namespace Nelvo
