#include "CDbAuthorInterface.h"

#include <sqlite3.h>

#include <ctime>
#include <string>

namespace Nelvo
{
namespace
{

// Shares its slot with the insert of InsertAuthorIfMissing: one text per slot.
constexpr const char* insertAuthorSql =
    "INSERT INTO Authors(Name,FirstName,MiddleName,LastName,Company,Comment,CreatedAt,CreatedBy)"
    "VALUES(?1,?2,?3,?4,?5,?6,?7,?8)";

} // namespace

bool CDbAuthorInterface::Insert(std::string_view name, DbError& error, std::string_view firstName,
                                std::string_view middleName, std::string_view lastName, std::string_view company,
                                std::string_view comment, long long* newId)
{
    long long localId = 0;
    long long& id = newId != nullptr ? *newId : localId;
    id = 0;

    bool inserted = false;
    {
        auto statement = Db.GetStatement(Db.Slots[SlotInsertAuthor], insertAuthorSql, "InsertAuthor",
                                         SlotInsertAuthor, error);
        if (statement != nullptr)
        {
            int result = BindParameters(statement, {
                DbParameter::FromText(name), DbParameter::FromText(firstName), DbParameter::FromText(middleName),
                DbParameter::FromText(lastName), DbParameter::FromText(company), DbParameter::FromText(comment),
                DbParameter::FromInt64(static_cast<std::int64_t>(std::time(nullptr))),
                DbParameter::FromInt64(Db.CurrentUser.ID) });
            if (result == SQLITE_OK)
            {
                result = sqlite3_step(statement);
                if (result == SQLITE_DONE)
                    id = Db.GetLastInsertRowId();
            }
            inserted = Db.endDbFunction(result, error, nullptr, SQLITE_DONE);
        }
    }

    CDbAuthor item(id, std::string(name));
    item.FirstName = firstName;
    item.MiddleName = middleName;
    item.LastName = lastName;
    item.Company = company;
    item.Comment = comment;
    TellInsertResult(inserted, item, error);
    return inserted;
}

bool CDbAuthorInterface::InsertIfMissing(std::string_view name, DbError& error)
{
    long long id = 0;
    const bool inserted = Db.InsertAuthorIfMissing(name, &id, error);
    if (inserted && id == 0)
        return true;
    TellInsertResult(inserted, CDbAuthor(id, std::string(name)), error);
    return inserted;
}

} // namespace Nelvo
