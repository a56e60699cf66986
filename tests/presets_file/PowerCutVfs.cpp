#include "PowerCutVfs.h"

#include "PowerCutSyscalls.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

sqlite3_vfs* unixVfs = nullptr;
sqlite3_vfs powerCutVfs{};

// One write or truncation since the file's last sync.
struct Change
{
    bool truncation = false;
    long long offset = 0; // the new size of a truncation
    std::string bytes;
};

// One file (an inode: it keeps its contents through renames): what the disk holds of it for sure
// and what may or may not reach it.
struct Node
{
    std::string synced;
    std::vector<Change> since;
    bool record = false; // a lock file, whose writes are whole records
};

// One change of the folder since its last sync.
struct NameChange
{
    enum class Kind
    {
        Create,
        Unlink,
        Rename,
        RenameNoReplace,
        Link
    } kind;
    std::string from; // the name made, removed, renamed or linked
    std::string to;
    int node = -1; // the file made, removed, renamed or linked (-1: not known)
};

using Folder = std::map<std::string, int>; // name: node

// Internal to the program's own work here: the calls it makes pass through.
thread_local int inside = 0;
struct Inside
{
    Inside() { ++inside; }
    ~Inside() { --inside; }
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;
};

std::mutex mutex;
std::atomic<bool> armed{false};
std::string folderPath; // with a final slash
dev_t folderDevice = 0;
ino_t folderInode = 0;
std::map<int, Node> nodes;
std::map<std::pair<dev_t, ino_t>, int> nodeOfInode;
int nextNode = 0;
Folder syncedFolder;
std::vector<NameChange> nameChanges;
int syncs = 0;
int cutAt = -1;
PowerCutVfs::Cut how = PowerCutVfs::Cut::DropUnsynced;
std::uint64_t outcome = 0;
std::uint64_t seed = 0;
std::uint64_t enumerated = PowerCutVfs::Enumerated();
bool cut = false;
std::uint64_t outcomes = 1;
std::string taken;
std::map<std::string, std::string> leftOnDisk;
int commitsReturned = 0;
int commitsSynced = 0;

template <typename Function>
Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The name in the folder of a path, false for any other path and for SQLite's shared-memory
// indexes (which a restart empties).
bool NameOf(const char* path, std::string& name)
{
    if (path == nullptr || folderPath.empty())
        return false;
    const std::string_view whole(path);
    if (!whole.starts_with(folderPath))
        return false;
    name = whole.substr(folderPath.size());
    return !name.empty() && name.find('/') == std::string::npos && !name.ends_with("-shm");
}

int NewNode(const struct stat& status, const std::string& name, std::string synced)
{
    const int node = nextNode++;
    nodes[node] = Node{std::move(synced), {}, name.ends_with("-lock")};
    nodeOfInode[{status.st_dev, status.st_ino}] = node;
    return node;
}

// The folder as it is now (its files met for the first time taken as they are).
Folder Listing()
{
    Folder folder;
    DIR* listing = ::opendir(folderPath.c_str());
    if (listing == nullptr)
        return folder;
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string name = entry->d_name;
        struct stat status
        {
        };
        if (name == "." || name == ".." || name.ends_with("-shm")
            || ::lstat((folderPath + name).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const auto known = nodeOfInode.find({status.st_dev, status.st_ino});
        folder[name] = known != nodeOfInode.end() ? known->second
                                                  : NewNode(status, name, Contents(folderPath + name));
    }
    ::closedir(listing);
    return folder;
}

// The node of a file open at fd, -1 for a file not in the folder; folder: whether fd is the folder.
int NodeOfFd(int fd, bool& folder)
{
    struct stat status
    {
    };
    folder = false;
    if (::fstat(fd, &status) != 0)
        return -1;
    folder = S_ISDIR(status.st_mode) && status.st_dev == folderDevice && status.st_ino == folderInode;
    const auto known = nodeOfInode.find({status.st_dev, status.st_ino});
    return S_ISREG(status.st_mode) && known != nodeOfInode.end() ? known->second : -1;
}

constexpr std::size_t sector = 512;

// Whether the file or folder open at fd is the folder or in it.
bool InFolder(int fd)
{
    if (folderPath.empty())
        return false;
    char path[4096];
    const ssize_t size = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path));
    const std::string_view target(path, size > 0 ? static_cast<std::size_t>(size) : 0);
    return target.starts_with(folderPath) || std::string(target) + "/" == folderPath;
}

