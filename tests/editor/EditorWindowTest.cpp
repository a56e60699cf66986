// The editor in a window under the X display, around the fixture plug-in's X11 editor: the bar
// above the wrapped editor in the wrapped editor's colour, the retries while the wrapped editor
// has not painted, following its size, program changes on the bar, the layout file, and the
// editor without anything wrapped or without an editor of the wrapped plug-in's own.
#include "TestPictures.h"
#include "CGuiLayout.h"
#include "EditorHarness.h"
#include "FixtureModel.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
namespace fx = nelvo::fixture;

constexpr juce::uint32 kRed = 0xFFFF0000;

const CControlStyle& style(NelvoEditor& editor, ControlType type)
{
    return editor.GetPilot().GetLayout().styles.at(type);
}

TEST(EditorWindow, TheBarSitsAboveTheWrappedEditorInItsColourOnceItHasPaintedAndFollowsItsSize)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    ASSERT_NE(h.processor->wrappedPlugin, nullptr);
    ASSERT_FALSE(h.LayoutFile().existsAsFile());
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto* wrapped = editor->GetWrappedEditor();
    ASSERT_NE(wrapped, nullptr);

    // No layout file: the bar's room (compact layout, 38 high) is there from the start, as the
    // host asks for the size before the editor shows; the colours come once they are found.
    EXPECT_TRUE(editor->IsAutoLayoutPending());
    EXPECT_EQ(editor->getWidth(), 320);
    EXPECT_EQ(editor->getHeight(), 238);
    EXPECT_EQ(wrapped->getBounds(), juce::Rectangle<int>(0, 38, 320, 200));

    // The wrapped editor is blank (one grey) at the first attempt, at the appearance; it paints
    // when told to, and a later attempt finds its colours.
    EXPECT_GE(h.colourAttempts, 1);
    EXPECT_TRUE(editor->IsAutoLayoutPending());
    EXPECT_FALSE(h.LayoutFile().existsAsFile());
    ASSERT_TRUE(h.Command(fx::kEditorPaint));
    ASSERT_TRUE(
        h.PumpUntil([&] { return h.AutomaticLayoutApplied(); }, EditorHarness::kColourAttemptsSchedule));

    // Compact layout (38 high) above the wrapped editor, in the editor's most frequent colour.
    auto& bar = editor->GetPilot();
    EXPECT_EQ(editor->getWidth(), 320);
    EXPECT_EQ(editor->getHeight(), 238);
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 0, 320, 38));
    EXPECT_EQ(wrapped->getBounds(), juce::Rectangle<int>(0, 38, 320, 200));
    EXPECT_EQ(bar.findColour(juce::TextButton::buttonColourId).getARGB(), kRed);
    EXPECT_EQ(style(*editor, PRESET_DISP).backgroundColour.getARGB(), kRed);
    EXPECT_EQ(style(*editor, PRESET_DISP).textColour, juce::Colours::white);
    EXPECT_EQ(style(*editor, GENERAL_INFO).textColour.getARGB(), kRed);
    EXPECT_EQ(bar.presetDisplay.findColour(juce::Label::backgroundColourId).getARGB(), kRed);
    // The filter caption on its control, now that the control has its place.
    const int captionWidth = bar.filterInfoButton.getWidth();
    ASSERT_GT(captionWidth, 10);
    EXPECT_EQ(bar.filterInfoButton.getButtonText(), captionWidth < 50 ? "F:" : "Filter:");
    // What a person sees: the wrapped editor below the bar, its red half at the left.
    EXPECT_EQ(nelvo::test::AwaitScreenPixel(*editor, 10, 38 + 100, 0xFF0000u), 0xFF0000u);

    // The file is written now, with the wrapped editor's size.
    ASSERT_TRUE(h.LayoutFile().existsAsFile());
    const auto xml = juce::parseXML(h.LayoutFile());
    ASSERT_NE(xml, nullptr);
    const auto* dims = xml->getChildByName("EDITOR_DIMENSIONS");
    ASSERT_NE(dims, nullptr);
    EXPECT_EQ(dims->getIntAttribute("Width"), 320);
    EXPECT_EQ(dims->getIntAttribute("Height"), 200);

    // The wrapped plug-in asks for another size: the editor and the bar follow.
    ASSERT_TRUE(h.Command(fx::kEditorResize, 400, 260));
    EXPECT_TRUE(h.PumpUntil([&] { return h.window->getWidth() == 400; }));
    EXPECT_EQ(wrapped->getBounds(), juce::Rectangle<int>(0, 38, 400, 260));
    EXPECT_EQ(editor->getWidth(), 400);
    EXPECT_EQ(editor->getHeight(), 298);
    EXPECT_EQ(bar.getWidth(), 400);
    EXPECT_EQ(h.window->getWidth(), 400);
}

