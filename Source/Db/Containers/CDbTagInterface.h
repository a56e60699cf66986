#pragma once

#include "CDbTag.h"
#include "IDbInterface.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Nelvo
{

class CDbTagInterface : public IDbInterface<CDbTag>
{
public:
    using IDbInterface<CDbTag>::IDbInterface;

    // Inserts a tag into its group and tells the listeners Inserted or InsertFailed; a built-in
    // tag that was inserted is told to nobody.
    bool Insert(bool builtIn, const std::optional<std::int32_t>& color, std::string_view name,
                long long tagGroupId, DbError& error, long long* newId = nullptr);
};

} // namespace Nelvo
