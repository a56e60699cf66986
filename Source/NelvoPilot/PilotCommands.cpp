/*
 * Turns the bar's command table into what JUCE's command manager and the menus need. Table is a
 * function-local static built on first call. Find, GetAllCommands and GetCommandInfo read from it,
 * and GetCommandInfo combines a row with an SState snapshot through IsDisabled. The menu item
 * lists hold only ids. CreateMenu and CreateGeneralMenu add those ids as command items, so while a
 * menu is built the manager supplies text, shortcut and greying from GetCommandInfo.
 */
#include "PilotCommands.h"

namespace
{

// These category strings go into each command's info and group the commands the same way the menus
// do.
constexpr const char* bankCategory = "Bank";
constexpr const char* presetCategory = "Preset";
constexpr const char* generalCategory = "General";
constexpr const char* revealCategory = "Reveal";

using D = PilotCommands::DisabledWhen;

} // namespace

// Built once, so the pointers that Find returns stay valid for the life of the program. Row order
// is the order GetAllCommands reports.
const std::vector<PilotCommands::SCommand>& PilotCommands::Table()
{
    static const std::vector<SCommand> table{
        {BankImport, "Import banks...", "BankImport_Desc", bankCategory, "ctrl + i", D::Never},
        {BankLoad, "Load bank...", "BankLoad_Desc", bankCategory, "ctrl + o", D::Never},
        {BankSaveAs, "Save bank as...", "BankSaveAs_Desc", bankCategory, "ctrl + shift + s", D::NoBank},
        {PresetImport, "Import presets...", "PresetImport_Desc", presetCategory, "shift + i", D::Never},
        {PresetImportInternal, "Import internal preset...", "PresetImportInternal_Desc", presetCategory, "i",
         D::Never},
        {PresetImportInternalQuick, "Import internal preset", "PresetImportInternalQuick_Desc",
         presetCategory, "alt + i", D::Never},
        {PresetLoad, "Load preset...", "PresetLoad_Desc", presetCategory, "ctrl + r", D::Never},
        {PresetSaveAs, "Save preset as...", "PresetSaveAs_Desc", presetCategory, "s", D::Never},
        {PresetRename, "Rename preset...", "PresetRename_Desc", presetCategory, "", D::Never},
        {PresetNext, "Next preset", "PresetNext_Desc", presetCategory, "N", D::PresetNextOff},
        {PresetPrev, "Previous preset", "PresetPrev_Desc", presetCategory, "p", D::PresetPrevOff},
        {GeneralUserDisplayName, "Your display name...", "GeneralUserDisplayName_Desc", generalCategory, "",
         D::Never},
        {GeneralOptions, "Options...", "GeneralOptions_Desc", generalCategory, "", D::Never},
        {GeneralWrappedVSTInfo, "Details to '", "GeneralWrappedVSTInfo_Desc", generalCategory, "", D::Never},
        {GeneralLegal, "Legal...", "GeneralLegal_Desc", generalCategory, "", D::Never},
        {GeneralAbout, "About...", "GeneralAbout_Desc", generalCategory, "", D::Never},
        {RevealPresets, "Presets file", "RevealPresets_Desc", revealCategory, "", D::Never},
        {RevealGUIXML, "GUI file", "RevealGUIXML_Desc", revealCategory, "", D::Never},
        {RevealWrappedVST, "Wrapped VST", "RevealWrappedVST_Desc", revealCategory, "", D::Never},
        {RevealDirectoryLRUBank, "LRU banks folder", "RevealDirectoryLRUBank_Desc", revealCategory, "",
         D::Never},
        {RevealDirectoryLRUPreset, "LRU presets folder", "RevealDirectoryLRUPreset_Desc", revealCategory, "",
         D::Never},
        {RevealLocalSettings, "Local settings file", "RevealLocallSettings_Desc", revealCategory, "",
         D::Never},
        {RevealGlobalSettings, "Global settings file", "RevealGlobalSettings_Desc", revealCategory, "",
         D::Never},
        {RevealLog, "Log file", "RevealLog_Desc", revealCategory, "", D::Never},
    };
    return table;
}

// Linear search of the table. An id that is not there, such as the 0 used for separators, gives
// nullptr.
const PilotCommands::SCommand* PilotCommands::Find(int id)
{
    for (const SCommand& command : Table())
        if (command.id == id)
            return &command;
    return nullptr;
}

void PilotCommands::GetAllCommands(juce::Array<juce::CommandID>& commands)
{
    // The id list is built once from the table. Each call appends it to whatever commands already
    // holds.
    static const juce::Array<juce::CommandID> ids = []
    {
        juce::Array<juce::CommandID> all;
        for (const SCommand& command : Table())
            all.add(command.id);
        return all;
    }();
    commands.addArray(ids);
}