TEST(EditorWindow, AWideWrappedEditorGetsTheOneRowBar)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    // Wider than the bar's standard width, before the colours are found. Until then the editor
    // keeps its size, so only the wrapped editor's red left part shows: one colour, and after the
    // fourth attempt the bar keeps its default colours, laid out for the new width.
    ASSERT_TRUE(h.Command(fx::kEditorResize, 800, 600));
    ASSERT_TRUE(h.PumpUntil([&] { return editor->GetWrappedEditor()->getWidth() == 800; }));
    ASSERT_TRUE(h.Command(fx::kEditorPaint));
    ASSERT_TRUE(
        h.PumpUntil([&] { return h.AutomaticLayoutApplied(); }, EditorHarness::kColourAttemptsSchedule));
    EXPECT_EQ(h.colourAttempts, 4);
    EXPECT_EQ(editor->GetPilot().getHeight(), 20);
    EXPECT_EQ(editor->getWidth(), 800);
    EXPECT_EQ(editor->getHeight(), 620);
    EXPECT_EQ(editor->GetWrappedEditor()->getBounds(), juce::Rectangle<int>(0, 20, 800, 600));
    const auto xml = juce::parseXML(h.LayoutFile());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getChildByName("EDITOR_DIMENSIONS")->getIntAttribute("Width"), 800);
}

TEST(EditorWindow, AWrappedEditorThatNeverPaintsKeepsTheDefaultColoursAfterFourAttempts)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    // Three blank pictures leave the colours to find; the fourth gives up.
    ASSERT_TRUE(h.PumpUntil([&] { return h.colourAttempts >= 3; }, EditorHarness::kColourAttemptsSchedule));
    EXPECT_TRUE(editor->IsAutoLayoutPending());
    ASSERT_TRUE(
        h.PumpUntil([&] { return h.AutomaticLayoutApplied(); }, EditorHarness::kColourAttemptsSchedule));
    EXPECT_EQ(h.colourAttempts, 4);
    EXPECT_EQ(style(*editor, PRESET_DISP).backgroundColour, juce::Colour(0xFFFFFFFF));
    EXPECT_EQ(style(*editor, PRESET_DISP).textColour, juce::Colour(0xFF000000));
    EXPECT_EQ(editor->getHeight(), 238);
    EXPECT_TRUE(h.LayoutFile().existsAsFile());
}

TEST(EditorWindow, ProgramChangesOfTheWrappedPluginReachTheBar)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    bar.FillInternalPresets(true);

    struct Case
    {
        std::uint8_t mode;
        const char* shown;
        int program;
        const char* label;
    };
    const Case cases[] = {
        {0, "F 3:", 2, "F 3:"}, // already shown: only the name is refreshed
        {0, "F 3:", 1, "F 2:"},
        {1, "4:", 2, "3:"},
        {1, "", 3, ""}, // an empty label stays empty
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.shown) + " -> " + juce::String(c.program));
        h.processor->presetFilter->mode = c.mode;
        bar.presetInfoButton.setButtonText(c.shown);
        bar.presetDisplay.setText("something else", juce::dontSendNotification);
        ASSERT_TRUE(h.Command(fx::kEditorProgramChange, c.program));
        const auto name = juce::String("Program 00") + juce::String(c.program + 1);
        EXPECT_TRUE(h.PumpUntil([&] { return bar.presetDisplay.getText() == name; }));
        EXPECT_TRUE(nelvo::test::runPostedMessages());
        EXPECT_EQ(bar.presetInfoButton.getButtonText(), c.label);
    }
}

TEST(EditorWindow, AReadableLayoutFileIsRewrittenOnlyForAnotherVersionOrSize)
{
    struct Case
    {
        const char* version;
        int width;
        bool rewritten;
    };
    const Case cases[] = {{CGuiLayout::version, 320, false}, {"1.0.9", 320, true}, {CGuiLayout::version, 500, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.version) + " " + juce::String(c.width));
        EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
        CGuiLayout layout("Fixture", h.LayoutFile().getFullPathName());
        layout.editorWidth = c.width;
        layout.editorHeight = 200;
        layout.FitControlsToWidth(false, false);
        layout.styles.at(PILOT).bounds = {0, -20, c.width, 20};
        ASSERT_TRUE(layout.WriteFile(true));
        auto text = h.LayoutFile().loadFileAsString().replace(CGuiLayout::version, c.version);
        ASSERT_TRUE(h.LayoutFile().replaceWithText(text));
        const auto before = h.LayoutFile().loadFileAsString();

        auto* editor = h.Open();
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(editor->IsAutoLayoutPending());
        EXPECT_EQ(h.LayoutFile().loadFileAsString() != before, c.rewritten);
        // The bar of the file, 20 high, above the wrapped editor.
        EXPECT_EQ(editor->getHeight(), 220);
        EXPECT_EQ(editor->GetWrappedEditor()->getY(), 20);
    }
}

