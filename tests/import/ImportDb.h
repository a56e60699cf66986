#pragma once

#include "NelvoDb.h"
#include "NelvoPilot.h"
#include "TempFolder.h"

#include <memory>
#include <string>
#include <vector>

// A fresh presets file in a temporary folder with a current user, the built-in tag groups and
// tags, one user-made type tag (1001 "Mine") and the author "Alice" (1); and the import context
// for it.
class ImportDb
{
public:
    explicit ImportDb(std::uint16_t instance);

    // Integers of a one-column SELECT.
    std::vector<long long> Column(const std::string& sql) const;
    // Texts of a one-column SELECT.
    std::vector<std::string> Texts(const std::string& sql) const;
    long long Scalar(const std::string& sql) const;
    // The Data column of a preset.
    std::vector<std::uint8_t> Data(long long presetId) const;
    void Exec(const std::string& sql) const;

    nelvo::test::TempFolder folder;
    std::unique_ptr<Nelvo::NelvoDb> db;
    NelvoPilot::SImportContext context;
    static constexpr long long alice = 1;
    static constexpr long long mine = 1001;
};
