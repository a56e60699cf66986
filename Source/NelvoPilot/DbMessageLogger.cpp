/*
 * Turns container notifications into log lines under the bar's instance number. Changes go through
 * changed to LogInfo; failures go through failed to LogError, with the error's text after a
 * separator that tells database failures from list failures. For updates and modifications the
 * previous item and index are ignored, and every message names only the current item.
 */
#include "DbMessageLogger.h"

#include "LogFunctions.h"

namespace
{
// Failures of the database end in "occured: ", failures of the cached lists in "occured : ".
const char* const databaseFailure = " The following error occured: ";
const char* const listFailure = " The following error occured : ";
} // namespace

std::string DbMessageLogger::DescribeRecord(const Item& item)
{
    // E.g. a type name "Tag" and the text "Drums" give "Tag 'Drums'".
    return item.GetTypeName() + " '" + item.ToString() + "'";
}

void DbMessageLogger::changed(const Item& item, const char* what) const
{
    // The message is built as a temporary std::string whose C string stays valid until the call
    // returns.
    LogInfo(("The " + DescribeRecord(item) + " has been " + what + ".").c_str(), logInstance);
}

void DbMessageLogger::failed(const Item& item, const char* what, const char* separator,
                             const DbError& error) const
{
    LogError(("The " + DescribeRecord(item) + " could not be " + what + "." + separator + error.ToString())
                 .c_str(),
             logInstance);
}

void DbMessageLogger::ItemInserted(const Item& item)
{
    changed(item, "inserted into the database");
}

void DbMessageLogger::ItemDeleted(const Item& item)
{
    changed(item, "deleted from the database");
}

void DbMessageLogger::ItemUpdated(const Item& item, const Item&, std::uint64_t)
{
    changed(item, "updated in the database");
}

void DbMessageLogger::InsertFailed(const Item& item, const DbError& error)
{
    failed(item, "inserted into the database", databaseFailure, error);
}

void DbMessageLogger::DeleteFailed(const Item& item, const DbError& error)
{
    failed(item, "deleted from the database", databaseFailure, error);
}

void DbMessageLogger::UpdateFailed(const Item& item, const Item&, std::uint64_t, const DbError& error)
{
    failed(item, "updated in the database", databaseFailure, error);
}

void DbMessageLogger::FillListFailed(const std::string& typeName, const DbError& error)
{
    // The plural is the type name with "s" appended, e.g. "Tag" gives "The list of Tags could not
    // be filled." followed by the list separator and the error.
    LogError(("The list of " + typeName + "s could not be filled." + listFailure + error.ToString()).c_str(),
             logInstance);
}

void DbMessageLogger::AddToListFailed(const Item& item, const DbError& error)
{
    failed(item, "added to the list", listFailure, error);
}

void DbMessageLogger::RemoveFromListFailed(const Item& item, const DbError& error)
{
    failed(item, "removed from the list", listFailure, error);
}

void DbMessageLogger::ModifyInListFailed(const Item& item, const Item&, std::uint64_t, const DbError& error)
{
    failed(item, "modified in the list", listFailure, error);
}