bool PilotCommands::IsDisabled(const SCommand& command, const SState& state)
{
    // A running job overrides the table's rule for these eight ids only. Rename, next, previous
    // and the other commands fall through to their own rules.
    if (state.jobRunning)
        switch (command.id)
        {
            case BankImport:
            case BankLoad:
            case BankSaveAs:
            case PresetImport:
            case PresetImportInternal:
            case PresetImportInternalQuick:
            case PresetLoad:
            case PresetSaveAs: return true;
            default: break;
        }
    switch (command.disabledWhen)
    {
        // Example: with something wrapped, programCount 1 disables BankSaveAs and 2 enables it.
        // With nothing wrapped it is disabled whatever the count.
        case DisabledWhen::NoBank: return !state.wrapped || state.programCount <= 1;
        case DisabledWhen::PresetNextOff: return !state.presetNextEnabled;
        case DisabledWhen::PresetPrevOff: return !state.presetPrevEnabled;
        case DisabledWhen::Never: break;
    }
    return false;
}

bool PilotCommands::GetCommandInfo(int id, const SState& state, juce::ApplicationCommandInfo& info)
{
    const SCommand* command = Find(id);
    if (command == nullptr)
        return false;
    // A copy, so that appending the wrapped name leaves the table text untouched.
    juce::String name = command->shortName;
    // Example: wrappedName "Synth" gives the menu text "Details to 'Synth'...".
    if (id == GeneralWrappedVSTInfo)
        name << state.wrappedName << "'...";
    info.setInfo(name, command->description, command->category, 0);
    // Active is the inverse of IsDisabled for the state passed in, so the greying reflects that
    // state at the time of the query.
    info.setActive(!IsDisabled(*command, state));
    // An empty key string adds no keypress. Otherwise the JUCE description is parsed, for example
    // "ctrl + shift + s" gives key s with the ctrl and shift modifiers.
    if (*command->defaultKey != '\0')
        info.addDefaultKeypress(juce::KeyPress::createFromDescription(command->defaultKey).getKeyCode(),
                                juce::KeyPress::createFromDescription(command->defaultKey).getModifiers());
    return true;
}

const std::vector<int>& PilotCommands::BankMenuItems()
{
    // Each 0 becomes a separator in CreateMenu.
    static const std::vector<int> items{BankImport, 0, BankLoad, 0, BankSaveAs};
    return items;
}

const std::vector<int>& PilotCommands::PresetMenuItems()
{
    static const std::vector<int> items{PresetImport,
                                        PresetImportInternal,
                                        PresetImportInternalQuick,
                                        0,
                                        PresetLoad,
                                        0,
                                        PresetSaveAs,
                                        0,
                                        PresetRename,
                                        0,
                                        PresetNext,
                                        PresetPrev};
    return items;
}

const std::vector<int>& PilotCommands::RevealMenuItems()
{
    // The global settings file has no place assigned, so the menu does not offer it.
    static const std::vector<int> items{
        RevealPresets,       RevealGUIXML, RevealWrappedVST, RevealDirectoryLRUBank, RevealDirectoryLRUPreset,
        RevealLocalSettings, RevealLog};
    return items;
}

juce::PopupMenu PilotCommands::CreateMenu(juce::ApplicationCommandManager& manager,
                                          const std::vector<int>& items)
{
    juce::PopupMenu menu;
    for (const int id : items)
    {
        // No table id is 0, so 0 can serve as the separator mark.
        if (id == 0)
            menu.addSeparator();
        else
            menu.addCommandItem(&manager, id);
    }
    return menu;
}

juce::PopupMenu PilotCommands::CreateGeneralMenu(juce::ApplicationCommandManager& manager,
                                                 bool bankMenuButtonVisible, bool presetMenuButtonVisible)
{
    juce::PopupMenu menu;
    // The bank and preset submenus appear only while their own buttons are hidden, so those
    // commands stay reachable from this menu.
    if (!bankMenuButtonVisible)
    {
        menu.addSubMenu("Bank", CreateMenu(manager, BankMenuItems()), true);
        menu.addSeparator();
    }
    if (!presetMenuButtonVisible)
    {
        menu.addSubMenu("Preset", CreateMenu(manager, PresetMenuItems()), true);
        menu.addSeparator();
    }
    menu.addSubMenu("Reveal in file explorer", CreateMenu(manager, RevealMenuItems()), true);
    menu.addSeparator();
    menu.addCommandItem(&manager, GeneralUserDisplayName);
    menu.addSeparator();
    // Options, details, legal and about follow each other with no separators between them.
    for (const int id : {GeneralOptions, GeneralWrappedVSTInfo, GeneralLegal, GeneralAbout})
        menu.addCommandItem(&manager, id);
    return menu;
}
