// The image controls' painter, drawn into images: borders in both modes, the image cut (not
// scaled) at its own pixel positions, the background it hides, and the disabled looks.
#include "CImageButtonEx.h"
#include "CImageLabelEx.h"
#include "GuiEnvironment.h"
#include "PaintControlEx.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using nelvo::test::Argb;
using nelvo::test::Snapshot;

namespace
{
// Colours as 0xAARRGGBB, compared exactly by the probes: each is fully opaque except clear, which
// is zero in all four channels.
constexpr std::uint32_t blue = 0xff0000ff;
constexpr std::uint32_t red = 0xffff0000;
constexpr std::uint32_t green = 0xff00ff00;
constexpr std::uint32_t yellow = 0xffffff00;
constexpr std::uint32_t magenta = 0xffff00ff;
constexpr std::uint32_t clear = 0x00000000;

// Makes a w x h ARGB image set to one colour; clear replaces the pixels rather than blending over
// them, so the colour's alpha is kept as it is.
juce::Image Filled(int w, int h, std::uint32_t argb)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), juce::Colour(argb));
    return image;
}

// Border widths in the order the cases list them; -1 in a side means that side takes `all`, as the
// inner areas below show: {3, -1, 0, -1, -1} gives top, bottom and right 3 and left 0.
struct Borders
{
    std::int8_t all, top, left, bottom, right;
};

// One expected pixel: its position in the snapshot and its exact ARGB value.
struct Probe
{
    int x, y;
    std::uint32_t argb;
};

// One row of the table: the name names the gtest instance, the borders and optional image go onto
// the button, and each probe is checked in the snapshot.
struct PaintCase
{
    const char* name;
    Borders borders;
    std::function<juce::Image()> image; // null: no image
    std::uint32_t borderColour;
    std::vector<Probe> probes;
};

// A 20 x 10 button with a blue background and no text.
juce::Image PaintButton(const PaintCase& c)
{
    CImageButtonEx button({}, {}); // no name: a JUCE button's text starts as its name
    button.setSize(20, 10);
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(blue));
    // The border is drawn in the button's ComboBox outline colour, so each case sets it here.
    button.setColour(juce::ComboBox::outlineColourId, juce::Colour(c.borderColour));
    button.allSides = c.borders.all;
    button.top = c.borders.top;
    button.left = c.borders.left;
    button.bottom = c.borders.bottom;
    button.right = c.borders.right;
    if (c.image)
    {
        const auto image = c.image();
        button.setImages(false, false, false, image, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    }
    // Pixels that nothing paints stay transparent in the snapshot, which the transparent-border
    // case expects.
    return Snapshot(button);
}

