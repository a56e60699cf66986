// The control bar's command table: ids, names, keys, categories and when each is disabled.

#include "PilotCommands.h"

#include <gtest/gtest.h>

namespace
{

TEST(PilotCommands, TableInOrderWithNamesKeysAndCategories)
{
    struct Case
    {
        int id;
        const char* name;
        const char* description;
        const char* category;
        int key; // 0: none
        int modifiers;
    };
    using M = juce::ModifierKeys;
    // Rows are in the order GetAllCommands yields, not sorted by id: 221 comes before 201. One
    // letter can serve several commands that differ only by modifiers. For example, 'I' alone is
    // 102, with Shift it is 101, with Alt 103 and with Ctrl 1.
    const Case cases[] = {
        {1, "Import banks...", "BankImport_Desc", "Bank", 'I', M::ctrlModifier},
        {3, "Load bank...", "BankLoad_Desc", "Bank", 'O', M::ctrlModifier},
        {4, "Save bank as...", "BankSaveAs_Desc", "Bank", 'S', M::ctrlModifier | M::shiftModifier},
        {101, "Import presets...", "PresetImport_Desc", "Preset", 'I', M::shiftModifier},
        {102, "Import internal preset...", "PresetImportInternal_Desc", "Preset", 'I', 0},
        {103, "Import internal preset", "PresetImportInternalQuick_Desc", "Preset", 'I', M::altModifier},
        {104, "Load preset...", "PresetLoad_Desc", "Preset", 'R', M::ctrlModifier},
        {105, "Save preset as...", "PresetSaveAs_Desc", "Preset", 'S', 0},
        {106, "Rename preset...", "PresetRename_Desc", "Preset", 0, 0},
        {111, "Next preset", "PresetNext_Desc", "Preset", 'N', 0},
        {112, "Previous preset", "PresetPrev_Desc", "Preset", 'P', 0},
        {221, "Your display name...", "GeneralUserDisplayName_Desc", "General", 0, 0},
        {201, "Options...", "GeneralOptions_Desc", "General", 0, 0},
        {202, "Details to 'Fixture Synth'...", "GeneralWrappedVSTInfo_Desc", "General", 0, 0},
        {203, "Legal...", "GeneralLegal_Desc", "General", 0, 0},
        {204, "About...", "GeneralAbout_Desc", "General", 0, 0},
        {301, "Presets file", "RevealPresets_Desc", "Reveal", 0, 0},
        {302, "GUI file", "RevealGUIXML_Desc", "Reveal", 0, 0},
        {303, "Wrapped VST", "RevealWrappedVST_Desc", "Reveal", 0, 0},
        {304, "LRU banks folder", "RevealDirectoryLRUBank_Desc", "Reveal", 0, 0},
        {305, "LRU presets folder", "RevealDirectoryLRUPreset_Desc", "Reveal", 0, 0},
        {306, "Local settings file", "RevealLocallSettings_Desc", "Reveal", 0, 0},
        {307, "Global settings file", "RevealGlobalSettings_Desc", "Reveal", 0, 0},
        {308, "Log file", "RevealLog_Desc", "Reveal", 0, 0},
    };
    // Seeding the array with -5 proves that GetAllCommands appends. If it cleared the array first,
    // the size check of cases plus one and the ids[0] check would both fail.
    juce::Array<juce::CommandID> ids{-5};
    PilotCommands::GetAllCommands(ids);
    ASSERT_EQ(ids.size(), static_cast<int>(std::size(cases)) + 1);
    EXPECT_EQ(ids[0], -5); // appended to what the array held

    // Wrapped, eight programs and both buttons on is a state where DisabledRules shows no command
    // disabled. Row 202's short name quotes the wrapped name set here.
    PilotCommands::SState state;
    state.wrappedName = "Fixture Synth";
    state.wrapped = true;
    state.programCount = 8;
    state.presetNextEnabled = state.presetPrevEnabled = true;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The index is offset by one to skip the seeded -5.
        EXPECT_EQ(ids[static_cast<int>(i) + 1], c.id);
        juce::ApplicationCommandInfo info(c.id);
        ASSERT_TRUE(PilotCommands::GetCommandInfo(c.id, state, info));
        EXPECT_EQ(info.commandID, c.id);
        EXPECT_EQ(info.shortName, c.name);
        EXPECT_EQ(info.description, c.description);
        EXPECT_EQ(info.categoryName, c.category);
        EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isDisabled, 0);
        EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isTicked, 0);
        if (c.key == 0)
            EXPECT_TRUE(info.defaultKeypresses.isEmpty());
        else
        {
            ASSERT_EQ(info.defaultKeypresses.size(), 1);
            // The expected key press carries no text character, so only the key code and modifiers
            // take part in the match.
            EXPECT_EQ(info.defaultKeypresses[0], juce::KeyPress(c.key, juce::ModifierKeys(c.modifiers), 0));
        }
    }

    // An id outside the table leaves the info untouched.
    juce::ApplicationCommandInfo unknown(999);
    unknown.shortName = "kept";
    // Id 2 lies between 1 and 3 but is not in the table. The info was built for 999, so the false
    // result and the kept shortName show that nothing is written for an unknown id.
    EXPECT_FALSE(PilotCommands::GetCommandInfo(2, state, unknown));
    EXPECT_EQ(unknown.shortName, "kept");
    // 0 is the separator value in the menu lists below, and no command answers to it.
    EXPECT_EQ(PilotCommands::Find(0), nullptr);
}

