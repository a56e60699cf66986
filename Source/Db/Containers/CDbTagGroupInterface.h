#pragma once

#include "CDbTagGroup.h"
#include "IDbInterface.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Nelvo
{

class CDbTagGroupInterface : public IDbInterface<CDbTagGroup>
{
public:
    using IDbInterface<CDbTagGroup>::IDbInterface;

    // Inserts a tag group (a built-in one below 0, a user's from 101) and tells the listeners
    // Inserted or InsertFailed; a built-in group that was inserted is told to nobody.
    bool Insert(bool builtIn, const std::optional<std::int32_t>& color, std::string_view name, DbError& error,
                long long* newId = nullptr);
};

} // namespace Nelvo
