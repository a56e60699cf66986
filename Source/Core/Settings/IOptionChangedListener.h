#pragma once

#include <cstdint>

namespace Nelvo
{

// Told that an option of a COptions record changed; the code says which (COptions::OptionCode).
class IOptionChangedListener
{
public:
    virtual void optionChanged(std::uint8_t optionCode) = 0;
    virtual ~IOptionChangedListener() = default;
};

} // namespace Nelvo