TEST(EditorWindow, WithoutAnythingWrappedTheEditorShowsTheStartUpErrorAndADisabledBar)
{
    EditorHarness h(nullptr);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetWrappedEditor(), nullptr);
    EXPECT_EQ(editor->getWidth(), 712);
    EXPECT_EQ(editor->getHeight(), 400);
    EXPECT_FALSE(editor->GetPilot().isEnabled());
    // White behind black text, centred.
    EXPECT_EQ(nelvo::test::AwaitScreenPixel(*editor, 5, 395, 0xFFFFFFu), 0xFFFFFFu);
}

TEST(EditorWindow, APluginWithoutAnEditorGetsTheGenericOneBelowTheBar)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_NO_EDITOR);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto* generic = dynamic_cast<juce::GenericAudioProcessorEditor*>(editor->GetWrappedEditor());
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_FALSE(editor->IsAutoLayoutPending());
    EXPECT_EQ(generic->getY(), editor->GetPilot().getHeight());
    EXPECT_EQ(editor->getHeight(), generic->getHeight() + editor->GetPilot().getHeight());
}

// The sliders of JUCE's generic editor, in parameter order.
std::vector<juce::Slider*> slidersOf(juce::Component& component)
{
    std::vector<juce::Slider*> sliders;
    if (auto* slider = dynamic_cast<juce::Slider*>(&component))
        sliders.push_back(slider);
    for (auto* child : component.getChildren())
        for (auto* slider : slidersOf(*child))
            sliders.push_back(slider);
    return sliders;
}

// What a host restores, from its own thread: renamed programs and a new gain in program 3, which
// becomes the current one. The bar's program list, number and name and the generic editor follow.
TEST(EditorWindow, AStateTheHostRestoresReachesTheBarAndTheGenericEditor)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_NO_EDITOR);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    auto* generic = editor->GetWrappedEditor();
    ASSERT_NE(generic, nullptr);
    h.processor->presetFilter->mode = 1;

    const auto& config = nelvo::fixture_paths::config::fixture_effect_chunk::kConfig;
    auto state = fx::defaultState(config);
    for (size_t p = 0; p < state.programs.size(); ++p)
        state.programs[p].name = "Restored " + std::to_string(p + 1);
    state.current = 2;
    state.programs[2].params[0] = 0.875f;
    const auto chunk = fx::bankChunk(config, state);

    std::thread host([&] { h.processor->setStateInformation(chunk.data(), (int)chunk.size()); });
    host.join();

    EXPECT_TRUE(
        nelvo::test::runMessagesUntil([&] { return bar.presetDisplay.getText() == "Restored 3"; }, 5000))
        << bar.presetDisplay.getText();
    EXPECT_EQ(bar.presetInfoButton.getButtonText(), "3:");
    ASSERT_EQ(bar.internalPresets.size(), state.programs.size());
    for (size_t p = 0; p < state.programs.size(); ++p)
        EXPECT_EQ(bar.internalPresets[p].Name, state.programs[p].name);

    const auto sliders = slidersOf(*generic);
    ASSERT_FALSE(sliders.empty());
    EXPECT_TRUE(nelvo::test::runMessagesUntil([&] { return sliders[0]->getValue() == 0.875; }, 5000))
        << sliders[0]->getValue();

    // The picture a person would look at: the restored program on the bar, the new gain below.
    juce::FileOutputStream out(juce::File(nelvo::test::picturePath("editor-after-state-restore.png")));
    if (out.openedOk() && out.truncate().wasOk())
        juce::PNGImageFormat().writeImageToStream(nelvo::test::Snapshot(*editor), out);
}

// A program step on the bar changes the values of a plug-in without an editor of its own: the
// generic editor shows the new ones, and the wrapped plug-in reports the change to its listeners
// (the processor's forwarding of such reports to the host: ShellHostDisplay).
// Counts the display updates that the wrapped plug-in reports to its listeners.
struct PluginReports : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.parameterInfoChanged)
            ++updates;
    }
    std::atomic<int> updates{0};
};

