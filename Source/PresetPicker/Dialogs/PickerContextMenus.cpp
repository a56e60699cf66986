/*
 * Turns the picker's menu models into JUCE popup menus and routes a right click to the menu
 * builder and result handler of its table. popup builds the menu with PickerMenus, passes it to
 * the replaceable show hook, and binds the answer to the matching PickerMenuCommands handler. The
 * binding holds only a weak reference to this object, so an answer that arrives after it is
 * destroyed is dropped.
 */
#include "PickerContextMenus.h"

#include "CPresetFilter.h"

#include <memory>

juce::PopupMenu PickerContextMenus::toPopupMenu(const PickerMenu& menu)
{
    juce::PopupMenu popup;
    // Items are added in model order.
    for (const auto& item : menu.items)
    {
        switch (item.type)
        {
            case PickerMenuItem::Type::Item:
                popup.addItem(item.id, juce::String::fromUTF8(item.text.c_str()), item.enabled, item.ticked);
                break;
            case PickerMenuItem::Type::Separator: popup.addSeparator(); break;
            case PickerMenuItem::Type::Header:
                popup.addSectionHeader(juce::String::fromUTF8(item.text.c_str()));
                break;
            case PickerMenuItem::Type::SubMenu:
            {
                // The sub-items are wrapped in a temporary model so the same conversion recurses
                // to any depth.
                PickerMenu inner;
                inner.items = item.subItems;
                popup.addSubMenu(juce::String::fromUTF8(item.text.c_str()), toPopupMenu(inner), item.enabled);
                break;
            }
        }
    }
    return popup;
}

void PickerContextMenus::showAtMouse(const PickerMenu& menu, std::function<void(int)> onResult)
{
    // Returns at once. JUCE calls back later with the chosen item's id, or 0 when the menu is
    // dismissed.
    toPopupMenu(menu).showMenuAsync(juce::PopupMenu::Options().withStandardItemHeight(20),
                                    juce::ModalCallbackFunction::create(std::move(onResult)));
}

bool PickerContextMenus::popup(PickerTable table, int cell, const std::vector<std::size_t>& selectedRows)
{
    // Any non-zero filter mode means no menu at all.
    if (host.bar().GetPresetFilter().mode != 0)
        return false;

    juce::WeakReference<PickerContextMenus> self(this);
    if (table == PickerTable::Presets)
    {
        // The builder fills the context now and the handler reads it later; the shared pointer
        // keeps it alive until the menu answers.
        auto context = std::make_shared<PresetsMenuContext>();
        const auto menu = PickerMenus::presetsMenu(host, cell, selectedRows, *context);
        show(menu,
             [self, context](int result)
             {
                 if (auto* menus = self.get())
                     menus->commands.handlePresetsMenuResult(result, *context);
             });
        return true;
    }

    PickerMenus::FilterMenu menu;
    // A member pointer picked per table lets one callback serve all four filter menus.
    void (PickerMenuCommands::*handler)(int, const MenuSelection&) = nullptr;
    switch (table)
    {
        case PickerTable::TagGroups:
            menu = PickerMenus::tagGroupsMenu(host, cell, selectedRows);
            handler = &PickerMenuCommands::handleTagGroupsMenuResult;
            break;
        case PickerTable::Tags:
            menu = PickerMenus::tagsMenu(host, cell, selectedRows);
            handler = &PickerMenuCommands::handleTagsMenuResult;
            break;
        case PickerTable::Authors:
            menu = PickerMenus::authorsMenu(host, cell, selectedRows);
            handler = &PickerMenuCommands::handleAuthorsMenuResult;
            break;
        case PickerTable::Banks:
            menu = PickerMenus::banksMenu(host, cell, selectedRows);
            handler = &PickerMenuCommands::handleBanksMenuResult;
            break;
        default: return false;
    }
    // Only the filter menus disable the choosers; nothing here enables them again.
    host.setChoosersEnabled(false);
    show(menu.menu,
         [self, handler, selection = menu.selection](int result)
         {
             if (auto* menus = self.get())
                 (menus->commands.*handler)(result, selection);
         });
    return true;
}