void Apply(std::string& image, const Change& change, bool torn)
{
    if (change.truncation)
    {
        image.resize(static_cast<std::size_t>(change.offset));
        return;
    }
    // A disk writes whole sectors: a write is torn at a sector's end, its first half rounded down
    // to one (a write within one sector reaches the disk whole or not at all).
    const std::size_t amount = torn ? change.bytes.size() / 2 / sector * sector : change.bytes.size();
    const auto at = static_cast<std::size_t>(change.offset);
    if (amount == 0)
        return;
    if (image.size() < at + amount)
        image.resize(at + amount);
    std::memcpy(image.data() + at, change.bytes.data(), amount);
}

// Applies a change of the folder to what the disk holds of it, when it can have reached the disk
// on that: a name is made only where none stands (the one removed before it may not have been),
// and a name is removed, renamed or linked only where it still names the file it named then (a
// rename never gives its new name to the file an earlier deletion, lost, left under the old).
void Apply(Folder& folder, const NameChange& change)
{
    const auto from = folder.find(change.from);
    if (change.kind != NameChange::Kind::Create && from != folder.end() && change.node >= 0
        && from->second != change.node)
        return;
    switch (change.kind)
    {
        case NameChange::Kind::Create:
            if (from == folder.end())
                folder[change.from] = change.node;
            break;
        case NameChange::Kind::Unlink:
            if (from != folder.end())
                folder.erase(from);
            break;
        case NameChange::Kind::Rename:
        case NameChange::Kind::RenameNoReplace:
        case NameChange::Kind::Link:
        {
            if (from == folder.end()
                || (change.kind != NameChange::Kind::Rename && folder.count(change.to) == 1))
                break;
            const int node = from->second;
            if (change.kind != NameChange::Kind::Link)
                folder.erase(from);
            folder[change.to] = node;
            break;
        }
    }
}

std::string Described(const NameChange& change)
{
    switch (change.kind)
    {
        case NameChange::Kind::Create: return "creation of " + change.from;
        case NameChange::Kind::Unlink: return "deletion of " + change.from;
        case NameChange::Kind::Link: return "link of " + change.from + " as " + change.to;
        default: return "rename of " + change.from + " to " + change.to;
    }
}

// The cut comes instead of the sync numbered cutAt: what the folder holds is decided now. Each
// change of the folder since its sync is kept or lost, each lock file keeps any of the records
// written since its sync; the rest as the cut says.
void CutHere()
{
    cut = true;
    std::vector<std::uint64_t> choices(nameChanges.size(), 2);
    std::vector<int> records;
    for (const auto& [id, node] : nodes)
        if (node.record && !node.since.empty())
        {
            records.push_back(id);
            choices.push_back(node.since.size() + 1);
        }
    outcomes = 1;
    for (const std::uint64_t count : choices)
        outcomes = outcomes > (std::uint64_t{1} << 40) ? outcomes : outcomes * count;
    std::vector<std::uint64_t> chosen(choices.size(), 0);
    if (outcomes <= enumerated)
    {
        std::uint64_t rest = outcome % outcomes;
        for (std::size_t i = 0; i < choices.size(); ++i)
        {
            chosen[i] = rest % choices[i];
            rest /= choices[i];
        }
    }
    else
    {
        std::mt19937_64 random(seed * 1000003u + outcome);
        for (std::size_t i = 0; i < choices.size(); ++i)
            chosen[i] = random() % choices[i];
    }

    taken.clear();
    Folder folder = syncedFolder;
    for (std::size_t i = 0; i < nameChanges.size(); ++i)
    {
        taken += Described(nameChanges[i]) + (chosen[i] == 1 ? " kept; " : " lost; ");
        if (chosen[i] == 1)
            Apply(folder, nameChanges[i]);
    }
    std::map<int, std::size_t> recordsKept;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        const auto kept = static_cast<std::size_t>(chosen[nameChanges.size() + i]);
        recordsKept[records[i]] = kept;
        taken += "a lock file keeps " + std::to_string(kept) + " of its "
                 + std::to_string(nodes[records[i]].since.size()) + " unsynced records; ";
    }

    leftOnDisk.clear();
    for (const auto& [name, id] : folder)
    {
        const Node& node = nodes[id];
        std::string image = node.synced;
        bool tornNext = true;
        for (std::size_t i = 0; i < node.since.size(); ++i)
        {
            const Change& change = node.since[i];
            if (node.record)
            {
                if (i < recordsKept[id])
                    Apply(image, change, false);
            }
            else if (how == PowerCutVfs::Cut::KeepUnsynced || change.truncation)
                Apply(image, change, false);
            else if (how == PowerCutVfs::Cut::TearUnsynced)
            {
                Apply(image, change, tornNext);
                tornNext = !tornNext;
            }
        }
        leftOnDisk[name] = std::move(image);
    }
}

