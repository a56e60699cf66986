// A small module made of the database code, loaded by a program that links the system's plain
// SQLite: the module must keep using its own encrypting SQLite.

#include "NelvoDb.h"

#include <sqlite3.h>

#include <cstring>

extern "C" __attribute__((visibility("default"))) int NelvoCreatePresetsFile(const char* path,
                                                                             char* cipherVersion, int size)
{
    Nelvo::NelvoDb db(path);
    DbError error;
    DbError commitError;
    if (!db.Open("QJX@Abcd", {}, error))
        return 1;
    if (!db.CreateInitialDatabase("ABCD", "1094861636", "ABCD", "anna", "studio", "AT", "1700000000", error,
                                  commitError))
        return 2;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.Handle, "PRAGMA cipher_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::strncpy(cipherVersion, text != nullptr ? text : "", static_cast<std::size_t>(size) - 1);
        cipherVersion[size - 1] = '\0';
    }
    sqlite3_finalize(statement);
    return 0;
}
