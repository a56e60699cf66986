#include "PowerCutVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include <unistd.h>

namespace
{

sqlite3_vfs* unixVfs = nullptr;
sqlite3_vfs powerCutVfs{};

// One write or truncation since the file's last sync.
struct Change
{
    bool truncation = false;
    sqlite3_int64 offset = 0; // the new size of a truncation
    std::string bytes;
};

// What the disk holds of one file for sure, and what may or may not reach it.
struct Track
{
    std::string synced;
    std::vector<Change> since;
};

std::mutex mutex;
std::map<std::string, Track> tracks;
std::map<std::string, std::string> locksAtTheCut;
int syncs = 0;
int cutAt = -1;
PowerCutVfs::Cut how = PowerCutVfs::Cut::DropUnsynced;
bool cut = false;
int commitsReturned = 0;
int commitsSynced = 0;

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Apply(std::string& image, const Change& change, bool torn)
{
    if (change.truncation)
    {
        image.resize(static_cast<std::size_t>(change.offset));
        return;
    }
    const std::size_t amount = torn ? change.bytes.size() / 2 : change.bytes.size();
    const auto at = static_cast<std::size_t>(change.offset);
    if (image.size() < at + amount)
        image.resize(at + amount);
    std::memcpy(image.data() + at, change.bytes.data(), amount);
}

struct CutFile
{
    sqlite3_file base;
    std::string path;
    bool tracked = false;
    sqlite3_file* Real()
    {
        return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + realOffset());
    }
    static std::size_t realOffset() { return (sizeof(CutFile) + 7) & ~std::size_t{7}; }
};

CutFile& Of(sqlite3_file* file)
{
    return *reinterpret_cast<CutFile*>(file);
}

sqlite3_file* Real(sqlite3_file* file)
{
    return Of(file).Real();
}

bool Stopped()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return cut;
}

int Close(sqlite3_file* file)
{
    CutFile& cutFile = Of(file);
    const int result = Real(file)->pMethods->xClose(Real(file));
    cutFile.~CutFile();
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
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (cut)
            return SQLITE_IOERR_WRITE;
        if (Of(file).tracked)
            tracks[Of(file).path].since.push_back(
                {false, offset,
                 std::string(static_cast<const char*>(data), static_cast<std::size_t>(amount))});
    }
    return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (cut)
            return SQLITE_IOERR_TRUNCATE;
        if (Of(file).tracked)
            tracks[Of(file).path].since.push_back({true, size, {}});
    }
    return Real(file)->pMethods->xTruncate(Real(file), size);
}

// The cut comes instead of the sync numbered cutAt: what every file holds is decided now.
void CutNow()
{
    cut = true;
    for (auto& [path, track] : tracks)
    {
        std::string image = track.synced;
        bool tornNext = true;
        for (const Change& change : track.since)
        {
            if (how == PowerCutVfs::Cut::KeepUnsynced || change.truncation)
                Apply(image, change, false);
            else if (how == PowerCutVfs::Cut::TearUnsynced)
            {
                Apply(image, change, tornNext);
                tornNext = !tornNext;
            }
        }
        track.synced = std::move(image);
        track.since.clear();
        const std::string lockPath = path + "-lock";
        if (::access(lockPath.c_str(), F_OK) == 0)
            locksAtTheCut[lockPath] = Contents(lockPath);
    }
}

int Sync(sqlite3_file* file, int flags)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (cut)
            return SQLITE_IOERR_FSYNC;
        if (syncs++ == cutAt)
        {
            CutNow();
            return SQLITE_IOERR_FSYNC;
        }
    }
    const int result = Real(file)->pMethods->xSync(Real(file), flags);
    const std::lock_guard<std::mutex> lock(mutex);
    if (result == SQLITE_OK && Of(file).tracked)
    {
        Track& track = tracks[Of(file).path];
        for (const Change& change : track.since)
            Apply(track.synced, change, false);
        track.since.clear();
    }
    if (result == SQLITE_OK)
        commitsSynced = commitsReturned;
    return result;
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
    if (name != nullptr)
    {
        cutFile->path = name;
        cutFile->tracked = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) != 0;
        const std::lock_guard<std::mutex> lock(mutex);
        if (cutFile->tracked && tracks.find(cutFile->path) == tracks.end())
            tracks[cutFile->path].synced = Contents(cutFile->path);
    }
    file->pMethods = &methods;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char* name, int syncFolder)
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (cut)
            return SQLITE_IOERR_DELETE;
        tracks.erase(name);
    }
    return unixVfs->xDelete(unixVfs, name, syncFolder);
}

} // namespace

void PowerCutVfs::Install()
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
                       powerCutVfs.xDelete = &Delete;
                       // The default, first in SQLite's list: found first under the unix VFS's
                       // name by whatever builds on it.
                       sqlite3_vfs_register(&powerCutVfs, 1);
                   });
}

void PowerCutVfs::Arm(int at, Cut cutHow)
{
    const std::lock_guard<std::mutex> lock(mutex);
    tracks.clear();
    locksAtTheCut.clear();
    syncs = 0;
    cutAt = at;
    how = cutHow;
    cut = false;
    commitsReturned = 0;
    commitsSynced = 0;
}

int PowerCutVfs::Syncs()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return syncs;
}

void PowerCutVfs::CutNow()
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!cut)
        ::CutNow();
}

bool PowerCutVfs::HasCut()
{
    return Stopped();
}

void PowerCutVfs::Restore()
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!cut)
        return;
    for (const auto& [path, track] : tracks)
    {
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << track.synced;
        ::unlink((path + "-shm").c_str());
    }
    for (const auto& [path, bytes] : locksAtTheCut)
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    tracks.clear();
    locksAtTheCut.clear();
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