// Whether a call on the folder is to be seen (else it passes through) and, once the power is cut,
// refused.
bool Seen()
{
    return inside == 0 && armed.load();
}

int Refused()
{
    errno = EIO;
    return -1;
}

// SQLite's unix files, behind the VFS: their reads fail once the power is cut, and nothing is
// read through a memory map.
struct CutFile
{
    sqlite3_file base;
    sqlite3_file* Real()
    {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + realOffset());
    }
    static std::size_t realOffset() { return (sizeof(CutFile) + 7) & ~std::size_t{7}; }
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<CutFile*>(file)->Real();
}

bool Stopped()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return cut;
}

int Close(sqlite3_file* file)
{
    const int result = Real(file)->pMethods->xClose(Real(file));
    reinterpret_cast<CutFile*>(file)->~CutFile();
    return result;
}

int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    if (Stopped())
        return SQLITE_IOERR_READ;
    return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    if (Stopped())
        return SQLITE_IOERR_WRITE;
    return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (Stopped())
        return SQLITE_IOERR_TRUNCATE;
    return Real(file)->pMethods->xTruncate(Real(file), size);
}

int Sync(sqlite3_file* file, int flags)
{
    if (Stopped())
        return SQLITE_IOERR_FSYNC;
    return Real(file)->pMethods->xSync(Real(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    if (Stopped())
        return SQLITE_IOERR_FSTAT;
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}

int Unlock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), reserved);
}

int FileControl(sqlite3_file* file, int op, void* argument)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, argument);
}

int SectorSize(sqlite3_file* file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory)
{
    if (Stopped())
        return SQLITE_IOERR_SHMMAP;
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}

void ShmBarrier(sqlite3_file* file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

// No memory-mapped reads: every read goes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** memory)
{
    *memory = nullptr;
    return SQLITE_OK;
}

int Unfetch(sqlite3_file*, sqlite3_int64, void*)
{
    return SQLITE_OK;
}

const sqlite3_io_methods methods{3,
                                 &Close,
                                 &Read,
                                 &Write,
                                 &Truncate,
                                 &Sync,
                                 &FileSize,
                                 &Lock,
                                 &Unlock,
                                 &CheckReservedLock,
                                 &FileControl,
                                 &SectorSize,
                                 &DeviceCharacteristics,
                                 &ShmMap,
                                 &ShmLock,
                                 &ShmBarrier,
                                 &ShmUnmap,
                                 &Fetch,
                                 &Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* cutFile = new (file) CutFile{};
    sqlite3_file* real = cutFile->Real();
    real->pMethods = nullptr;
    const int result = unixVfs->xOpen(unixVfs, name, real, flags, outFlags);
    if (result != SQLITE_OK || real->pMethods == nullptr)
    {
        cutFile->~CutFile();
        file->pMethods = nullptr;
        return result;
    }
    file->pMethods = &methods;
    return SQLITE_OK;
}

} // namespace

