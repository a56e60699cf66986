// JUCE's own VST hosting (compiled with the project's ABI header) loads, prepares, runs and
// deletes the Debian plug-ins of PLATFORM.md and every fixture variant without an error. Under
// the ASan/UBSan build this proves the eight-speaker VstSpeakerArrangement fix: without it JUCE
// overflows the heap the moment it hosts any of these plug-ins.
#include "MessagePump.h"
#include "TestPictures.h"
#include "FixturePaths.h"
#include "JuceHost.h"
#include "ScreenProbe.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>

using nelvo::test::JuceHost;
namespace fx = nelvo::fixture;
namespace paths = nelvo::fixture_paths;

namespace
{
// Holds one JuceHost for the whole test program; Google Test calls SetUp before the first test and
// TearDown after the last.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { host = std::make_unique<JuceHost>(); }
    void TearDown() override { host.reset(); }
    static std::unique_ptr<JuceHost> host;
};
std::unique_ptr<JuceHost> JuceEnvironment::host;
// Registration happens during static initialisation, and Google Test takes ownership of the
// environment object.
[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment());

// Valid only while a test is running: before SetUp or after TearDown the pointer is null.
JuceHost& host()
{
    return *JuceEnvironment::host;
}

struct RunResult
{
    // Channel totals as JUCE reports them after prepareToPlay.
    int inputs = 0, outputs = 0;
    // Stays false once any output sample of any block is NaN or infinite.
    bool finite = true;
    double sumSquares = 0.0;
    // The MIDI buffer as processBlock left it in the last block only; each block overwrites it.
    juce::MidiBuffer lastMidi;
};

// prepareToPlay, then `blocks` blocks of 512 frames with a 440 Hz sine on every channel (and a
// note-on in the first block when the plug-in accepts MIDI), then releaseResources.
RunResult runBlocks(juce::AudioPluginInstance& p, int blocks)
{
    RunResult r;
    // Channel totals are read after prepareToPlay, once the plug-in has been prepared.
    p.prepareToPlay(44100.0, 512);
    r.inputs = p.getTotalNumInputChannels();
    r.outputs = p.getTotalNumOutputChannels();
    // Processing is in place, so the buffer needs max(inputs, outputs) channels and at least one;
    // for example Kars with 0 in and 1 out gets 1.
    juce::AudioBuffer<float> buffer(std::max(1, std::max(r.inputs, r.outputs)), 512);
    for (int b = 0; b < blocks; ++b)
    {
        // Clearing each block keeps channels beyond the inputs silent and stops the previous
        // output from becoming the next input.
        buffer.clear();
        // The sample index runs on across blocks (b × 512 + i), so the sine has no phase jump at
        // block boundaries; its amplitude is 0.5.
        for (int ch = 0; ch < r.inputs; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample(ch, i,
                                 (float)(0.5
                                         * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0
                                                    * (b * 512 + i) / 44100.0)));
        juce::MidiBuffer midi;
        // Note 69 at velocity 100 on channel 1, at offset 0 of the first block only, so
        // instruments produce sound.
        if (b == 0 && p.acceptsMidi())
            midi.addEvent(juce::MidiMessage::noteOn(1, 69, (juce::uint8)100), 0);
        p.processBlock(buffer, midi);
        for (int ch = 0; ch < r.outputs; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                const float v = buffer.getSample(ch, i);
                r.finite = r.finite && std::isfinite(v);
                r.sumSquares += (double)v * v;
            }
        r.lastMidi = midi;
    }
    p.releaseResources();
    return r;
}

void report(const juce::String& what, juce::AudioPluginInstance& p, const RunResult& r)
{
    // Printed to standard output so the test log shows what was hosted.
    std::cout << what << ": \"" << p.getName() << "\", buses " << nelvo::test::describeBuses(p)
              << ", programs " << p.getNumPrograms() << ", parameters " << p.getParameters().size()
              << ", latency " << p.getLatencySamples() << ", output energy " << r.sumSquares << std::endl;
}

// ---- The Debian plug-ins -------------------------------------------------------------------
struct DebianPlugin
{
    const char* name;
    const char* path;
    // Expected channel totals; 0 inputs marks an instrument.
    int inputs;
    int outputs;
};

// Google Test uses this overload to print the parameter, so messages show the plug-in's name and
// not its bytes.
void PrintTo(const DebianPlugin& d, std::ostream* os)
{
    *os << d.name;
}

