// Opening and keying the presets file.

#include "Db.h"

#include "DbFileGuard.h"
#include "DbKeySetting.h"
#include "DbRecordingVfs.h"

#include <sqlite3.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <limits>
#include <string.h>

#include <sys/stat.h>

namespace Nelvo
{

namespace
{

// Key material never outlives its use: overwrite it before the memory goes back.
void Wipe(std::string& text)
{
    if (!text.empty())
        explicit_bzero(text.data(), text.size());
    text.clear();
}

// The path handed to SQLite: the folder with its links resolved (a user's folders may well be
// links), the file's own name as it stands. SQLite itself resolves every link of a path and would
// create, lock and write the file where a link at its name points; with SQLITE_OPEN_NOFOLLOW it
// refuses a link instead, and with the folder resolved here that refusal meets the file alone.
std::string WithResolvedFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size())
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.substr(0, slash).c_str(), resolved) == nullptr)
        return path;
    return std::string(resolved) + path.substr(slash);
}

struct KeyWiper
{
    std::string& primary;
    std::string& candidate;
    std::vector<std::string>& fallbacks;

    ~KeyWiper()
    {
        Wipe(primary);
        Wipe(candidate);
        for (std::string& fallback : fallbacks)
            Wipe(fallback);
        fallbacks.clear();
    }
};

