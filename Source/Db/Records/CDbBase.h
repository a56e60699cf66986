#pragma once

#include "CDbBaseID.h"
#include "CDbBaseName.h"

#include <string>
#include <utility>

namespace Nelvo
{

// A record with an ID and a name; its display text is the name. A record made from an ID and a
// name alone has empty texts, zero numbers and no colours.
template <typename TId>
class CDbBase : public CDbBaseID<TId>, public CDbBaseName
{
public:
    CDbBase() = default;
    CDbBase(TId id, std::string name) : CDbBaseID<TId>(id), CDbBaseName(std::move(name)) {}

    std::string ToString() const override { return Name; }
};

} // namespace Nelvo
