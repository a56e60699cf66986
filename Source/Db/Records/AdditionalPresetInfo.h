#pragma once

#include <string>

namespace Nelvo
{

// The texts of a preset that the preset list does not show: its comment, the display name of
// the user who imported it and the import time as local-time text ("YYYY-MM-DD HH:MM:SS").
struct AdditionalPresetInfo
{
    std::string Comment;
    std::string ImportUser;
    std::string ImportedAtLocalTime;
};

} // namespace Nelvo
