// The information dialog's pages as tables (no window): the 22 rows of the Details page and the
// 11 lines of the About page, and the licences on the Legal page.
#include "AboutComponent.h"
#include "CBuildInfo.h"
#include "LegalComponent.h"
#include "WrappedVSTComponent.h"

#include <gtest/gtest.h>

namespace
{
using Model = Nelvo::WrappedVSTComponent::Model;

// Builds one description of a wrapped instrument (no inputs, two outputs) that every Details test
// starts from; the tests change single fields of a copy instead of building a new one.
SAboutInfo fixtureInfo()
{
    SAboutInfo info;
    info.wrappedDescription.name = "Synth";
    info.wrappedDescription.descriptiveName = "Synth Deluxe";
    info.wrappedDescription.manufacturerName = "Maker";
    info.wrappedDescription.isInstrument = true;
    info.wrappedDescription.version = "1.2.3";
    info.wrappedDescription.numInputChannels = 0;
    info.wrappedDescription.numOutputChannels = 2;
    info.wrappedInfo.category = 2;
    info.wrappedInfo.uniqueId = 0x4E667853; // 'NfxS'
    info.wrappedInfo.vstVersion = 2400;
    info.wrappedInfo.numPrograms = 8;
    info.wrappedInfo.numParameters = 4;
    info.wrappedInfo.programChunks = true;
    info.wrappedInfo.canReplacing = true;
    // Only these two capability flags are set, and the expected table below shows every other
    // capability row as "No".
    info.wrappedInfo.canDo[SWrappedVSTInfo::ReceiveVstEvents] = true;
    info.wrappedInfo.canDo[SWrappedVSTInfo::Bypass] = true;
    return info;
}

// Rows are compared as one vector of label and value pairs, so an added, dropped or reordered row
// fails here; the next test relies on row 3 being Type and row 6 being ID.
TEST(DetailsPage, TwentyTwoRowsInOrder)
{
    const auto rows = Model::Rows(fixtureInfo());
    const std::vector<std::pair<juce::String, juce::String>> expected = {
        {"Name", "Synth"},
        {"Descriptive name", "Synth Deluxe"},
        {"Manufacturer", "Maker"},
        {"Type", "Instrument"},
        {"Category", "Synth"},
        {"Version", "1.2.3"},
        {"ID", "1315338323 (NfxS)"},
        {"VST version", "2.4"},
        {"No of Progs", "8"},
        {"No of Params", "4"},
        {"Chunks?", "Yes"},
        {"Audio In", "0"},
        {"Audio Out", "2"},
        {"CanReplace?", "Yes"},
        {"CanReceiveVSTEvents?", "Yes"},
        {"CanReceiveVstMidiEvent?", "No"},
        {"CanReceiveVstTimeInfo?", "No"},
        {"CanSendVstEvents?", "No"},
        {"CanSendVstMidiEvent?", "No"},
        {"CanMidiProgramNames?", "No"},
        {"CanOffline?", "No"},
        {"CanBypass?", "Yes"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(DetailsPage, CategoryAndVstVersionTexts)
{
    // Values 12 and -1 are expected to read "Analysis", the same text as category 3.
    const std::pair<int, const char*> categories[] = {{0, "Unknown"}, {3, "Analysis"},   {6, "RoomFx"},
                                                      {11, "Generator"}, {12, "Analysis"}, {-1, "Analysis"}};
    for (const auto& [value, text] : categories)
        EXPECT_EQ(Model::CategoryText(value), text) << value;
    // Only 2000, 2300 and 2400 are expected in dotted form; 2500 and 0 come back as the bare
    // number.
    const std::pair<int, const char*> versions[] = {{2000, "2.0"}, {2300, "2.3"}, {2400, "2.4"}, {2500, "2500"}, {0, "0"}};
    for (const auto& [value, text] : versions)
        EXPECT_EQ(Model::VstVersionText(value), text) << value;

    auto effect = fixtureInfo();
    effect.wrappedDescription.isInstrument = false;
    // With -1 as the ID the row still starts with the signed decimal, so only that prefix is
    // checked and the character part is left open.
    effect.wrappedInfo.uniqueId = -1;
    const auto rows = Model::Rows(effect);
    EXPECT_EQ(rows[3].second, "Effect");
    EXPECT_EQ(rows[6].first, "ID");
    EXPECT_TRUE(rows[6].second.startsWith("-1 ("));
}

TEST(AboutPage, ElevenLinesWithTheFailureLineOnlyForAnotherVersion)
{
    CBuildInfo build;
    build.configuration = "Release";
    build.bitness = "64";
    build.releaseType = CBuildInfo::Release;
    build.versionTexts.rights = "(c) Vorlenk";
    SAboutInfo info = fixtureInfo();
    info.ownDescription.name = "Nelvotrix";
    info.ownDescription.version = "1.0.0";
    info.ownDescription.manufacturerName = "Vorlenk Audio";
    // The About lines read the build fields through this pointer, so build must outlive the calls
    // to Lines below.
    info.buildInfo = &build;

    for (const std::int64_t version : {11, 10})
    {
        SCOPED_TRACE(version);
        info.dbVersion = version;
        const auto lines = Nelvo::AboutComponent::Lines(info);
        ASSERT_EQ(lines.size(), 11u);
        EXPECT_EQ(lines[0], "Name:       Nelvotrix");
        EXPECT_EQ(lines[1], "Version:    1.0.0");
        EXPECT_EQ(lines[2], "By:         Vorlenk Audio");
        EXPECT_EQ(lines[3], "Copyright:  (c) Vorlenk");
        EXPECT_EQ(lines[4], "Type:       Release");
        EXPECT_EQ(lines[5], "Build:      Release / 64 bit");
        // The build time is not set by the test, so only its label is checked.
        EXPECT_TRUE(lines[6].startsWith("Build time: "));
        EXPECT_EQ(lines[7], "Db version: " + juce::String(version));
        EXPECT_EQ(lines[8], version == 11 ? "" : "Db failure: Failed to update to: 11!");
        EXPECT_EQ(lines[9], "");
        EXPECT_EQ(lines[10], "VST Plug-In Technology by Steinberg");
    }
    // 0 maps to "Intermediate", and a value outside the known types, such as 9, maps to the
    // warning text.
    EXPECT_EQ(Nelvo::AboutComponent::ReleaseTypeText(0), "Intermediate");
    EXPECT_EQ(Nelvo::AboutComponent::ReleaseTypeText(9), "Unsupported build type (!!!)");
    // The same ID as the fixture's gives the four characters shown in the Details row's
    // parentheses.
    EXPECT_EQ(Nelvo::AboutComponent::IdCharacters(0x4E667853), "NfxS");
}

TEST(LegalPage, CarriesTheTrademarkAndTheLicencesOfWhatIsLinked)
{
    // The text is checked by its fixed opening and by marker phrases; the JUCE heading is built
    // from SystemStats so it follows whichever library version is linked.
    const auto text = Nelvo::LegalComponent::Text();
    EXPECT_TRUE(text.startsWith("VST is a trademark of Steinberg Media Technologies GmbH\n\n\nSQLCipher License:\n\n\n"
                                "https://www.zetetic.net/sqlcipher/license/\n\nCopyright (c) 2008-2023, ZETETIC LLC"));
    EXPECT_TRUE(text.contains("THIS SOFTWARE IS PROVIDED BY ZETETIC LLC ''AS IS''"));
    EXPECT_TRUE(text.contains("JUCE License (" + juce::SystemStats::getJUCEVersion() + "):"));
    EXPECT_TRUE(text.contains("Raw Material Software Ltd"));
    EXPECT_TRUE(text.contains("OpenSSL License:"));
    EXPECT_TRUE(text.contains("Apache License 2.0"));
}
} // namespace
