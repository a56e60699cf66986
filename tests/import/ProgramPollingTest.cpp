// Waiting for the wrapped plug-in to switch programs during a bank import, with a plug-in that
// switches late or never (no VST 2 plug-in, so its programs cannot be read: the import ends after
// the wait in any case, and is rolled back).
#include "ImportDb.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace program_polling_test
{
constexpr std::uint16_t instance = 31;

// A plug-in whose current program follows a request only after `lag` reads, or never.
class LaggingPlugin : public juce::AudioPluginInstance
{
public:
    // lagReads 0 switches at once in setCurrentProgram, a positive value switches on that read
    // after the request, and -1 never switches.
    LaggingPlugin(int programs, int lagReads) : numPrograms(programs), lag(lagReads) {}

    void fillInPluginDescription(juce::PluginDescription& d) const override { d.name = "Lagging"; }
    const juce::String getName() const override { return "Lagging"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override
    {
        // Reads are counted only while a request is pending and lag is not -1; with lag 3 the
        // first two reads return the old program and the third returns the requested one.
        if (pending >= 0 && lag >= 0 && ++readsSinceRequest >= lag)
        {
            current = pending;
            pending = -1;
        }
        return current;
    }
    void setCurrentProgram(int index) override
    {
        ++requests;
        if (lag == 0)
            current = index;
        else
        {
            // A new request replaces any pending one and restarts the count.
            pending = index;
            readsSinceRequest = 0;
        }
    }
    const juce::String getProgramName(int index) override { return "P" + juce::String(index); }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    int numPrograms;
    int lag; // -1: never
    int current = 0;
    int pending = -1;
    int readsSinceRequest = 0;
    // Counts every setCurrentProgram call, including calls that are never applied.
    int requests = 0;
};

class ProgramPolling : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    ImportDb store{instance};
    LogCapture log{instance};
};

TEST_F(ProgramPolling, LateSwitchIsWaitedFor)
{
    LaggingPlugin plugin(2, 3);
    // Program 1 is current and the lag is three reads, so the switch to 0 shows only on the third
    // read and the wait is logged.
    plugin.current = 1;
    // Fails afterwards in any case: without a VST 2 plug-in the FileData cannot be read, and no
    // bank row remains.
    EXPECT_FALSE(NelvoPilot::ImportInternalBank(&store.context, &plugin, 0, false, -1, "Lagging", nullptr));
    EXPECT_TRUE(log.Has(SLogEntry::Verbose, "Waited 20 milliseconds until the current program was '0'."));
    EXPECT_TRUE(
        log.Has(SLogEntry::Error, "Failed to import preset, because it's FileData could not be retrieved."));
    EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Banks"), 0);
}

TEST_F(ProgramPolling, PluginThatNeverSwitchesEndsTheImportAfter50Requests)
{
    LaggingPlugin plugin(3, -1);
    plugin.current = 2;
    EXPECT_FALSE(NelvoPilot::ImportInternalBank(&store.context, &plugin, 0, false, -1, "Stuck", nullptr));
    EXPECT_EQ(plugin.requests, 50 + 1); // 50 for program 0, then the restore of program 2
    EXPECT_TRUE(log.Has(SLogEntry::Error,
                        "Import failed, because the VST refused to set the current program to '0'. "
                        "Instead it still was '2' after 5010 milliseconds."));
    EXPECT_EQ(store.Scalar("SELECT COUNT(*) FROM Banks"), 0);
    // The restore of program 2 stays pending, since this plug-in never switches.
    EXPECT_EQ(plugin.pending, 2);
}

TEST_F(ProgramPolling, FirstProgramCurrentIsSwitchedAwayFirstAndBackAfterwards)
{
    LaggingPlugin plugin(3, 0);
    EXPECT_FALSE(NelvoPilot::ImportInternalBank(&store.context, &plugin, 0, false, -1, "Quick", nullptr));
    // Program 1 first, then 0 for the import, then 0 again at the end.
    EXPECT_EQ(plugin.requests, 3);
    EXPECT_EQ(plugin.current, 0);
    // With no lag each switch is seen at the first read, so no wait is logged.
    for (const auto& text : log.TextsAt(SLogEntry::Verbose))
        EXPECT_EQ(text.find("Waited"), std::string::npos);
}

TEST_F(ProgramPolling, BankNamedLikeAPathIsTestedAsAFile)
{
    LaggingPlugin plugin(1, 0);
    // A name that looks like a path takes the bank file branch, which needs a unique ID that this
    // plug-in lacks.
    EXPECT_FALSE(
        NelvoPilot::ImportInternalBank(&store.context, &plugin, 0, false, -1, "/banks/x.fxb", nullptr));
    EXPECT_TRUE(log.Has(SLogEntry::Verbose, "Importing bank '/banks/x.fxb'..."));
    EXPECT_TRUE(log.Has(SLogEntry::InternalError,
                        "The function 'NelvoPilot::HandleLoadBankOrPresetIntoVSTError' was "
                        "called with no unique ID for the wrapped VST."));
    // Cleared so the next check sees only the second import's entries.
    log.entries.clear();
    EXPECT_FALSE(NelvoPilot::ImportInternalBank(&store.context, &plugin, 0, false, -1, "~Mine", nullptr));
    EXPECT_TRUE(log.Has(SLogEntry::Verbose, "Importing internal bank as '~Mine'..."));
}
} // namespace program_polling_test
