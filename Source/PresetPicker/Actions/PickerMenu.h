#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// A context menu as data: what the picker shows and what a test reads.
struct PickerMenuItem
{
    enum class Type
    {
        Item,
        Separator,
        Header,
        SubMenu
    };

    Type type = Type::Item;
    int id = 0;
    std::string text;
    bool enabled = true;
    bool ticked = false;
    std::vector<PickerMenuItem> subItems;
};

struct PickerMenu
{
    std::vector<PickerMenuItem> items;

    void addItem(int id, std::string text, bool enabled, bool ticked = false)
    {
        items.push_back({PickerMenuItem::Type::Item, id, std::move(text), enabled, ticked, {}});
    }
    void addSeparator() { items.push_back({PickerMenuItem::Type::Separator, 0, {}, true, false, {}}); }
    void addHeader(std::string text)
    {
        items.push_back({PickerMenuItem::Type::Header, 0, std::move(text), true, false, {}});
    }
    void addSubMenu(std::string text, PickerMenu subMenu)
    {
        items.push_back(
            {PickerMenuItem::Type::SubMenu, 0, std::move(text), true, false, std::move(subMenu.items)});
    }

    // The item of that ID, searched through the submenus; null when there is none.
    const PickerMenuItem* findItem(int id) const { return find(items, id); }
    // The submenu of that path of texts; null when there is none.
    const PickerMenuItem* findSubMenu(const std::vector<std::string>& path) const
    {
        const std::vector<PickerMenuItem>* level = &items;
        const PickerMenuItem* found = nullptr;
        for (const auto& text : path)
        {
            found = nullptr;
            for (const auto& item : *level)
                if (item.type == PickerMenuItem::Type::SubMenu && item.text == text)
                    found = &item;
            if (found == nullptr)
                return nullptr;
            level = &found->subItems;
        }
        return found;
    }

private:
    static const PickerMenuItem* find(const std::vector<PickerMenuItem>& list, int id)
    {
        for (const auto& item : list)
        {
            if (item.type == PickerMenuItem::Type::Item && item.id == id)
                return &item;
            if (const auto* inner = find(item.subItems, id))
                return inner;
        }
        return nullptr;
    }
};

// The rows a menu was built for, each with the ID its record had then: the command acts on the
// records of those IDs, wherever they are when it runs.
struct MenuSelection
{
    std::vector<std::pair<std::size_t, long long>> rows; // ascending rows

    bool empty() const noexcept { return rows.empty(); }
    std::size_t size() const noexcept { return rows.size(); }

    // The current row of each remembered ID in records (the remembered row when it still holds
    // that ID, else the first row that does); IDs no longer listed are left out.
    template <typename T>
    std::vector<std::size_t> currentRows(const std::vector<T>& records) const
    {
        std::vector<std::size_t> found;
        for (const auto& [row, id] : rows)
        {
            if (row < records.size() && records[row].ID == id)
            {
                found.push_back(row);
                continue;
            }
            for (std::size_t i = 0; i < records.size(); ++i)
            {
                if (records[i].ID == id)
                {
                    found.push_back(i);
                    break;
                }
            }
        }
        return found;
    }

    template <typename T>
    static MenuSelection of(const std::vector<std::size_t>& ascendingRows, const std::vector<T>& records)
    {
        MenuSelection selection;
        for (const auto row : ascendingRows)
            if (row < records.size())
                selection.rows.emplace_back(row, records[row].ID);
        return selection;
    }
};

// Item IDs of the presets menu. The tag and author items carry positions (from 1) in the
// menu's own lists of IDs, so any tag or author ID and any number of items fit.
struct PresetsMenuIds
{
    static constexpr int ratingFirst = 1; // rating r is ratingFirst + r, 0 to 5
    static constexpr int tagAlreadyAssigned = 10000;
    static constexpr int delete_ = 65000;
    static constexpr int autoTagType = 65010;
    static constexpr int addTagBase = 100000000;
    static constexpr int removeTagBase = 200000000;
    static constexpr int addAuthorBase = 300000000;
    static constexpr int removeAuthorBase = 400000000;
    static constexpr int listCapacity = 99999999;
};

// A presets menu with the lists behind its tag and author items.
struct PresetsMenuContext
{
    MenuSelection selection;
    std::vector<long long> tagIdsToAdd;
    std::vector<long long> tagIdsToRemove;
    std::vector<long long> authorIdsToAdd;
    std::vector<long long> authorIdsToRemove;
};
