#pragma once

#include <string>
#include <utility>

namespace Nelvo
{

// The part of a database record that carries its name (UTF-8, as the database holds it).
class CDbBaseName
{
public:
    CDbBaseName() = default;
    explicit CDbBaseName(std::string name) : Name(std::move(name)) {}
    CDbBaseName(const CDbBaseName&) = default;
    CDbBaseName(CDbBaseName&&) = default;
    CDbBaseName& operator=(const CDbBaseName&) = default;
    CDbBaseName& operator=(CDbBaseName&&) = default;
    virtual ~CDbBaseName() = default;

    std::string Name;
};

} // namespace Nelvo