namespace PowerCutSyscalls
{

int Open(const char* path, int flags, unsigned mode, bool large)
{
    using Function = int (*)(const char*, int, ...);
    static const auto real = Real<Function>("open");
    static const auto real64 = Real<Function>("open64");
    const Function call = large ? real64 : real;
    std::string name;
    if (!Seen() || (flags & O_CREAT) == 0 || !NameOf(path, name))
        return call(path, flags, mode);
    const Inside self;
    const std::lock_guard<std::mutex> lock(mutex);
    if (cut)
        return Refused();
    struct stat status
    {
    };
    const bool existed = ::lstat(path, &status) == 0;
    const int fd = call(path, flags, mode);
    if (fd >= 0 && !existed && ::fstat(fd, &status) == 0)
        nameChanges.push_back({NameChange::Kind::Create, name, {}, NewNode(status, name, {})});
    return fd;
}

namespace
{

// A write or truncation of the file open at fd that call makes, noted by note when the file is
// in the folder.
template <typename Call, typename Note>
auto Changing(int fd, Call call, Note note) -> decltype(call())
{
    if (!Seen())
        return call();
    const Inside self;
    const std::lock_guard<std::mutex> lock(mutex);
    bool folder = false;
    const int node = NodeOfFd(fd, folder);
    if (node < 0)
        return call();
    if (cut)
        return Refused();
    const auto result = call();
    note(nodes[node], result);
    return result;
}

} // namespace

ssize_t Pwrite(int fd, const void* data, size_t size, long long offset, bool large)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    static const auto real64 = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return Changing(
        fd, [&] { return large ? real64(fd, data, size, offset) : real(fd, data, size, offset); },
        [&](Node& node, ssize_t written)
        {
            if (written > 0)
                node.since.push_back(
                    {false, offset, std::string(static_cast<const char*>(data), static_cast<std::size_t>(written))});
        });
}

int Ftruncate(int fd, long long size, bool large)
{
    static const auto real = Real<int (*)(int, off_t)>("ftruncate");
    static const auto real64 = Real<int (*)(int, off64_t)>("ftruncate64");
    return Changing(
        fd, [&] { return large ? real64(fd, size) : real(fd, size); },
        [&](Node& node, int result)
        {
            if (result == 0)
                node.since.push_back({true, size, {}});
        });
}

int Sync(int fd, bool dataOnly)
{
    static const auto real = Real<int (*)(int)>("fsync");
    static const auto realData = Real<int (*)(int)>("fdatasync");
    const auto call = [&] { return dataOnly ? realData(fd) : real(fd); };
    // What reaches the disk in the folder is the model's: the real disk is never waited for.
    if (!Seen())
        return InFolder(fd) ? 0 : call();
    const Inside self;
    const std::lock_guard<std::mutex> lock(mutex);
    bool folder = false;
    const int node = NodeOfFd(fd, folder);
    if (node < 0 && !folder)
        return call();
    if (cut)
        return Refused();
    if (syncs++ == cutAt)
    {
        CutHere();
        return Refused();
    }
    if (folder)
    {
        syncedFolder = Listing();
        nameChanges.clear();
        return 0;
    }
    Node& synced = nodes[node];
    for (const Change& change : synced.since)
        Apply(synced.synced, change, false);
    synced.since.clear();
    if (!synced.record)
        commitsSynced = commitsReturned;
    return 0;
}

namespace
{

// A change of the folder's names, seen when both names lie in it.
int Renamed(NameChange::Kind kind, const char* from, const char* to, const std::function<int()>& call)
{
    std::string fromName;
    std::string toName;
    if (!Seen() || !NameOf(from, fromName) || (to != nullptr && !NameOf(to, toName)))
        return call();
    const Inside self;
    const std::lock_guard<std::mutex> lock(mutex);
    if (cut)
        return Refused();
    // A file met for the first time (made by something not seen) is taken as it is.
    struct stat status
    {
    };
    int node = -1;
    if (::lstat(from, &status) == 0)
    {
        Listing();
        const auto known = nodeOfInode.find({status.st_dev, status.st_ino});
        node = known != nodeOfInode.end() ? known->second : -1;
    }
    const int result = call();
    if (result == 0)
        nameChanges.push_back({kind, fromName, toName, node});
    return result;
}

} // namespace