// The editor around a plug-in without an editor of its own: the bar, the generic editor's sliders
// and the display updates the wrapped plug-in reports.
struct GenericEditorWatch
{
    explicit GenericEditorWatch(const char* plugin) : h(plugin) {}
    ~GenericEditorWatch()
    {
        if (listening)
            h.processor->wrappedPlugin->removeListener(&pluginReports);
    }

    // False when the editor, the generic editor or its sliders are missing.
    bool Open()
    {
        editor = h.Open();
        if (editor == nullptr || editor->GetWrappedEditor() == nullptr)
            return false;
        sliders = slidersOf(*editor->GetWrappedEditor());
        h.processor->wrappedPlugin->addListener(&pluginReports);
        listening = true;
        return !sliders.empty();
    }

    // After a load: the generic editor comes to show the gain, and the wrapped plug-in reports new values.
    void ExpectShownAndAnnounced(double gain, int updatesBefore)
    {
        EXPECT_TRUE(nelvo::test::runMessagesUntil([&] { return sliders[0]->getValue() == gain; }, 5000))
            << sliders[0]->getValue();
        EXPECT_TRUE(nelvo::test::runMessagesUntil([&] { return pluginReports.updates > updatesBefore; }, 5000));
    }

    PluginReports pluginReports;
    EditorHarness h;
    NelvoEditor* editor = nullptr;
    std::vector<juce::Slider*> sliders;
    bool listening = false;
};

TEST(EditorWindow, AProgramStepReachesTheGenericEditorAndTheWrappedPluginsReports)
{
    GenericEditorWatch w(NELVO_EDITOR_FIXTURE_NO_EDITOR);
    ASSERT_TRUE(w.Open());

    for (const int program : {2, 1, 3})
    {
        SCOPED_TRACE(program);
        const int updatesBefore = w.pluginReports.updates;
        w.editor->GetPilot().SelectInternalProgram(program);
        w.ExpectShownAndAnnounced(fx::defaultParamValue(program, 0), updatesBefore);
    }
}

// Preset > "Load preset..." and Bank > "Load bank..." (the job item the bar runs for the chosen
// file), and a preset of the presets file: the plug-in takes the values, the generic editor shows
// them and the plug-in reports them.
TEST(EditorWindow, APresetOrBankLoadedFromAFileReachesTheGenericEditorAndTheWrappedPluginsReports)
{
    GenericEditorWatch w(nelvo::fixture_paths::fixture_128_params);
    ASSERT_TRUE(w.Open());
    auto& bar = w.editor->GetPilot();
    auto* gain = w.h.processor->wrappedPlugin->getParameters()[0];
    ASSERT_NE(gain, nullptr);

    struct Case
    {
        const char* file;
        bool bank;
        float value;
    };
    for (const Case& c : {Case{"Lead.fxp", false, 0.75f}, Case{"Strings.fxb", true, 0.25f}})
    {
        SCOPED_TRACE(c.file);
        // The file holds a gain of its own; then the plug-in goes back, unannounced, to the gain
        // the generic editor shows.
        const auto shown = (float)w.sliders[0]->getValue();
        ASSERT_NE(shown, c.value);
        const auto file = w.h.wrapped.folder.getChildFile(c.file).getFullPathName();
        gain->setValue(c.value);
        ASSERT_TRUE(bar.SaveBankOrPresetFile(file, c.bank));
        gain->setValue(shown);

        const int updatesBefore = w.pluginReports.updates;
        std::int32_t programs = 0;
        ASSERT_TRUE(c.bank ? bar.ImportOrLoadBankFile(-1, false, 0, true, file, &programs, nullptr)
                           : bar.ImportOrLoadPresetFile(-1, false, -1, true, file, nullptr));
        EXPECT_EQ(gain->getValue(), c.value);
        w.ExpectShownAndAnnounced(c.value, updatesBefore);
    }

    // A preset of the presets file, stored from the plug-in's values.
    ASSERT_NE(bar.GetDb().Handle, nullptr);
    const auto shown = (float)w.sliders[0]->getValue();
    gain->setValue(0.5f);
    ASSERT_TRUE(bar.ImportInternalPreset(0, false, -1, "Stored", nullptr));
    const auto presetId = bar.GetDb().GetLastInsertRowId();
    gain->setValue(shown);
    const int updatesBefore = w.pluginReports.updates;
    ASSERT_TRUE(bar.LoadPresetDataIntoVST(presetId, "Stored", nullptr));
    EXPECT_EQ(gain->getValue(), 0.5f);
    w.ExpectShownAndAnnounced(0.5, updatesBefore);
}
} // namespace
