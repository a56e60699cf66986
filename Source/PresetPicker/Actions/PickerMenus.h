#pragma once

#include "IPickerActionsHost.h"
#include "PickerMenu.h"

#include <cstddef>
#include <optional>
#include <vector>

// The picker's context menus as data: which items each chooser's menu holds, with their texts,
// enablement and ticks, and the rows (with their IDs) the command will act on. The menus are
// built on the message thread from the containers, the presets list and the database.
class PickerMenus
{
public:
    struct FilterMenu
    {
        PickerMenu menu;
        MenuSelection selection;
    };

    // Menus of the four filter choosers. cell is the clicked row (-1 for the background);
    // selectedRows are the chooser's selected rows. A click on a row acts on that row alone, a
    // click elsewhere on the selection.
    static FilterMenu tagGroupsMenu(IPickerActionsHost& host, int cell,
                                    const std::vector<std::size_t>& selectedRows);
    static FilterMenu tagsMenu(IPickerActionsHost& host, int cell,
                               const std::vector<std::size_t>& selectedRows);
    static FilterMenu authorsMenu(IPickerActionsHost& host, int cell,
                                  const std::vector<std::size_t>& selectedRows);
    static FilterMenu banksMenu(IPickerActionsHost& host, int cell,
                                const std::vector<std::size_t>& selectedRows);

    // The presets menu for the selected rows plus the clicked one; context receives the selection
    // and the ID lists behind the tag and author items.
    static PickerMenu presetsMenu(IPickerActionsHost& host, int cell,
                                  const std::vector<std::size_t>& selectedRows, PresetsMenuContext& context);

    // The rules of the items that need one item, shared by the menus and their commands.
    static bool canEditTagGroup(const Nelvo::CDbTagGroup& group) { return group.ID > 0; }
    static bool canDeleteTagGroup(const Nelvo::CDbTagGroup& group)
    {
        return group.ID > 0 && group.TagsCount == 0;
    }
    static bool canEditTag(const Nelvo::CDbTag& tag) { return tag.ID > 0; }
    static bool canDeleteTag(const Nelvo::CDbTag& tag) { return tag.ID > 0 && tag.PresetsCount == 0; }
    static bool canEditAuthor(const Nelvo::CDbAuthor& author) { return author.ID >= 1; }
    static bool canDeleteAuthor(const Nelvo::CDbAuthor& author)
    {
        return author.ID >= 1 && author.BanksCount == 0 && author.PresetsCount == 0;
    }
    static bool canColorAuthor(const Nelvo::CDbAuthor& author) { return author.ID != 0; }
    static bool canEditBank(const Nelvo::CDbBank& bank) { return bank.ID >= 1; }
    static bool canColorBank(const Nelvo::CDbBank& bank) { return bank.ID != 0; }
    static bool isVirtualBank(long long bankId) { return bankId > 100000; }

    // Whether the presets database is open.
    static bool isDbOpen(IPickerActionsHost& host);
};
