#pragma once

#include "TempFolder.h"
#include "NelvoDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fresh presets file in a temporary folder, created with the current schema and a current
// user, for one test.
class PresetsDbTest : public ::testing::Test
{
public:
    // The library (IDs as the inserts give them on a fresh file), see BuildLibrary.
    static constexpr long long category = -1, mood = 101;
    static constexpr long long bass = -101, pad = -102, dark = 101001, bright = 101002;
    static constexpr long long alice = 1, bob = 2;
    static constexpr long long bankOne = 1, bankTwo = 2;

protected:
    void SetUp() override;
    void TearDown() override;

    // Fills the file with the small library below.
    void BuildLibrary();
    // Fills the file with a library past SQLite's limit of bound parameters: presets 1 to
    // count + 3; preset n <= count lies in bank n at position 0, has author n and tag
    // largeTagBase + n (of tag group mood); the last 3 presets have none.
    static constexpr long long largeTagBase = 101000;
    void BuildLargeLibrary(int count);

    // The IDs of a SELECT of one integer column.
    std::vector<long long> SelectIds(const std::string& sql);
    // The single integer of a SELECT.
    long long Scalar(const std::string& sql);
    void Exec(const std::string& sql);

    nelvo::test::TempFolder tempFolder;
    std::filesystem::path folder = tempFolder.path();
    std::unique_ptr<Nelvo::NelvoDb> db;
    DbError error;

    // The library (IDs as the inserts give them on a fresh file):
    // tag groups Category (-1: Bass -101, Pad -102) and Mood (101: Dark 101001, Bright 101002);
    // authors Alice (1), bob (2); banks "Bank One" (1, file) and "Second" (2, file).
    //
    //  preset            rating  banks (position)        tags         authors
    //  1 alpha           0       1 (0), 1 (2)            Bass         Alice
    //  2 Beta            1       1 (1), 2 (0)            Bass, Dark   Alice, bob
    //  3 gamma           2       -                       Pad, Bright  bob
    //  4 Delta           3       2 (1)                   -            -
    //  5 100% Wet        4       -                       Dark         -
    //  6 under_score     5       2 (2)                   Pad          Alice
    //  7 back\slash      0       1 (3)                   Bright       bob
    //  8 epsilon         5       -                       -            Alice
    //  9 Zeta            2       2 (3)                   Bass, Pad    -
    // 10 underXscore     1       -                       -            -
    // 11 100 Wet         3       -                       -            -
};