// System-installed paths; a plug-in that is absent is skipped instead of failing.
const DebianPlugin kDebian[] = {
    {"MVerb", "/usr/lib/vst/MVerb-vst.so", 2, 2},
    {"Kars", "/usr/lib/vst/Kars-vst.so", 0, 1},
    {"DragonflyRoomReverb", "/usr/lib/lxvst/DragonflyRoomReverb-vst.so", 2, 2},
    {"ZynAddSubFX", "/usr/lib/vst/ZynAddSubFX.so", 0, 2}, // one instance only: slow to start
};

class DebianPluginHosting : public ::testing::TestWithParam<DebianPlugin>
{
};

TEST_P(DebianPluginHosting, LoadsPreparesProcessesAndIsDeleted)
{
    const auto& d = GetParam();
    if (!juce::File(d.path).existsAsFile())
        GTEST_SKIP() << d.path << " is not installed";
    juce::String error;
    // Loading goes through the shared host; a null result comes with JUCE's error text.
    auto p = host().load(d.path, error);
    ASSERT_NE(p, nullptr) << d.path << ": " << error;
    EXPECT_NE(nelvo::test::getAEffect(*p), nullptr);
    // Eight blocks of 512 frames, about 93 ms of audio.
    const auto r = runBlocks(*p, 8);
    report(d.name, *p, r);
    EXPECT_TRUE(r.finite);
    EXPECT_EQ(r.outputs, d.outputs) << nelvo::test::describeBuses(*p);
    EXPECT_EQ(r.inputs, d.inputs) << nelvo::test::describeBuses(*p);
    EXPECT_GE(p->getNumPrograms(), 1);
    // The main buses JUCE derived from the plug-in's speaker arrangement.
    EXPECT_EQ(p->getBusesLayout().getMainOutputChannelSet(),
              juce::AudioChannelSet::canonicalChannelSet(d.outputs))
        << nelvo::test::describeBuses(*p);
    // Instruments have no main input bus, so the input set is only checked when inputs are
    // expected.
    if (d.inputs > 0)
        EXPECT_EQ(p->getBusesLayout().getMainInputChannelSet(),
                  juce::AudioChannelSet::canonicalChannelSet(d.inputs))
            << nelvo::test::describeBuses(*p);
    // Deleted here, inside the test, so that a fault during deletion is reported against this
    // plug-in.
    p.reset();
}

// Tests are named after the plug-in, so each name must stay a valid Google Test identifier.
INSTANTIATE_TEST_SUITE_P(Debian, DebianPluginHosting, ::testing::ValuesIn(kDebian),
                         [](const ::testing::TestParamInfo<DebianPlugin>& info)
                         { return std::string(info.param.name); });

// ---- The fixture variants ------------------------------------------------------------------
class FixtureHosting : public ::testing::TestWithParam<paths::Variant>
{
};

TEST_P(FixtureHosting, LoadsPreparesProcessesAndIsDeleted)
{
    const auto& v = GetParam();
    const fx::Config& c = v.config;
    juce::String error;
    auto p = host().load(v.path, error);
    ASSERT_NE(p, nullptr) << v.path << ": " << error;
    ASSERT_NE(nelvo::test::getAEffect(*p), nullptr);

    juce::PluginDescription desc;
    // JUCE's description, built from what the plug-in reports, is compared field by field with the
    // model's config.
    p->fillInPluginDescription(desc);
    EXPECT_EQ(desc.descriptiveName, juce::String::fromUTF8(fx::effectNameOf(c).c_str()));
    EXPECT_EQ(desc.manufacturerName, juce::String::fromUTF8(fx::vendorOf(c).c_str()));
    EXPECT_EQ(desc.uniqueId, c.uniqueId);
    EXPECT_EQ(desc.isInstrument, c.synth);

    EXPECT_EQ(p->getNumPrograms(), c.numPrograms);
    // Only the first eight names are compared, which keeps the 128-program variants quick.
    for (int i = 0; i < std::min(c.numPrograms, 8); ++i)
        EXPECT_EQ(p->getProgramName(i), juce::String::fromUTF8(fx::programName(c, i).c_str())) << i;
    // ASSERT because the loop below indexes getParameters() by the model's count.
    ASSERT_EQ(p->getParameters().size(), c.numParams);
    for (int j = 0; j < c.numParams; ++j)
    {
        EXPECT_EQ(p->getParameters()[j]->getName(64), juce::String(fx::paramName(j)));
        // Exact float comparison against program 0's default for each parameter.
        EXPECT_EQ(p->getParameters()[j]->getValue(), fx::defaultParamValue(0, j));
    }
    EXPECT_EQ(p->getLatencySamples(), c.latency);

    const auto r = runBlocks(*p, 4);
    report(v.name, *p, r);
    EXPECT_TRUE(r.finite);
    // The channel totals must equal the model's, while the main buses are expected to be stereo in
    // every case.
    EXPECT_EQ(r.inputs, c.numInputs()) << nelvo::test::describeBuses(*p);
    EXPECT_EQ(r.outputs, c.numOutputs()) << nelvo::test::describeBuses(*p);
    EXPECT_EQ(p->getBusesLayout().getMainOutputChannelSet(), juce::AudioChannelSet::stereo())
        << nelvo::test::describeBuses(*p);
    if (!c.synth)
        EXPECT_EQ(p->getBusesLayout().getMainInputChannelSet(), juce::AudioChannelSet::stereo());
    p.reset();
}