int Unlink(const char* path)
{
    static const auto real = Real<int (*)(const char*)>("unlink");
    return Renamed(NameChange::Kind::Unlink, path, nullptr, [&] { return real(path); });
}

int Rename(const char* from, const char* to)
{
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    return Renamed(NameChange::Kind::Rename, from, to, [&] { return real(from, to); });
}

int Renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    const auto call = [&] { return real(fromFolder, from, toFolder, to, flags); };
    if (fromFolder != AT_FDCWD || toFolder != AT_FDCWD)
        return call();
    return Renamed((flags & RENAME_NOREPLACE) != 0 ? NameChange::Kind::RenameNoReplace : NameChange::Kind::Rename,
                   from, to, call);
}

int Link(const char* from, const char* to)
{
    static const auto real = Real<int (*)(const char*, const char*)>("link");
    return Renamed(NameChange::Kind::Link, from, to, [&] { return real(from, to); });
}

} // namespace PowerCutSyscalls

void PowerCutVfs::Install(const std::string& folder)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       unixVfs = sqlite3_vfs_find("unix");
                       powerCutVfs = *unixVfs;
                       powerCutVfs.pNext = nullptr;
                       powerCutVfs.szOsFile = static_cast<int>(CutFile::realOffset()) + unixVfs->szOsFile;
                       powerCutVfs.xOpen = &Open;
                       // The default, first in SQLite's list: found first under the unix VFS's
                       // name by whatever builds on it.
                       sqlite3_vfs_register(&powerCutVfs, 1);
                   });
    const std::lock_guard<std::mutex> lock(mutex);
    armed = false;
    folderPath = folder.ends_with('/') ? folder : folder + "/";
    struct stat status
    {
    };
    ::stat(folder.c_str(), &status);
    folderDevice = status.st_dev;
    folderInode = status.st_ino;
}

void PowerCutVfs::Arm(int at, Cut cutHow, std::uint64_t chosen, std::uint64_t chosenSeed, std::uint64_t enumeratedUpTo)
{
    const Inside self;
    const std::lock_guard<std::mutex> lock(mutex);
    nodes.clear();
    nodeOfInode.clear();
    nameChanges.clear();
    leftOnDisk.clear();
    syncedFolder = Listing();
    syncs = 0;
    cutAt = at;
    how = cutHow;
    outcome = chosen;
    seed = chosenSeed;
    enumerated = enumeratedUpTo;
    cut = false;
    outcomes = 1;
    taken.clear();
    commitsReturned = 0;
    commitsSynced = 0;
    armed = true;
}

int PowerCutVfs::Syncs()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return syncs;
}

void PowerCutVfs::CutNow()
{
    const Inside self;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!cut)
        CutHere();
}

bool PowerCutVfs::HasCut()
{
    return Stopped();
}

std::uint64_t PowerCutVfs::Outcomes()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return outcomes;
}

std::string PowerCutVfs::Taken()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return taken;
}

void PowerCutVfs::Restore()
{
    const Inside self;
    const std::lock_guard<std::mutex> lock(mutex);
    armed = false;
    if (!cut)
        return;
    if (DIR* listing = ::opendir(folderPath.c_str()))
    {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(listing))
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(listing);
        for (const std::string& name : names)
            ::unlink((folderPath + name).c_str());
    }
    for (const auto& [name, bytes] : leftOnDisk)
        std::ofstream(folderPath + name, std::ios::binary | std::ios::trunc) << bytes;
    nodes.clear();
    nodeOfInode.clear();
    nameChanges.clear();
    leftOnDisk.clear();
    cut = false;
    cutAt = -1;
}

void PowerCutVfs::CommitReturned()
{
    const std::lock_guard<std::mutex> lock(mutex);
    ++commitsReturned;
}

int PowerCutVfs::CommitsReturned()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return commitsReturned;
}

int PowerCutVfs::CommitsSyncedBeforeTheCut()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return commitsSynced;
}