// Worked for 20 x 10: a uniform border of 2 paints columns 0-1 and 18-19 and rows 0-1 and 8-9,
// leaving blue at x 2-17, y 2-7. All 3 with left 0 paints rows 0-2 and 7-9 and columns 17-19, and
// column 0 stays blue in the middle rows. A top of 15 covers all ten rows. A border with zero
// alpha leaves its pixels clear, so the background fills only the inner area.
const std::vector<PaintCase> paintCases = {
    {"UniformOutlineOfTwo",
     {2, -1, -1, -1, -1},
     nullptr,
     red,
     {{0, 0, red}, {1, 1, red}, {19, 9, red}, {18, 5, red}, {2, 2, blue}, {17, 7, blue}}},
    {"BottomLineOnly",
     {0, -1, -1, 1, -1},
     nullptr,
     red,
     {{0, 9, red}, {19, 9, red}, {0, 8, blue}, {0, 0, blue}, {19, 0, blue}}},
    {"AllThreeButNoLeft",
     {3, -1, 0, -1, -1},
     nullptr,
     red,
     {{0, 1, red}, {0, 5, blue}, {16, 5, blue}, {17, 5, red}, {19, 5, red}, {5, 6, blue}, {5, 7, red}}},
    {"TopThickerThanHeight", {0, 15, -1, -1, -1}, nullptr, red, {{0, 0, red}, {10, 5, red}, {19, 9, red}}},
    {"TransparentBorderStillShrinks",
     {2, -1, -1, -1, -1},
     nullptr,
     0x00ff0000,
     {{0, 0, clear}, {1, 1, clear}, {2, 2, blue}, {17, 7, blue}, {18, 8, clear}}},
    {"ImageAsLargeHidesBackground",
     {0, -1, -1, -1, -1},
     []
     {
         auto image = Filled(20, 10, green);
         // The hole must stay clear: the background is not painted under the image, so the image's
         // own pixels, alpha included, are what show.
         image.setPixelAt(5, 5, juce::Colour(clear));
         return image;
     },
     red,
     {{0, 0, green}, {5, 5, clear}, {19, 9, green}}},
    {"SmallerImageShowsBackgroundAround",
     {0, -1, -1, -1, -1},
     [] { return Filled(10, 10, green); },
     red,
     {{5, 5, green}, {9, 9, green}, {10, 5, blue}, {19, 0, blue}}},
    {"LargerImageIsCutNotScaled",
     {0, -1, -1, -1, -1},
     []
     {
         auto image = Filled(40, 20, green);
         // The left 20 x 10 is green and the rest yellow; scaled to 20 x 10, pixel (19, 9) would
         // come from (38, 18) and be yellow, so green there shows the image is cut.
         image.clear({20, 0, 20, 20}, juce::Colour(yellow));
         return image;
     },
     red,
     {{0, 0, green}, {19, 9, green}, {10, 5, green}}},
    {"ImageKeepsItsPixelPositionsInsideBorders",
     {2, -1, -1, -1, -1},
     []
     {
         auto image = Filled(20, 10, green);
         image.setPixelAt(3, 3, juce::Colour(magenta));
         // With a border of 2, image pixel (3, 3) stays at (3, 3) rather than moving to (5, 5),
         // and image pixel (0, 0) lies under the red border, so (2, 2) shows the image's green.
         image.setPixelAt(0, 0, juce::Colour(magenta));
         return image;
     },
     red,
     {{3, 3, magenta}, {2, 2, green}, {0, 0, red}, {1, 1, red}}},
};

