// The bar's skin and styling in a real editor: skin images found beside the layout file, tool
// tips and handlers only with a wrapped plug-in, the program toggles only with two programs or
// more, and the styling re-applied after the automatic layout.
#include "CGuiLayout.h"
#include "EditorHarness.h"
#include "FixtureModel.h"
#include "GuiEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// A small PNG of one colour at path.
void writePng(const juce::File& path, juce::Colour colour)
{
    // The 8x8 image is cleared to one colour, so any pixel identifies the file it came from.
    juce::Image image(juce::Image::ARGB, 8, 8, true);
    image.clear(image.getBounds(), colour);
    // The skin files sit beside the layout file, whose folder may not exist yet.
    path.getParentDirectory().createDirectory();
    juce::FileOutputStream out(path);
    // ASSERT in a void helper only returns from the helper; the calling test then continues
    // without that image.
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(image, out);
}

juce::Colour imageColour(const juce::Image& image)
{
    // The centre pixel of the image is read; an image that failed to load gives a default Colour,
    // which none of the written colours equals.
    return image.isValid() ? image.getPixelAt(4, 4) : juce::Colour();
}

TEST(BarSkin, ImagesBesideTheLayoutFileGroupFirstThenPlain)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    const auto layout = h.LayoutFile();
    ASSERT_TRUE(layout.getFileName().endsWith("-GUI.xml"));
    // For example, "X-GUI.xml" loses ".xml" and gains "-", giving "X-GUI-", to which names such as
    // "Menu.png" are appended.
    const auto base = layout.getFullPathName().dropLastCharacters(4) + "-";
    EXPECT_EQ(NelvoPilot::SkinBasePath(layout.getFullPathName()), base);
    writePng(juce::File(base + "Filter_Menu.png"), juce::Colours::green);
    writePng(juce::File(base + "Menu.png"), juce::Colours::blue);
    writePng(juce::File(base + "Pilot.png"), juce::Colours::orange);
    writePng(juce::File(base + "Preset_Disp.png"), juce::Colours::purple);
    juce::File(base + "Filter_Next.png").replaceWithText("not a picture");

    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    // The filter menu takes its group image Filter_Menu.png, while both the preset and the general
    // menu fall back to the plain Menu.png.
    EXPECT_EQ(imageColour(bar.filterMenuButton.getNormalImage()), juce::Colours::green);
    EXPECT_EQ(imageColour(bar.presetMenuButton.getNormalImage()), juce::Colours::blue);
    EXPECT_EQ(imageColour(bar.generalMenuButton.getNormalImage()), juce::Colours::blue);
    EXPECT_EQ(imageColour(bar.getNormalImage()), juce::Colours::orange);
    EXPECT_EQ(imageColour(bar.presetDisplay.image), juce::Colours::purple);
    // No Filter_Disp or plain display image exists, and Filter_Next.png is not a picture, with no
    // plain fallback, so these images stay invalid.
    EXPECT_FALSE(bar.filterDisplay.image.isValid());
    EXPECT_FALSE(bar.filterNextButton.getNormalImage().isValid());
    EXPECT_FALSE(bar.presetNextButton.getNormalImage().isValid());
    // The controls are children of the bar named by their type.
    EXPECT_EQ(bar.findChildWithID("2"), &bar.filterMenuButton);
    EXPECT_EQ(bar.findChildWithID("13"), &bar.generalInfoButton);
}

TEST(BarSkin, TipsAndTogglesFollowTheWrappedPlugin)
{
    struct Case
    {
        const char* what;
        const char* plugin;
        bool tips, toggles;
    };
    const Case cases[] = {
        {"four programs", NELVO_EDITOR_FIXTURE_SCRIPT, true, true},
        {"no programs", NELVO_EDITOR_FIXTURE_NO_PROGRAMS, true, false},
        {"nothing wrapped", nullptr, false, false},
    };
    // A new harness is built for each case, so each editor loads only that case's plug-in.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EditorHarness h(c.plugin);
        auto* editor = h.Open();
        ASSERT_NE(editor, nullptr);
        auto& bar = editor->GetPilot();
        const juce::String toggling = " Click to toggle between internal bank mode and database mode";
        // Tool tips are empty when nothing is wrapped. The toggling sentence is added only with
        // two programs or more.
        EXPECT_EQ(bar.filterMenuButton.getTooltip(), c.tips ? "Click here to open a menu related to banks" : "");
        EXPECT_EQ(bar.presetInfoButton.getTooltip(),
                  c.tips ? "Displays the current program number." + (c.toggles ? toggling : juce::String()) : "");
        EXPECT_EQ(bar.filterInfoButton.isEnabled(), c.toggles);
        EXPECT_EQ(bar.presetInfoButton.onClick != nullptr, c.toggles);
        // The previous-program handler depends only on a wrapped plug-in being present, not on how
        // many programs it has.
        EXPECT_EQ(bar.presetPrevButton.onClick != nullptr, c.tips);
        // Styles apply either way.
        EXPECT_EQ(bar.filterMenuButton.getButtonText(), "Bank");
    }
}

TEST(BarSkin, AfterTheAutomaticLayoutOnlyBoundsAndColoursChange)
{
    EditorHarness h(NELVO_EDITOR_FIXTURE_SCRIPT);
    auto* editor = h.Open();
    ASSERT_NE(editor, nullptr);
    auto& bar = editor->GetPilot();
    // The checks below are meaningful only if the automatic layout has not yet been applied when
    // the values are captured.
    ASSERT_TRUE(editor->IsAutoLayoutPending());
    // Text, fonts and sides are captured before the automatic layout, so the test can show they
    // survive it.
    const auto text = bar.filterMenuButton.getButtonText();
    const auto font = bar.filterMenuButton.font;
    const auto labelFont = bar.presetDisplay.getFont();
    const auto sides = bar.presetMenuButton.allSides;
    // The wrapped editor paints; its colours and the automatic layout arrive.
    h.Command(nelvo::fixture::kEditorPaint);
    // Uses the harness's longer schedule for colour attempts, because the colours and layout
    // arrive only after the wrapped editor paints.
    ASSERT_TRUE(
        h.PumpUntil([&] { return h.AutomaticLayoutApplied(); }, EditorHarness::kColourAttemptsSchedule));
    EXPECT_EQ(bar.filterMenuButton.getButtonText(), text);
    EXPECT_EQ(bar.filterMenuButton.font, font);
    EXPECT_EQ(bar.presetDisplay.getFont(), labelFont);
    EXPECT_EQ(bar.presetMenuButton.allSides, sides);
    const auto& styles = bar.GetLayout().styles;
    // After the automatic layout, bounds come from the layout's styles for each control type.
    EXPECT_EQ(bar.filterMenuButton.getBounds(), styles.at(FILTER_MENU).bounds);
    EXPECT_EQ(bar.presetDisplay.getBounds(), styles.at(PRESET_DISP).bounds);
    EXPECT_EQ(bar.filterMenuButton.findColour(juce::TextButton::buttonColourId), juce::Colour(0xFFFF0000));
}
} // namespace
