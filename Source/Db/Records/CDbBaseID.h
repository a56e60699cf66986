#pragma once

#include <string>

namespace Nelvo
{

// The part of every database record that carries the row ID. Records are plain values; this base
// has no virtual destructor and is never deleted through.
template <typename TId>
class CDbBaseID
{
public:
    CDbBaseID() = default;
    explicit CDbBaseID(TId id) : ID(id) {}

    TId ID{};

    // The record's display text.
    virtual std::string ToString() const = 0;
    // The kind of record in words ("preset", "tag group", ...).
    virtual std::string GetTypeName() const = 0;
};

} // namespace Nelvo
