#pragma once

#include "TempFolder.h"
#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "ContainerRecorders.h"
#include "NelvoDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A fresh presets file in a temporary folder with a few rows, the four containers filled from it,
// and recording listeners ("R" regular, "S" simple, "E" error) on each container:
//   tag groups  Category -1 (built-in), Mood 101
//   tags        Bass -101 (built-in, Category), Dark 101001 (Mood)
//   authors     Bob 1, Dora 2
//   banks       'virtual' bank Mine 100001
// The event log is empty when a test starts.
class ContainersDb : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // The names of the cached rows, in their order.
    template <typename Container>
    static std::vector<std::string> Names(const Container& container)
    {
        std::vector<std::string> names;
        for (const auto& row : container.Rows)
            names.push_back(row.Name);
        return names;
    }

    // The stored colour of one row, read straight from the file.
    std::optional<std::int32_t> StoredColor(const std::string& table, long long id);
    // Closes the file: every later read of a container fails.
    void CloseDb();

    nelvo::test::TempFolder tempFolder;
    std::filesystem::path folder = tempFolder.path();
    std::unique_ptr<Nelvo::NelvoDb> db;
    std::unique_ptr<Nelvo::CDbTagGroupContainer> tagGroups;
    std::unique_ptr<Nelvo::CDbTagContainer> tags;
    std::unique_ptr<Nelvo::CDbBankContainer> banks;
    std::unique_ptr<Nelvo::CDbAuthorContainer> authors;

    EventLog log;
    RegularRecorder<Nelvo::CDbTagGroup> tagGroupRecorder{"R", log};
    RegularRecorder<Nelvo::CDbTag> tagRecorder{"R", log};
    RegularRecorder<Nelvo::CDbBank> bankRecorder{"R", log};
    RegularRecorder<Nelvo::CDbAuthor> authorRecorder{"R", log};
    SimpleRecorder simpleRecorder{"S", log};
    ErrorRecorder errorRecorder{"E", log};
};
