#pragma once

#include "CDbAuthor.h"
#include "CDbAuthorForPreset.h"
#include "CDbBank.h"
#include "CDbBankForPreset.h"
#include "CDbPreset.h"
#include "CDbPresetCountForRating.h"
#include "CDbTag.h"
#include "CDbTagForPreset.h"
#include "CDbTagGroup.h"
#include "CDbUser.h"
#include "Db.h"
#include "DbError.h"
#include "DbParameter.h"
#include "DbStatement.h"
#include "DbStatementHandle.h"
#include "DbStatementSlot.h"
#include "SRating.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Nelvo
{

// The presets database: the connection with its cache of prepared statements and the current
// database user, and every table operation. Each operation returns false on failure and fills
// the DbError it is given (always the last argument).
class NelvoDb : public Db
{
public:
    explicit NelvoDb(std::string path);
    ~NelvoDb() override;

    // Finalizes the statement of every slot and empties the slot.
    void FinalizeAllStatements() override;

    // ---- Statement cache and column updates ----------------------------------------------

    // The statement of slot: reset when it is already prepared (the SQL text is then not looked
    // at again), else prepared from sql. Null on failure, with error filled. slot is one of
    // Slots (indexed by its DbStatementSlot) or a local DbStatement (slotNumber SlotNone); name
    // and slotNumber only name the statement in the not-opened message. Keep the returned
    // handle while the statement is in use: it resets the statement when it goes away.
    DbStatementHandle GetStatement(DbStatement& slot, std::string_view sql, std::string_view name,
                                   unsigned slotNumber, DbError& error);

    // Set one column of the rows whose idColumn is in ids; no value writes NULL. The cached
    // statement of the slot serves only a single ID; sets of several IDs use a local statement.
    // An empty set fails with code 1.
    bool UpdateTextColumn(const char* table, const char* column,
                          const std::optional<std::string_view>& value,
                          const std::set<long long>& ids, DbError& error, unsigned slot,
                          const char* idColumn);
    bool UpdateInt32Column(const char* table, const char* column,
                           const std::optional<std::int32_t>& value,
                           const std::set<long long>& ids, DbError& error, unsigned valueSlot,
                           unsigned nullSlot, const char* idColumn);
    // Serves the preset rating (its cached slot is SlotUpdatePresetRating).
    bool UpdateUInt8Column(const char* table, const char* column,
                           const std::optional<std::uint8_t>& value,
                           const std::set<long long>& ids, DbError& error, const char* idColumn);

    // ---- Schema creation, users and Info rows --------------------------------------------

    // Turns a new, empty file into a file of the current schema version in one transaction.
    // A failing COMMIT fills commitError; every other failure fills error.
    bool CreateInitialDatabase(std::string_view vstUid, std::string_view vstUidAsInt,
                               std::string_view vstUidAsAscii, std::string_view userName,
                               std::string_view machineName, std::string_view regionCode,
                               std::string_view createdAt, DbError& error, DbError& commitError);
    // Inserts the Info row of infoId (DbInfoKey) with value.
    bool InsertInfo(std::uint8_t infoId, std::string_view value, DbError& error);
    // Sets vstUid to the stored "VSTUID"; leaves it unchanged when there is none.
    bool SelectVSTUID(std::string& vstUid, DbError& error);
    bool InsertVSTUIDAsIntAndAsAscii(std::string_view vstUidAsInt, std::string_view vstUidAsAscii,
                                     DbError& error);
    // Finds or inserts the current user and sets CurrentUser; existed becomes true when found.
    bool GetOrInsertCurrentUser(std::string_view userName, std::string_view machineName,
                                std::string_view regionCode, bool& existed, DbError& error);
    bool SelectCurrentUser(std::string_view userName, std::string_view machineName,
                           std::string_view regionCode, DbError& error);
    bool InsertCurrentUser(std::string_view userName, std::string_view machineName,
                           std::string_view regionCode, DbError& error);
    // Inserts a user into a Users table that has only MachineName and UserName (the upgrade to
    // version 7).
    bool InsertFirstUser(std::string_view userName, std::string_view machineName,
                         std::string_view regionCode, DbError& error);

    // The schema version this program writes.
    static constexpr std::int64_t currentDbVersion = 11;

    // ---- Schema upgrade ------------------------------------------------------------------

    // Brings a file of an older schema version to currentDbVersion, one transaction per
    // version; a file of currentDbVersion or newer is left alone. The user texts make the first
    // user of files older than version 7 (it becomes CurrentUser), the two Info texts are added
    // to files older than version 10. A failing COMMIT fills commitError, every other failure
    // fills error; the steps committed before a failure stay. True when the file is at
    // currentDbVersion (or newer) afterwards.
    bool UpdateToCurrentDbVersion(std::string_view userName, std::string_view machineName,
                                  std::string_view regionCode, std::string_view vstUidAsInt,
                                  std::string_view vstUidAsAscii, DbError& error,
                                  DbError& commitError);

    // ---- Preset operations ---------------------------------------------------------------

    // ---- Tag group, tag, author and bank operations --------------------------------------

    // ---- Fields --------------------------------------------------------------------------

    std::array<DbStatement, SlotCount> Slots;
    // The user whose ID the inserts write into their "By" columns; ID 0 until set.
    CDbUser CurrentUser;

private:
    template <typename TValue>
    bool UpdateColumn(const char* table, const char* column, const std::optional<TValue>& value,
                      const std::set<long long>& ids, DbError& error, unsigned slot,
                      const char* idColumn);
};

} // namespace Nelvo
