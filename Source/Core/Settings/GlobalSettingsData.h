#pragma once

namespace Nelvo
{

// The values of the global settings file.
struct GlobalSettingsData
{
    bool LogToFile = false;
    bool UseSubDirs = true;
};

} // namespace Nelvo
