#pragma once

#include <string>

namespace Nelvo
{

// What a making of a database file under a name of its own (made whole there, then put in place)
// leaves at that name and beside it when it is cut off: the file, its "-journal", "-wal", "-shm"
// and "-lock". Only what the making wrote is removed: a regular file of this user with one name,
// recognised by its content (the file as its lock file records it, a log or index of SQLite's
// format, a lock file with its record, or an empty file). Anything else there (a FIFO, a socket,
// a device, a symbolic or hard link, another user's file, one that cannot be read, one of other
// content) is someone's and is never removed, nor waited on, nor followed.
class DbCreationLeftovers
{
public:
    // Removes the leftovers at madePath when every one of them is recognised; otherwise removes
    // nothing and gives the first refused path and its cause (see DbFileGuard::RefusalText).
    static bool Remove(const std::string& madePath, std::string& refusedPath, int& cause);
};

} // namespace Nelvo
