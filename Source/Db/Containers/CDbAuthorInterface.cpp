/*
 * Inserts authors through NelvoDb and tells the interface's listeners each outcome, with a
 * CDbAuthor built from the texts passed in and the ID the insert gives back.
 */
#include "CDbAuthorInterface.h"

#include <string>

namespace Nelvo
{

bool CDbAuthorInterface::Insert(std::string_view name, DbError& error, std::string_view firstName,
                                std::string_view middleName, std::string_view lastName,
                                std::string_view company, std::string_view comment, long long* newId)
{
    long long localId = 0;
    // The ID goes to the caller's newId when one is given, or else to a local. It is zeroed first,
    // so the record starts from 0 whatever the insert writes.
    long long& id = newId != nullptr ? *newId : localId;
    id = 0;

    const bool inserted =
        Db.InsertAuthor(name, firstName, middleName, lastName, company, comment, &id, error);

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
    // A success that leaves the ID at 0 returns true without telling any listener.
    if (inserted && id == 0)
        return true;
    TellInsertResult(inserted, CDbAuthor(id, std::string(name)), error);
    return inserted;
}

} // namespace Nelvo
