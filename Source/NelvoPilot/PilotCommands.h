#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The control bar's commands: what the bar's menus and keys offer, as data. The bar's command
// target answers from this table and runs each command.
class PilotCommands
{
public:
    enum Id : int
    {
        BankImport = 1,
        BankLoad = 3,
        BankSaveAs = 4,
        PresetImport = 101,
        PresetImportInternal = 102,
        PresetImportInternalQuick = 103,
        PresetLoad = 104,
        PresetSaveAs = 105,
        PresetRename = 106,
        PresetNext = 111,
        PresetPrev = 112,
        GeneralUserDisplayName = 221,
        GeneralOptions = 201,
        GeneralWrappedVSTInfo = 202,
        GeneralLegal = 203,
        GeneralAbout = 204,
        RevealPresets = 301,
        RevealGUIXML = 302,
        RevealWrappedVST = 303,
        RevealDirectoryLRUBank = 304,
        RevealDirectoryLRUPreset = 305,
        RevealLocalSettings = 306,
        RevealGlobalSettings = 307,
        RevealLog = 308
    };

    // When a command is greyed in menus and not run by its key.
    enum class DisabledWhen
    {
        Never,
        NoBank,        // nothing is wrapped, or the wrapped plug-in has at most one program
        PresetNextOff, // the bar's PRESET_NEXT button is not enabled
        PresetPrevOff  // the bar's PRESET_PREV button is not enabled
    };

    struct SCommand
    {
        int id;
        const char* shortName; // the menu text (command 202 adds the wrapped plug-in's name)
        const char* description;
        const char* category;
        const char* defaultKey; // JUCE key description, empty for none
        DisabledWhen disabledWhen;
    };

    // What the enabled states depend on.
    struct SState
    {
        juce::String wrappedName;
        bool wrapped = false;
        int programCount = 0;
        bool presetNextEnabled = false;
        bool presetPrevEnabled = false;
        bool jobRunning = false; // a load or import job runs
    };

    // Every command, in the order in which the bar lists them.
    static const std::vector<SCommand>& Table();
    // The command of id, or nullptr.
    static const SCommand* Find(int id);

    // Appends the ids of the table in its order.
    static void GetAllCommands(juce::Array<juce::CommandID>& commands);
    // Fills short name, description, category, the disabled flag and the default key of id; an
    // id outside the table leaves info untouched and gives false.
    static bool GetCommandInfo(int id, const SState& state, juce::ApplicationCommandInfo& info);
    // Besides the table's rule, while a job runs every command that loads, imports or saves files
    // is disabled: one job at a time, and the wrapped plug-in may hold a bank the job lent it.
    static bool IsDisabled(const SCommand& command, const SState& state);

    // The items of the menus in order; 0 stands for a separator.
    static const std::vector<int>& BankMenuItems();
    static const std::vector<int>& PresetMenuItems();
    static const std::vector<int>& RevealMenuItems();

    // A menu of command items of manager (text, shortcut and greying from the manager).
    static juce::PopupMenu CreateMenu(juce::ApplicationCommandManager& manager,
                                      const std::vector<int>& items);
    // The general menu: the bank and preset menus as submenus while their own buttons are hidden,
    // the reveal menu, then the display name, options, details, legal and about commands.
    static juce::PopupMenu CreateGeneralMenu(juce::ApplicationCommandManager& manager,
                                             bool bankMenuButtonVisible, bool presetMenuButtonVisible);
};
