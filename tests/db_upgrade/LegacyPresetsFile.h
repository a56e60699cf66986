#pragma once

#include "NelvoDb.h"

#include <string>

// Presets files as older versions of the program left them: the schema of one version from 1 to
// 10, filled with a few rows of every kind (tag groups, tags, presets, banks, authors, their
// links, Info rows and, from version 7, users and preset history).
class LegacyPresetsFile
{
public:
    // The Info row "CreatedAt" of every fixture; the upgrade dates older users to it.
    static constexpr const char* createdAt = "1400000000";
    // The stored forms of the plug-in's ID ("VSTUID_AsInt", "VSTUID_AsAscii" from version 10).
    static constexpr const char* vstUidAsInt = "1096966756";
    static constexpr const char* vstUidAsAscii = "Abcd";

    // Builds the schema and rows of version into the open, empty database and sets its
    // user_version. False with failure set when a statement fails.
    static bool Build(Nelvo::NelvoDb& db, int version, std::string& failure);
};
