#pragma once

#include "CDbBaseName.h"

#include <string>

namespace Nelvo
{

// One bank that holds a given preset: its name and the path of the bank file it came from
// (empty for banks made by hand). It has no ID and is only listed, never described.
class CDbBankForPreset : public CDbBaseName
{
public:
    using CDbBaseName::CDbBaseName;

    std::string OriginalLocation;
};

} // namespace Nelvo
