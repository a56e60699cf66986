#pragma once

#include "CDbAuthor.h"
#include "IDbInterface.h"

#include <string_view>

namespace Nelvo
{

class CDbAuthorInterface : public IDbInterface<CDbAuthor>
{
public:
    using IDbInterface<CDbAuthor>::IDbInterface;

    // Inserts an author created now by the current user; empty texts are stored as empty texts.
    // Tells the listeners Inserted or InsertFailed.
    bool Insert(std::string_view name, DbError& error, std::string_view firstName,
                std::string_view middleName, std::string_view lastName, std::string_view company,
                std::string_view comment, long long* newId = nullptr);

    // Inserts the author unless one of that exact name exists; an existing author is told to
    // nobody and counts as success.
    bool InsertIfMissing(std::string_view name, DbError& error);
};

} // namespace Nelvo
