// The messages the bar logs for the containers' changes and failures.
#include "CDbAuthor.h"
#include "CDbTagGroup.h"
#include "DbMessageLogger.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

TEST(DbMessages, OneEntryPerEventWithItsLevelAndText)
{
    constexpr std::uint16_t instance = 24;
    // The item and its before copy differ only in name, and the update and modify messages use the
    // item's name 'Mood', not 'Moods'.
    const Nelvo::CDbTagGroup group(101, "Mood");
    const Nelvo::CDbTagGroup before(101, "Moods");
    const Nelvo::CDbAuthor author(3, "Alice");
    DbError error;
    error.Code = 19;
    error.CodeText = "constraint failed";
    error.Message = "UNIQUE constraint failed";
    // The failure texts end with this string, so they follow whatever ToString makes of the code
    // and both texts.
    const std::string e = error.ToString();

    struct Case
    {
        std::function<void(DbMessageLogger&)> event;
        std::uint8_t level;
        std::string text;
    };
    // Texts are compared in full. Database failures read 'occured: ' and list failures 'occured :
    // ', and FillListFailed turns 'author' into 'authors'.
    const Case cases[] = {
        {[&](auto& l) { l.ItemInserted(group); }, SLogEntry::Info,
         "The tag group 'Mood' has been inserted into the database."},
        {[&](auto& l) { l.ItemDeleted(author); }, SLogEntry::Info,
         "The author 'Alice' has been deleted from the database."},
        {[&](auto& l) { l.ItemUpdated(group, before, 0); }, SLogEntry::Info,
         "The tag group 'Mood' has been updated in the database."},
        {[&](auto& l) { l.InsertFailed(author, error); }, SLogEntry::Error,
         "The author 'Alice' could not be inserted into the database. The following error occured: " + e},
        {[&](auto& l) { l.DeleteFailed(group, error); }, SLogEntry::Error,
         "The tag group 'Mood' could not be deleted from the database. The following error occured: " + e},
        {[&](auto& l) { l.UpdateFailed(group, before, 4, error); }, SLogEntry::Error,
         "The tag group 'Mood' could not be updated in the database. The following error occured: " + e},
        {[&](auto& l) { l.FillListFailed("author", error); }, SLogEntry::Error,
         "The list of authors could not be filled. The following error occured : " + e},
        {[&](auto& l) { l.AddToListFailed(author, error); }, SLogEntry::Error,
         "The author 'Alice' could not be added to the list. The following error occured : " + e},
        {[&](auto& l) { l.RemoveFromListFailed(group, error); }, SLogEntry::Error,
         "The tag group 'Mood' could not be removed from the list. The following error occured : " + e},
        {[&](auto& l) { l.ModifyInListFailed(group, before, 2, error); }, SLogEntry::Error,
         "The tag group 'Mood' could not be modified in the list. The following error occured : " + e},
    };
    // One logger serves every event, while each event gets a fresh LogCapture so that its entries
    // are counted alone.
    DbMessageLogger logger(instance);
    for (const auto& c : cases)
    {
        LogCapture log(instance);
        c.event(logger);
        ASSERT_EQ(log.entries.size(), 1u) << c.text;
        EXPECT_EQ(log.entries[0].level, c.level);
        EXPECT_EQ(log.entries[0].text.toStdString(), c.text);
        // Each entry carries the instance the logger was built with.
        EXPECT_EQ(log.entries[0].instance, instance);
    }

    // The success events of the list operations log nothing, while the database successes above
    // log at Info.
    LogCapture quiet(instance);
    logger.ListFilled("tag", {1});
    logger.ItemAddedToList(group, {});
    logger.ItemRemovedFromList(group, {});
    logger.ItemModifiedInList(group, before, 0);
    EXPECT_TRUE(quiet.entries.empty());
}
