#pragma once

#include "CDbBank.h"
#include "IDbInterface.h"

#include <string_view>

namespace Nelvo
{

class CDbBankInterface : public IDbInterface<CDbBank>
{
public:
    using IDbInterface<CDbBank>::IDbInterface;

    // Inserts a 'virtual' bank, one made by hand without a bank file (IDs from 100001), with the
    // author when authorId is not 0, and tells the listeners Inserted or InsertFailed.
    bool InsertVirtualBank(std::string_view name, DbError& error, long long importedBy, long long importedAt,
                           long long authorId);
};

} // namespace Nelvo
