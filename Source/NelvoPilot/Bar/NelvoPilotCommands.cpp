/*
 * Connects the bar to JUCE's ApplicationCommandManager. The list of commands and their
 * descriptions come from PilotCommands, which is handed a snapshot of the bar's state. perform
 * maps each command ID to a bar method. The bank, preset and reveal menus are built from
 * PilotCommands item lists for a given manager, and the general menu for the bar's own manager;
 * all of them open asynchronously at the mouse position.
 */
#include "NelvoPilot.h"

#include "FilesUsed.h"
#include "PilotCommands.h"
#include "PilotRevealCommands.h"

void NelvoPilot::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    PilotCommands::GetAllCommands(commands);
}

void NelvoPilot::getCommandInfo(juce::CommandID command, juce::ApplicationCommandInfo& result)
{
    // The snapshot is filled fresh on each call, so the info reflects the bar at the moment the
    // manager asks.
    PilotCommands::SState state;
    state.wrappedName = wrappedDescription != nullptr ? wrappedDescription->name : juce::String();
    state.wrapped = wrappedPlugin != nullptr;
    state.programCount = wrappedPlugin != nullptr ? wrappedPlugin->getNumPrograms() : 0;
    // A button counts as enabled only while the bar is enabled too.
    state.presetNextEnabled = presetNextButton.isEnabled();
    state.presetPrevEnabled = presetPrevButton.isEnabled();
    state.jobRunning = IsImportJobRunning();
    PilotCommands::GetCommandInfo(command, state, result);
}

bool NelvoPilot::perform(const InvocationInfo& info)
{
    using C = PilotCommands;
    const int id = info.commandID;
    switch (id)
    {
        // The bank and preset import requests differ from the load requests only in the third and
        // fourth flags of FileChooserRequest.
        case C::BankImport: ShowFileChooser(FileChooserRequest{true, true, true, false}, {}); return true;
        case C::BankLoad: ShowFileChooser(FileChooserRequest{true, true, false, true}, {}); return true;
        case C::BankSaveAs: SaveBankAs(); return true;
        case C::PresetImport: ShowFileChooser(FileChooserRequest{true, false, true, false}, {}); return true;
        case C::PresetImportInternal:
        case C::PresetImportInternalQuick:
            // Both internal imports take the wrapped plug-in's current program under its current
            // name; only the quick variant sets the last argument.
            StartImportJob({FileChooserRequest::currentProgramItem}, editor, false, 0,
                           wrappedPlugin != nullptr
                               ? wrappedPlugin->getProgramName(wrappedPlugin->getCurrentProgram())
                               : juce::String(),
                           id == C::PresetImportInternalQuick);
            return true;
        case C::PresetLoad: ShowFileChooser(FileChooserRequest{true, false, false, true}, {}); return true;
        case C::PresetSaveAs: SavePresetAs(); return true;
        case C::PresetRename: OpenRenameField(); return true;
        case C::PresetNext: SelectNextOrPreviousPreset(false); return true;
        case C::PresetPrev: SelectNextOrPreviousPreset(true); return true;
        case C::GeneralUserDisplayName: ShowDisplayNameDialog(); return true;
        case C::GeneralOptions:
        case C::GeneralWrappedVSTInfo:
        case C::GeneralLegal:
        // The dialog page is the command's distance from GeneralOptions, 0 to 3, so these four IDs
        // must stay consecutive and in this order.
        case C::GeneralAbout: ShowInfoOptionsEtcDialog(static_cast<std::uint8_t>(id - C::GeneralOptions)); return true;
        case C::RevealPresets:
        case C::RevealGUIXML:
        case C::RevealWrappedVST:
        case C::RevealDirectoryLRUBank:
        case C::RevealDirectoryLRUPreset:
        case C::RevealLocalSettings:
        case C::RevealGlobalSettings:
        case C::RevealLog:
            // Without filesUsed nothing is revealed, yet the command still counts as handled.
            if (filesUsed != nullptr)
                PilotRevealCommands::Perform(id, PilotRevealCommands::FromFilesUsed(*filesUsed), settings);
            return true;
        // Returning false tells the manager that the bar does not handle this ID.
        default: return false;
    }
}

juce::PopupMenu NelvoPilot::CreateBankMenu(juce::ApplicationCommandManager& manager)
{
    return PilotCommands::CreateMenu(manager, PilotCommands::BankMenuItems());
}

juce::PopupMenu NelvoPilot::CreatePresetMenu(juce::ApplicationCommandManager& manager)
{
    return PilotCommands::CreateMenu(manager, PilotCommands::PresetMenuItems());
}

juce::PopupMenu NelvoPilot::CreateRevealMenu(juce::ApplicationCommandManager& manager)
{
    return PilotCommands::CreateMenu(manager, PilotCommands::RevealMenuItems());
}

juce::PopupMenu NelvoPilot::CreateGeneralMenu()
{
    // The general menu is told whether the bank and preset menu buttons are visible.
    return PilotCommands::CreateGeneralMenu(commandManager, filterMenuButton.isVisible(),
                                            presetMenuButton.isVisible());
}

void NelvoPilot::ShowMenu(juce::PopupMenu menu, juce::Component& button)
{
    // The menu opens at the mouse, using a one-pixel target area, and showMenuAsync returns at
    // once.
    const auto mouse = juce::Desktop::getMousePosition();
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea({mouse.x, mouse.y, 1, 1})
                           .withStandardItemHeight(20)
                           .withTargetComponent(&button));
}

void NelvoPilot::ShowBankMenu()
{
    ShowMenu(CreateBankMenu(commandManager), filterMenuButton);
}

void NelvoPilot::ShowPresetMenu()
{
    ShowMenu(CreatePresetMenu(commandManager), presetMenuButton);
}

void NelvoPilot::ShowGeneralMenu()
{
    ShowMenu(CreateGeneralMenu(), generalMenuButton);
}