char ApplyCase(char letter, char rule)
{
    return rule == 'U' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

int KeyConnection(sqlite3* handle, const std::string& key)
{
    if (key.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return SQLITE_TOOBIG;
    return sqlite3_key_v2(handle, "main", key.data(), static_cast<int>(key.size()));
}

// A key that does not fit makes the first read of the file fail with SQLITE_NOTADB.
int CheckKey(sqlite3* handle)
{
    return sqlite3_exec(handle, "SELECT Count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

// Only SQLITE_NOTADB says that the key does not fit; any other failure of the check (another
// connection holding the file, an I/O error) is no answer about the key, and no other key would
// get a better one.
bool KeyDoesNotFit(int checkResult)
{
    return (checkResult & 0xff) == SQLITE_NOTADB;
}

// The file that SQLite could not open, and why, when it was one of the database's own files.
std::string RefusedFileMessage(const std::string& path)
{
    const DbFileGuard::Refusal& refusal = DbFileGuard::LastRefusal();
    if (refusal.cause == 0 || refusal.path.rfind(path, 0) != 0)
        return {};
    return DbFileGuard::RefusalText(refusal.path, refusal.cause);
}

std::string CheckFailureMessage(int checkResult, const std::string& path)
{
    switch (checkResult & 0xff)
    {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "The database file is locked by another connection.";
        case SQLITE_NOTADB: return "The database key does not fit the database file.";
        default: break;
    }
    // SQLite opens the logs beside the file only now, at its first reading.
    const std::string refused = RefusedFileMessage(path);
    return refused.empty() ? "The database file could not be read or re-keyed." : refused;
}

} // namespace

void Db::DeriveKeyInto(std::string_view keyText, std::string& key)
{
    Wipe(key);
    const std::size_t at = keyText.find('@');
    if (keyText.empty() || at == std::string_view::npos)
    {
        key.reserve(keyText.size());
        key.append(keyText);
        return;
    }
    const std::string_view word = keyText.substr(0, at);
    const std::string_view tail = keyText.substr(at);
    std::size_t letters = 0;
    for (char c : word)
        if (c >= 'a' && c <= 'z')
            ++letters;
    // Reserved once, so that no copy of the key is left behind by a reallocation.
    key.reserve(2 * letters + tail.size() + 1);

    for (std::size_t i = 0; i < word.size(); ++i)
        if (word[i] >= 'a' && word[i] <= 'z')
            key += ApplyCase(word[i],
                             i % 2 == 0 ? DbKeySetting::FirstRunEvenCase() : DbKeySetting::FirstRunOddCase());
    key.append(tail);
    key += DbKeySetting::Separator();
    for (std::size_t i = word.size(); i-- > 0;)
    {
        if (word[i] < 'a' || word[i] > 'z')
            continue;
        char c = ApplyCase(word[i],
                           i % 2 == 0 ? DbKeySetting::SecondRunEvenCase() : DbKeySetting::SecondRunOddCase());
        if (c == DbKeySetting::ReplacedLetter())
            c = DbKeySetting::ReplacementDigit();
        key += c;
    }
}

std::string Db::DeriveKey(std::string_view keyText)
{
    std::string key;
    DeriveKeyInto(keyText, key);
    return key;
}

bool Db::LockOpening(DbError& error)
{
    return LockOpening(error, std::chrono::milliseconds(openingWaitMs));
}

bool Db::LockOpening(DbError& error, std::chrono::milliseconds wait)
{
    error = DbError{};
    switch (fileLock.LockOpening(wait))
    {
        case DbFileLock::Opening::Held: return true;
        case DbFileLock::Opening::Busy:
            error.SetOwnFailure(SQLITE_BUSY, "Another instance is opening the database file.");
            return false;
        case DbFileLock::Opening::Unusable: break;
    }
    error.SetOwnFailure(SQLITE_CANTOPEN, "The lock file '" + fileLock.LockPath + "' cannot be used ("
                                             + fileLock.UnusableReason()
                                             + "), and without it the database file is not opened.");
    return false;
}

void Db::UnlockOpening()
{
    fileLock.UnlockOpening();
}

int Db::OpenConnection()
{
    DbFileGuard::Install();
    const std::string resolved = WithResolvedFolder(Path);
    const int result =
        sqlite3_open_v2(resolved.c_str(), &Handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        DbRecordingVfs::Name());
    if (result == SQLITE_OK)
    {
        sqlite3_busy_handler(Handle, &Db::WaitWhileBusy, this);
        // Until the key is known to fit, closing must not copy a log into the file: a log that
        // some other file left there would be written into this one.
        KeepLogAtClose();
        // From now on the logs beside the path are this file's.
        fileLock.RecordFileAsItIs(resolved);
    }
    return result;
}

void Db::RecordCheckedFile()
{
    if (Handle == nullptr)
        fileLock.RecordFileAsItIs(WithResolvedFolder(Path), true);
}

void Db::KeepLogAtClose()
{
    if (Handle != nullptr)
        sqlite3_db_config(Handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Db::CloseConnection()
{
    if (Handle != nullptr)
    {
        FinalizeAllStatements();
        sqlite3_close_v2(Handle);
        Handle = nullptr;
    }
    fileLock.UnmarkInUse();
}

bool Db::FailOpen(int code, const char* message, DbError& error)
{
    CloseConnection();
    return endDbFunction(code, error, message, SQLITE_OK, true);
}

bool Db::Open(std::string_view keyText, std::vector<std::string>&& fallbackKeyTexts, DbError& error)
{
    if (!OpenForChecks(keyText, std::move(fallbackKeyTexts), error))
        return false;
    UseWriteAheadLog();
    return true;
}

bool Db::OpenForChecks(std::string_view keyText, std::vector<std::string>&& fallbackKeyTexts, DbError& error)
{
    std::string primary;
    std::string candidate;
    const KeyWiper wiper{primary, candidate, fallbackKeyTexts};

    error = DbError{};
    if (Handle != nullptr)
        return endDbFunction(SQLITE_MISUSE, error, "The database is open already.");

    DbFileGuard::ForgetRefusal();
    int result = OpenConnection();
    if (result != SQLITE_OK)
    {
        struct stat attributes
        {
        };
        const bool link = ::lstat(Path.c_str(), &attributes) == 0 && S_ISLNK(attributes.st_mode);
        const std::string refused = RefusedFileMessage(WithResolvedFolder(Path));
        return FailOpen(result,
                        link              ? "The database file is a symbolic link, which is never followed."
                        : refused.empty() ? "The database file could not be opened."
                                          : refused.c_str(),
                        error);
    }

    // Decrypted pages must never reach a temporary file on disk.
    if (sqlite3_compileoption_used("TEMP_STORE=3") == 0)
        return FailOpen(SQLITE_ERROR, "The database library keeps temporary data on disk.", error);

    DeriveKeyInto(keyText, primary);
    if (primary.empty())
        return FailOpen(SQLITE_ERROR, "The database key is empty.", error);

    result = KeyConnection(Handle, primary);
    if (result != SQLITE_OK)
        return FailOpen(result, "The database could not be keyed.", error);

    result = CheckKey(Handle);
    bool keyFits = result == SQLITE_OK;
    for (const std::string& fallback : fallbackKeyTexts)
    {
        if (keyFits || !KeyDoesNotFit(result))
            break;
        DeriveKeyInto(fallback, candidate);
        if (candidate.empty())
            continue;
        // Every attempt starts from a fresh connection, so that nothing of the key tried before
        // stays with it.
        CloseConnection();
        const int reopened = OpenConnection();
        if (reopened != SQLITE_OK)
            return FailOpen(reopened, "The database file could not be opened again.", error);
        if (KeyConnection(Handle, candidate) != SQLITE_OK)
            continue;
        // Re-key only a file that this key really reads, then read it with the new key.
        result = CheckKey(Handle);
        if (result != SQLITE_OK)
            continue; // only a key that does not fit goes on to the next one
        result = sqlite3_rekey_v2(Handle, "main", primary.data(), static_cast<int>(primary.size()));
        if (result != SQLITE_OK)
            continue;
        result = CheckKey(Handle);
        keyFits = result == SQLITE_OK;
    }
    if (!keyFits)
        return FailOpen(result, CheckFailureMessage(result, WithResolvedFolder(Path)).c_str(), error);

    sqlite3_extended_result_codes(Handle, 1);
    // Sets the connection only: nothing of the file is written before it has passed its checks.
    sqlite3_exec(Handle, ("PRAGMA cache_size=-" + std::to_string(pageCacheKiB)).c_str(), nullptr, nullptr,
                 nullptr);
    fileLock.MarkInUse(std::chrono::milliseconds(busyTimeoutMs));
    return true;
}

void Db::UseWriteAheadLog()
{
    if (Handle == nullptr)
        return;
    // The file is taken for ours: the log beside it is its own.
    sqlite3_db_config(Handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // The journal mode is kept in the file. Another instance that holds the file in the old mode
    // keeps it from switching: the file then stays in that mode, with full syncs, until an
    // opening finds it free.
    if (RunJournalModePragma("PRAGMA journal_mode=WAL") == "wal")
        sqlite3_exec(Handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

std::string Db::RunJournalModePragma(const char* sql)
{
    std::string mode;
    sqlite3_exec(
        Handle, sql,
        [](void* out, int columns, char** values, char**)
        {
            if (columns > 0 && values[0] != nullptr)
                *static_cast<std::string*>(out) = values[0];
            return 0;
        },
        &mode, nullptr);
    return mode;
}

bool Db::MakeSharedIndex(DbError& error)
{
    error = DbError{};
    if (Handle == nullptr)
        return endDbFunction(SQLITE_MISUSE, error);
    const int result = sqlite3_exec(Handle, "SELECT Count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // The index grows by a write at the end of each of its pages, which fails for want of room (a
    // full disk, a quota, the file-size limit) rather than for anything else.
    if (result == SQLITE_IOERR_SHMSIZE || (result & 0xff) == SQLITE_FULL)
        return endDbFunction(SQLITE_FULL, error,
                             ("There is no room on the disk for the file '" + Path + "-shm' beside it.").c_str());
    return endDbFunction(result, error);
}

} // namespace Nelvo