// gtest calls this to print a case in failure messages instead of the struct's raw bytes.
void PrintTo(const PaintCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaintControlExCases : public ::testing::TestWithParam<PaintCase>
{
};

TEST_P(PaintControlExCases, PixelsAtKnownPlaces)
{
    const auto& c = GetParam();
    const auto image = PaintButton(c);
    for (const auto& p : c.probes)
        EXPECT_EQ(p.argb, Argb(image, p.x, p.y)) << "at " << p.x << "," << p.y;
}

// Each instance is named after its case, so names must stay unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, PaintControlExCases, ::testing::ValuesIn(paintCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaintControlEx, InnerAreaOfEachBorderMode)
{
    struct Case
    {
        Borders b;
        juce::Rectangle<int> inner;
    };
    // Expected {x, y, width, height} for a 20 x 10 control. A uniform border clamps only the size:
    // 12 gives {12, 12, 0, 0}. Per-side borders clamp into the control: top 15 gives y 10 and
    // height 0, left 30 gives x 20 and width 0. GetControlExInnerArea takes bottom before left,
    // unlike Borders.
    const Case cases[] = {
        {{2, -1, -1, -1, -1}, {2, 2, 16, 6}},  {{0, -1, -1, 1, -1}, {0, 0, 20, 9}},
        {{3, -1, 0, -1, -1}, {0, 3, 17, 4}},   {{0, 15, -1, -1, -1}, {0, 10, 20, 0}},
        {{0, -1, -1, -1, -1}, {0, 0, 20, 10}}, {{12, -1, -1, -1, -1}, {12, 12, 0, 0}},
        {{0, -1, 30, -1, 4}, {20, 0, 0, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inner, GetControlExInnerArea(20, 10, c.b.all, c.b.top, c.b.bottom, c.b.left, c.b.right))
            << int(c.b.all) << " " << int(c.b.top) << " " << int(c.b.left) << " " << int(c.b.bottom) << " "
            << int(c.b.right);
}

TEST(PaintControlEx, DisabledWithoutTextGetsTheWhiteOverlayWithTextNone)
{
    CImageButtonEx button({}, {}); // no name: a JUCE button's text starts as its name
    button.setSize(60, 20);
    button.setColour(juce::TextButton::buttonColourId, juce::Colour(blue));
    button.setColour(juce::TextButton::textColourOffId, juce::Colour(0xff000000));
    button.setEnabled(false);

    // White at alpha 0x33 over blue: 0x33 in red and green (rounding aside).
    const auto overlaid = juce::Colour(Argb(Snapshot(button), 1, 1));
    EXPECT_NEAR(0x33, overlaid.getRed(), 1);
    EXPECT_NEAR(0x33, overlaid.getGreen(), 1);
    // Blue stays 0xff because white and the background both have 0xff in that channel.
    EXPECT_EQ(0xff, overlaid.getBlue());

    // Once the button has text, the same pixel is plain blue: the overlay is drawn only for a
    // disabled button without text.
    button.setButtonText("Menu");
    EXPECT_EQ(blue, Argb(Snapshot(button), 1, 1));
}

// The strongest text pixel's alpha, over a transparent background.
int StrongestAlpha(const juce::Image& image)
{
    // Scans every pixel; over a transparent background only the text leaves any alpha.
    int strongest = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            strongest = std::max(strongest, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
    return strongest;
}

TEST(PaintControlEx, DisabledTextLosesAlpha0x50)
{
    struct Case
    {
        juce::uint8 alpha;
        bool enabled;
        int expected;
    };
    // Disabling takes 0x50 off the text alpha and stops at zero: 0xff gives 0xaf, 0x60 gives 0x10,
    // 0x50 leaves no ink, and an enabled button keeps 0xff.
    const Case cases[] = {{0xff, true, 0xff}, {0xff, false, 0xaf}, {0x60, false, 0x10}, {0x50, false, 0}};
    for (const auto& c : cases)
    {
        CImageButtonEx button({}, {}); // no name: a JUCE button's text starts as its name
        button.setSize(80, 30);
        // A large bold font gives some fully covered pixels, so the strongest alpha equals the
        // text colour's alpha rather than an antialiased fraction of it.
        button.font = juce::Font(28.0f, juce::Font::bold);
        button.setButtonText("Menu");
        button.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour(juce::TextButton::textColourOffId, juce::Colours::black.withAlpha(c.alpha));
        button.setEnabled(c.enabled);
        EXPECT_EQ(c.expected, StrongestAlpha(Snapshot(button))) << int(c.alpha) << " " << c.enabled;
    }
}

TEST(PaintControlEx, TextStaysInsideTheGapsAndBorders)
{
    // Wide letters in a big font over a transparent control: no ink in the border or the gaps.
    CImageButtonEx button({}, {}); // no name: a JUCE button's text starts as its name
    button.setSize(80, 30);
    button.font = juce::Font(40.0f, juce::Font::bold);
    button.setButtonText("WWWWWW");
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::black);
    // A transparent border leaves no alpha, so any ink found below comes from the text.
    button.setColour(juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    button.allSides = 0;
    button.left = 6;
    // BorderSize takes top, left, bottom, right: 10 pixels inside the left border and 12 on the
    // right.
    button.gaps = juce::BorderSize<int>(0, 10, 0, 12);
    const auto image = Snapshot(button);
    int inkLeft = 80, inkRight = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
            {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    // Without any ink the bounds checks below would pass with nothing drawn.
    ASSERT_GE(inkRight, 0);
    // Left border 6 plus left gap 10: the text may start no further left than column 16.
    EXPECT_GE(inkLeft, 16);
    // With no right border, the right gap of 12 ends the text area at column 67.
    EXPECT_LE(inkRight, 80 - 12 - 1);
}

TEST(CImageLabelEx, PaintsItsImageAndBordersInLabelColours)
{
    // The label's arguments are name, text and tooltip, as ToolTipOnlyWhenGiven shows.
    CImageLabelEx label("l", {}, {});
    label.setSize(20, 10);
    label.setColour(juce::Label::backgroundColourId, juce::Colour(blue));
    label.setColour(juce::Label::outlineColourId, juce::Colour(red));
    // With all 0 and right 2, only columns 18 and 19 take the label's outline colour.
    label.allSides = 0;
    label.right = 2;
    // The 5 x 10 image covers columns 0-4 from the top-left; columns 5-17 show the label's
    // background.
    label.image = Filled(5, 10, green);
    const auto image = Snapshot(label);
    EXPECT_EQ(green, Argb(image, 0, 0));
    EXPECT_EQ(green, Argb(image, 4, 9));
    EXPECT_EQ(blue, Argb(image, 5, 5));
    EXPECT_EQ(blue, Argb(image, 17, 5));
    EXPECT_EQ(red, Argb(image, 18, 5));
    EXPECT_EQ(red, Argb(image, 19, 0));
}

TEST(CImageButtonEx, ToolTipOnlyWhenGiven)
{
    // The button's second argument is its tooltip, and the label's third.
    CImageButtonEx with("b", "Opens the menu");
    EXPECT_EQ("Opens the menu", with.getTooltip());
    CImageLabelEx label("l", "text", "The preset");
    EXPECT_EQ("The preset", label.getTooltip());
    EXPECT_EQ("text", label.getText());
}
} // namespace

// JUCE lays out every line of a text at each paint, also the lines beyond the control: only the
// first lines that the control's height shows are drawn, however many the text holds.
TEST(PaintControlEx, OnlyTheLinesTheHeightShowsAreDrawn)
{
    // Joins `first` and count - 1 copies of `others` with newlines: count 3 gives
    // "I\nWWWWWW\nWWWWWW".
    const auto lines = [](const juce::String& first, const juce::String& others, int count)
    {
        juce::StringArray all{first};
        for (int i = 1; i < count; ++i)
            all.add(others);
        return all.joinIntoString("\n");
    };
    struct Case
    {
        const char* what;
        int height;
        float font;
        int justification;
        juce::String text;
        int inkRight, inkBottom; // the most right and lowest ink, at most
    };
    // At 16 pixels high with a 14 font only one line fits, so in the first case ink must end by x
    // 8, the narrow "I"; a wide line in its place fails. The last case allows 64 lines of 12
    // pixels, ink no lower than 768, in a control 4000 high.
    const Case cases[] = {
        // Centred as a block of three lines, the second would stand where the first does now.
        {"a narrow first line of three, one shown", 16, 14.0f, 33, lines("I", "WWWWWW", 3), 8, 16},
        {"one line as before", 16, 14.0f, 33, "WWWWWW", 100, 16},
        {"two lines where two fit", 30, 14.0f, 9, lines("I", "WWWWWW", 2), 100, 30},
        // 64 lines at most however high the control is.
        {"200 lines in a control 4000 high", 4000, 10.0f, 9, lines("W", "W", 200), 100, 64 * 12},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CImageButtonEx button({}, {}); // no name: a JUCE button's text starts as its name
        button.setSize(100, c.height);
        button.font = juce::Font(c.font);
        button.justification = c.justification;
        // No gaps, so the text area is the whole button.
        button.gaps = juce::BorderSize<int>(0);
        button.setButtonText(c.text);
        button.setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour(juce::TextButton::textColourOffId, juce::Colours::black);
        const auto image = Snapshot(button);
        int inkRight = -1, inkBottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0x40)
                {
                    // Only alpha above 0x40 counts, so faint antialiasing at glyph edges does not
                    // move the measured extent.
                    inkRight = std::max(inkRight, x);
                    inkBottom = std::max(inkBottom, y);
                }
        ASSERT_GE(inkRight, 0);
        EXPECT_LE(inkRight, c.inkRight);
        EXPECT_LE(inkBottom, c.inkBottom);
    }
}