TEST(PilotCommands, DisabledRules)
{
    struct Case
    {
        const char* what;
        bool wrapped;
        int programs;
        bool nextOn;
        bool prevOn;
        bool saveBankDisabled;
        bool nextDisabled;
        bool prevDisabled;
    };
    // Save bank as needs a wrapped plugin with more than one program: one or zero programs
    // disables it even when wrapped. Next and previous stay on whatever the program count. They
    // turn off with their own button flag. The unwrapped row also turns both buttons off, so it
    // does not show whether being unwrapped alone disables them.
    const Case cases[] = {
        {"bank of eight, buttons on", true, 8, true, true, false, false, false},
        {"one program", true, 1, true, true, true, false, false},
        {"no programs", true, 0, true, true, true, false, false},
        {"nothing wrapped", false, 8, false, false, true, true, true},
        {"next button off", true, 8, false, true, false, true, false},
        {"previous button off", true, 8, true, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PilotCommands::SState state;
        state.wrapped = c.wrapped;
        state.programCount = c.programs;
        state.presetNextEnabled = c.nextOn;
        state.presetPrevEnabled = c.prevOn;
        // A fresh info for each query keeps flags set for an earlier id from carrying over. Every
        // id asked about here must be found.
        const auto disabled = [&](int id)
        {
            juce::ApplicationCommandInfo info(0);
            EXPECT_TRUE(PilotCommands::GetCommandInfo(id, state, info));
            return (info.flags & juce::ApplicationCommandInfo::isDisabled) != 0;
        };
        EXPECT_EQ(disabled(PilotCommands::BankSaveAs), c.saveBankDisabled);
        EXPECT_EQ(disabled(PilotCommands::PresetNext), c.nextDisabled);
        EXPECT_EQ(disabled(PilotCommands::PresetPrev), c.prevDisabled);
        // Each listed id stays enabled in every row, whatever the wrap, program count or button
        // state.
        for (const int id : {1, 3, 101, 102, 103, 104, 105, 106, 221, 201, 202, 203, 204, 301, 307, 308})
            EXPECT_FALSE(disabled(id)) << id;
    }
}

TEST(PilotCommands, MenuItems)
{
    // Each 0 marks a separator between groups of commands.
    EXPECT_EQ(PilotCommands::BankMenuItems(), (std::vector<int>{1, 0, 3, 0, 4}));
    EXPECT_EQ(PilotCommands::PresetMenuItems(),
              (std::vector<int>{101, 102, 103, 0, 104, 0, 105, 0, 106, 0, 111, 112}));
    // 307, the global settings file, is in the command table and stays enabled, yet this menu does
    // not offer it.
    EXPECT_EQ(PilotCommands::RevealMenuItems(), (std::vector<int>{301, 302, 303, 304, 305, 306, 308}));
}

} // namespace
