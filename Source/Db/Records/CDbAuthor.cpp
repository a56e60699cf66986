/*
 * Compares two authors on ID, the parts of the name, company and comment.
 */
#include "CDbAuthor.h"

namespace Nelvo
{

bool CDbAuthor::operator==(const CDbAuthor& other) const
{
    return ID == other.ID && Name == other.Name && FirstName == other.FirstName
           && MiddleName == other.MiddleName && LastName == other.LastName && Company == other.Company
           && Comment == other.Comment;
}

} // namespace Nelvo