// An effect variant processes input * gain + (channel + 1) / 64, sample for sample, in single
// and (where offered) double precision, through replacing or accumulating processing alike.
TEST_P(FixtureHosting, EffectOutputMatchesTheModel)
{
    const auto& v = GetParam();
    const fx::Config& c = v.config;
    if (c.synth)
        GTEST_SKIP() << "synth";
    juce::String error;
    auto p = host().load(v.path, error);
    ASSERT_NE(p, nullptr) << error;
    const fx::State s = fx::defaultState(c);
    // The gain the model derives from the default state, which the expected samples are computed
    // from.
    const float gain = fx::gainOf(c, s);

    p->prepareToPlay(44100.0, 256);
    juce::AudioBuffer<float> in(2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            in.setSample(ch, i, (float)((i % 37) - 18) / 19.0f * (ch == 0 ? 1.0f : -0.5f));
    // A copy, because processBlock overwrites the buffer and in is still needed for the expected
    // values.
    juce::AudioBuffer<float> buffer(in);
    juce::MidiBuffer midi;
    p->processBlock(buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(buffer.getSample(ch, i), fx::effectSample(in.getSample(ch, i), gain, ch))
                << ch << " " << i;
    // Released before the precision changes, because setProcessingPrecision is followed by a fresh
    // prepareToPlay.
    p->releaseResources();

    EXPECT_EQ(p->supportsDoublePrecisionProcessing(), c.doubleReplacing);
    if (c.doubleReplacing)
    {
        p->setProcessingPrecision(juce::AudioProcessor::doublePrecision);
        p->prepareToPlay(44100.0, 256);
        juce::AudioBuffer<double> dbuf(2, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                dbuf.setSample(ch, i, (double)in.getSample(ch, i));
        p->processBlock(dbuf, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(dbuf.getSample(ch, i),
                          fx::effectSampleDouble((double)in.getSample(ch, i), (double)gain, ch));
        p->releaseResources();
    }
}

// Chunk variants give JUCE the bank and program chunks of the model, byte for byte.
TEST_P(FixtureHosting, ChunksMatchTheModel)
{
    const auto& v = GetParam();
    const fx::Config& c = v.config;
    if (!c.chunks)
        GTEST_SKIP() << "parameter state";
    juce::String error;
    auto p = host().load(v.path, error);
    ASSERT_NE(p, nullptr) << error;
    juce::MemoryBlock bank, program;
    // In JUCE the last argument selects a single program (true) or the whole bank (false).
    const bool gotBank = juce::VSTPluginFormat::getChunkData(p.get(), bank, false);
    const bool gotProgram = juce::VSTPluginFormat::getChunkData(p.get(), program, true);
    // An empty-chunk variant must fail the bank read and leave the block empty; the program read
    // is not checked and the test ends here.
    if (c.chunkEmpty)
    {
        EXPECT_FALSE(gotBank);
        EXPECT_EQ(bank.getSize(), 0u);
        return;
    }
    ASSERT_TRUE(gotBank);
    ASSERT_TRUE(gotProgram);
    const auto s = fx::defaultState(c);
    const auto expectedBank = fx::bankChunk(c, s);
    const auto expectedProgram = fx::programChunk(c, s);
    // Sizes are asserted first so that memcmp never reads past the shorter block.
    ASSERT_EQ(bank.getSize(), expectedBank.size());
    EXPECT_EQ(std::memcmp(bank.getData(), expectedBank.data(), expectedBank.size()), 0);
    ASSERT_EQ(program.getSize(), expectedProgram.size());
    EXPECT_EQ(std::memcmp(program.getData(), expectedProgram.data(), expectedProgram.size()), 0);
}

// The MIDI a synth or MIDI effect variant sends comes back out of JUCE's processBlock.
TEST_P(FixtureHosting, MidiOutReachesTheHost)
{
    const auto& v = GetParam();
    const fx::Config& c = v.config;
    if (!c.midiOut)
        GTEST_SKIP() << "sends no MIDI";
    juce::String error;
    auto p = host().load(v.path, error);
    ASSERT_NE(p, nullptr) << error;
    p->prepareToPlay(44100.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // Note 60 at velocity 90, at offset 10 of the first block.
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8)90), 10);
    p->processBlock(buffer, midi); // the plug-in's MIDI of this block arrives during it
    buffer.clear();
    juce::MidiBuffer second;
    p->processBlock(buffer, second); // ... and JUCE hands it out with the next block
    std::vector<juce::MidiMessage> got;
    // Messages are collected from both blocks' buffers, so the check holds whichever block they
    // arrive in.
    for (const auto m : midi)
        got.push_back(m.getMessage());
    for (const auto m : second)
        got.push_back(m.getMessage());
    bool sawEcho = false, sawMarker = false;
    for (const auto& m : got)
    {
        // The echo is note 72 at the same velocity 90, and the marker is controller 0x77; each
        // must appear at least once.
        sawEcho = sawEcho || (m.isNoteOn() && m.getNoteNumber() == 72 && m.getVelocity() == 90);
        sawMarker = sawMarker || (m.isController() && m.getControllerNumber() == 0x77);
    }
    EXPECT_TRUE(sawMarker);
    EXPECT_TRUE(sawEcho);
    p->releaseResources();
}

// Latency: initialDelay at load, and a change announced through audioMasterIOChanged.
TEST_P(FixtureHosting, LatencyChangeReachesJuce)
{
    const auto& v = GetParam();
    if (v.config.latency == 0)
        GTEST_SKIP() << "no latency";
    juce::String error;
    auto p = host().load(v.path, error);
    ASSERT_NE(p, nullptr) << error;
    EXPECT_EQ(p->getLatencySamples(), v.config.latency);
    // Vendor-specific opcode with 777 as its value argument; the next line expects JUCE to know
    // the new latency as soon as the call returns.
    juce::VSTPluginFormat::dispatcher(p.get(), effVendorSpecific, fx::kVendorSetLatency, 777, nullptr, 0.0f);
    EXPECT_EQ(p->getLatencySamples(), 777);
}

// The fixture's X11 editor inside JUCE's own VST editor window (what the shell's editor embeds):
// a person sees the left half red and the right half blue. Needs a display (xvfb-run).
TEST(FixtureEditorThroughJuce, ShowsRedAndBlue)
{
    // Skipped unless haveDisplay reports one.
    if (!nelvo::test::haveDisplay())
        GTEST_SKIP() << "no display";
    // The config supplies the editor size that the window must reach.
    const auto& c = paths::config::fixture_effect_params::kConfig;
    juce::String error;
    auto p = host().load(paths::fixture_effect_params, error);
    ASSERT_NE(p, nullptr) << error;
    ASSERT_TRUE(p->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor(p->createEditor());
    ASSERT_NE(editor, nullptr);
    editor->setTopLeftPosition(100, 100);
    // Style flags of 0, so the editor gets a plain desktop window at (100, 100).
    editor->addToDesktop(0);
    editor->setVisible(true);
    uint32_t left = 0, right = 0;
    juce::Rectangle<int> area;
    // Up to 150 rounds of 20 ms of message handling, about 3 s, until the window has the model's
    // size and both pixels show the model's colours.
    for (int attempt = 0; attempt < 150; ++attempt)
    {
        nelvo::test::runMessagesFor(20);
        area = editor->getScreenBounds();
        // Because of short-circuit evaluation, pixels are only read once the size matches, and the
        // right pixel only once the left one could be read.
        if (area.getWidth() == c.editorWidth && area.getHeight() == c.editorHeight
            && nelvo::test::readScreenPixel(area.getX() + 5, area.getCentreY(), left)
            && nelvo::test::readScreenPixel(area.getRight() - 5, area.getCentreY(), right)
            && left == fx::kEditorLeftColour && right == fx::kEditorRightColour)
            break;
    }
    // Saved whether or not the loop matched, so a failure leaves a picture of what was on screen.
    nelvo::test::saveScreenRect(area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                nelvo::test::picturePath("juce_editor_fixture_effect_params.ppm"));
    EXPECT_EQ(area.getWidth(), c.editorWidth);
    EXPECT_EQ(area.getHeight(), c.editorHeight);
    EXPECT_EQ(left, fx::kEditorLeftColour);
    EXPECT_EQ(right, fx::kEditorRightColour);
    EXPECT_EQ(nelvo::test::x11ErrorCount(), 0);
    // The editor is destroyed first, and its pending messages are handled before the plug-in
    // instance is deleted.
    editor.reset();
    nelvo::test::runMessagesFor(20);
    p.reset();
}

// One instantiation per entry of kAll, each named after its variant.
INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureHosting, ::testing::ValuesIn(paths::kAll),
                         [](const ::testing::TestParamInfo<paths::Variant>& info)
                         { return std::string(info.param.name); });

} // namespace
