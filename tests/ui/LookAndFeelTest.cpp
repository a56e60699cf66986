// The look-and-feel: its own colour IDs and the dark-scheme rule, the scroll-bar thumb, the
// title bar and its buttons, the rating label's image and text places, the outline of a disabled
// text editor, and the one shared look-and-feel of the library with several users.
#include "ComboBoxRatings.h"
#include "ComboBoxRatingsLabel.h"
#include "CImageButtonEx.h"
#include "DialogEx.h"
#include "GuiEnvironment.h"
#include "NelvoLookAndFeel.h"
#include "SharedLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using Nelvo::NelvoLookAndFeel;
using nelvo::test::Argb;
using nelvo::test::Snapshot;
using Scheme = juce::LookAndFeel_V4::ColourScheme;

namespace
{
TEST(NelvoLookAndFeel, OwnColourIdsAndTheDarkSchemeRule)
{
    // This copy differs from the dark scheme in one UI colour only.
    auto oneDifferent = juce::LookAndFeel_V4::getDarkColourScheme();
    oneDifferent.setUIColour(Scheme::menuText, juce::Colour(0xfffffffe));

    struct Case
    {
        const char* name;
        Scheme scheme;
        std::uint32_t otherMark;
    };
    // The first three colour IDs must be the same under every scheme. The fourth takes its dark
    // value only when the scheme matches the dark scheme exactly, so changing one colour is enough
    // to lose it.
    const Case cases[] = {
        {"light", juce::LookAndFeel_V4::getLightColourScheme(), 0xffffff00},
        {"dark", juce::LookAndFeel_V4::getDarkColourScheme(), 0xff0000ff},
        {"dark but one colour", oneDifferent, 0xffffff00},
        {"grey", juce::LookAndFeel_V4::getGreyColourScheme(), 0xffffff00},
    };
    for (const auto& c : cases)
    {
        NelvoLookAndFeel lnf(c.scheme);
        EXPECT_EQ(0xffdb7093u, lnf.findColour(0x1002830).getARGB()) << c.name;
        EXPECT_EQ(0xffff0000u, lnf.findColour(0x1002840).getARGB()) << c.name;
        EXPECT_EQ(0xff9acd32u, lnf.findColour(0x1002850).getARGB()) << c.name;
        EXPECT_EQ(c.otherMark, lnf.findColour(0x1002860).getARGB()) << c.name;
        // The window background always follows the scheme's widget background.
        EXPECT_EQ(c.scheme.getUIColour(Scheme::widgetBackground),
                  lnf.findColour(juce::ResizableWindow::backgroundColourId))
            << c.name;
    }
    // The control bar's scheme: white windows.
    NelvoLookAndFeel light(juce::LookAndFeel_V4::getLightColourScheme());
    EXPECT_EQ(0xffffffffu, light.findColour(juce::ResizableWindow::backgroundColourId).getARGB());
    EXPECT_EQ(10, light.getDefaultScrollbarWidth());
}

TEST(NelvoLookAndFeel, ScrollBarThumbInsetAndLighterUnderTheMouse)
{
    // The thumb under the mouse gets lighter while keeping its alpha. Grey 0x80 becomes 0x99 with
    // alpha 0x80 or 0xff, white stays white, and black becomes 0x33.
    EXPECT_EQ(0xff999999u, NelvoLookAndFeel::HoverThumbColour(juce::Colour(0xff808080)).getARGB());
    EXPECT_EQ(0x80999999u, NelvoLookAndFeel::HoverThumbColour(juce::Colour(0x80808080)).getARGB());
    EXPECT_EQ(0xffffffffu, NelvoLookAndFeel::HoverThumbColour(juce::Colour(0xffffffff)).getARGB());
    EXPECT_EQ(0xff333333u, NelvoLookAndFeel::HoverThumbColour(juce::Colour(0xff000000)).getARGB());

    NelvoLookAndFeel lnf(juce::LookAndFeel_V4::getLightColourScheme());
    juce::ScrollBar bar(true);
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xff808080));
    for (const bool over : {false, true})
    {
        juce::Image image(juce::Image::ARGB, 10, 100, true);
        {
            juce::Graphics g(image);
            // The bar is vertical, 10 by 100 pixels, with the thumb starting at y 20 and 40 pixels
            // long; the mouse is not pressed.
            lnf.drawScrollbar(g, bar, 0, 0, 10, 100, true, 20, 40, over, false);
        }
        const std::uint32_t thumb = over ? 0xff999999 : 0xff808080;
        EXPECT_EQ(thumb, Argb(image, 5, 40)) << over;
        EXPECT_EQ(thumb, Argb(image, 2, 40)) << over;
        // Columns 1 and 8 are empty while 2 and 5 are thumb, so the thumb is inset 2 pixels from
        // each side. The same holds at rows 21 and 58 for its ends, which lie at 20 and 60.
        EXPECT_EQ(0u, Argb(image, 1, 40)) << over; // 2 pixels in from the sides
        EXPECT_EQ(0u, Argb(image, 8, 40)) << over;
        EXPECT_EQ(0u, Argb(image, 5, 21)) << over; // and from the thumb's ends
        EXPECT_EQ(0u, Argb(image, 5, 58)) << over;
        // Row 90 lies below the thumb and stays transparent, so no track is drawn.
        EXPECT_EQ(0u, Argb(image, 5, 90)) << over; // no track
    }
}

TEST(NelvoLookAndFeel, TitleBarButtonsOnlyForMinimiseMaximiseClose)
{
    NelvoLookAndFeel lnf(juce::LookAndFeel_V4::getLightColourScheme());
    struct Case
    {
        int type;
        const char* text;
    };
    // Only types 1, 2 and 4 get a button; types 0, 3 and 8 get null.
    const Case cases[] = {{1, "_"}, {2, "O"}, {4, "X"}, {0, nullptr}, {3, nullptr}, {8, nullptr}};
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Button> button(lnf.createDocumentWindowButton(c.type));
        if (c.text == nullptr)
        {
            EXPECT_EQ(nullptr, button) << c.type;
            continue;
        }
        auto* image = dynamic_cast<CImageButtonEx*>(button.get());
        ASSERT_NE(nullptr, image) << c.type;
        EXPECT_EQ(juce::String(c.text), image->getButtonText());
        // Each button has the fixed 22 by 22 size and its own button and text colours, rather than
        // values taken from the scheme.
        EXPECT_EQ(22, image->getWidth());
        EXPECT_EQ(22, image->getHeight());
        EXPECT_EQ(0xffffd700u, image->findColour(juce::TextButton::buttonColourId).getARGB());
        EXPECT_EQ(0xffff0000u, image->findColour(juce::TextButton::textColourOffId).getARGB());
    }
}

TEST(NelvoLookAndFeel, GoldTitleBarWithTheTitleOnTheLeft)
{
    NelvoLookAndFeel lnf(juce::LookAndFeel_V4::getLightColourScheme());
    juce::DocumentWindow window("WWWW", juce::Colours::white, 0, false);
    juce::Image image(juce::Image::ARGB, 300, 22, true);
    {
        juce::Graphics g(image);
        // The title space starts at x 4 and is 250 pixels wide, and the last flag asks for the
        // title text on the left.
        lnf.drawDocumentWindowTitleBar(window, g, 300, 22, 4, 250, nullptr, true);
    }
    // Gold where there is no text; dark ink of the title only near the left.
    EXPECT_EQ(0xffffd700u, Argb(image, 0, 0));
    EXPECT_EQ(0xffffd700u, Argb(image, 299, 21));
    EXPECT_EQ(0xffffd700u, Argb(image, 200, 11));
    // Any pixel that is not the gold is counted as title ink. Its leftmost x must lie in 4 to 9,
    // which is the start of the title space, and its rightmost x must be below 100, so the title
    // is not centred in the 250-pixel span.
    int inkLeft = 300, inkRight = -1;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 300; ++x)
            if (image.getPixelAt(x, y).getARGB() != 0xffffd700u)
            {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    ASSERT_GE(inkRight, 0);
    EXPECT_GE(inkLeft, 4);
    EXPECT_LT(inkLeft, 10);
    EXPECT_LT(inkRight, 100);

    // Nothing at all for an empty bar.
    juce::Image untouched(juce::Image::ARGB, 10, 10, true);
    {
        juce::Graphics g(untouched);
        // With a width of 0 nothing is painted, so the transparent image stays untouched.
        lnf.drawDocumentWindowTitleBar(window, g, 0, 22, 0, 0, nullptr, true);
    }
    EXPECT_EQ(0u, Argb(untouched, 5, 5));
}

// The horizontal extent of the pixels that are clearly neither the label's background nor
// transparent, within columns [from, to).
struct Ink
{
    // left starts far right of any image so that the first pixel found replaces it, and right at
    // -1 means no pixel was found.
    int left = 1 << 20;
    int right = -1;
    bool red = false; // a pixel of the red heart
};

Ink FindInk(const juce::Image& image, int from, int to)
{
    Ink ink;
    // The top and bottom rows are skipped.
    for (int y = 1; y < image.getHeight() - 1; ++y)
        for (int x = from; x < to; ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // Pixels under half alpha are ignored, which skips transparent pixels and faint edges.
            if (c.getAlpha() < 0x80)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            if (c.getRed() > 0xc0 && c.getGreen() < 0x60 && c.getBlue() < 0x60)
                ink.red = true;
        }
    return ink;
}

TEST(NelvoLookAndFeel, RatingLabelImageAtTheLeftAndTextAfter15Pixels)
{
    Nelvo::SharedLookAndFeel lnf;
    Nelvo::RatingImages images;
    Nelvo::ComboBoxRatings box(&images);
    box.setLookAndFeel(&lnf.get());
    // Items 1 to 7 are added, plus item 102, which the cases use as an item with no image.
    for (int id = 1; id <= 7; ++id)
        box.addItem("WWWW", id);
    box.addItem("WWWW", 102);
    box.setColour(juce::ComboBox::textColourId, juce::Colours::black);

    // The label is expected to be the box's first child, tied back to the box.
    auto* label = dynamic_cast<Nelvo::ComboBoxRatingsLabel*>(box.getChildComponent(0));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("CbRatingsLabel", label->getName());
    EXPECT_EQ(&box, &label->comboBox);

    struct Case
    {
        const char* name;
        int selectedId;
        int width;
        bool heart;
        bool text;
    };
    const Case cases[] = {
        {"red heart and text", 6, 150, true, true},
        {"nothing selected: text only, still after 15 pixels", 0, 150, false, true},
        {"item without an image", 102, 150, false, true},
        {"narrow: no room for text", 6, 20, true, false},
    };
    for (const auto& c : cases)
    {
        if (c.selectedId == 0)
        {
            box.setSelectedId(0, juce::dontSendNotification);
            label->setText("WWWW", juce::dontSendNotification);
        }
        else
        {
            box.setSelectedId(c.selectedId, juce::dontSendNotification);
        }
        box.setSize(c.width + 30, 22);
        label->setBounds(0, 0, c.width, 22);
        const auto image = Snapshot(*label);
        // The image takes the first 15 pixels after the label's left border, and the text starts
        // after them.
        const int textAreaLeft = label->getBorderSize().getLeft();

        // The heart search is cut at the label's width so that in the narrow case it does not read
        // past the image.
        const auto heart = FindInk(image, 0, std::min(c.width, textAreaLeft + 15));
        EXPECT_EQ(c.heart, heart.red) << c.name;
        if (c.heart)
        {
            EXPECT_GE(heart.left, 2) << c.name;
            EXPECT_LE(heart.right, 12) << c.name;
        }
        const auto text = FindInk(image, textAreaLeft + 15, c.width);
        EXPECT_EQ(c.text, text.right >= 0) << c.name;
        if (c.text)
            EXPECT_LT(text.left, textAreaLeft + 15 + 4) << c.name; // left-aligned right after the image
        if (!c.heart)
            EXPECT_LT(heart.right, 0) << c.name;
    }
    box.setLookAndFeel(nullptr);
}

TEST(NelvoLookAndFeel, RatingImagesAreDecodedOnceAndSharedPerSlot)
{
    Nelvo::RatingImages images;
    // Slots stay empty until asked for.
    EXPECT_FALSE(images[3].isValid());
    // GetRatingImage fills the slot it is asked for and returns a reference to it, as the address
    // comparison below shows.
    const auto& yellow = Nelvo::GetRatingImage(images, 3);
    ASSERT_TRUE(yellow.isValid());
    EXPECT_EQ(15, yellow.getWidth());
    EXPECT_EQ(16, yellow.getHeight());
    EXPECT_TRUE(yellow.hasAlphaChannel());
    EXPECT_EQ(&images[3], &yellow);
    EXPECT_FALSE(images[2].isValid()); // only the slot asked for
    // Slots 7 and -1 give an invalid image, while slot 6 (the striped heart) is valid.
    EXPECT_FALSE(Nelvo::GetRatingImage(images, 7).isValid());
    EXPECT_FALSE(Nelvo::GetRatingImage(images, -1).isValid());

    // Each heart: transparent corners, a dark outline, and its own fill at the centre.
    struct Case
    {
        int slot;
        std::optional<juce::Colour> centre; // none: transparent inside
    };
    // The heart in slot 0 has only an outline, so its centre is transparent.
    const Case cases[] = {{0, std::nullopt},
                          {1, juce::Colour(0xff87cefa)},
                          {2, juce::Colour(0xff3cdc3c)},
                          {3, juce::Colour(0xffffe600)},
                          {4, juce::Colour(0xffff9a1f)},
                          {5, juce::Colour(0xffe8202a)}};
    for (const auto& c : cases)
    {
        const auto& image = Nelvo::GetRatingImage(images, c.slot);
        // Pixels (0,0) and (14,15) are corners outside the heart, while (7,14) is the dark tip of
        // its outline.
        EXPECT_EQ(0, image.getPixelAt(0, 0).getAlpha()) << c.slot;
        EXPECT_EQ(0, image.getPixelAt(14, 15).getAlpha()) << c.slot;
        const auto bottomTip = image.getPixelAt(7, 14);
        EXPECT_GT(bottomTip.getAlpha(), 0xc0) << c.slot;
        EXPECT_LT(bottomTip.getBrightness(), 0.3f) << c.slot;
        const auto centre = image.getPixelAt(7, 7);
        if (c.centre)
            EXPECT_EQ(c.centre->getARGB(), centre.getARGB()) << c.slot;
        else
            EXPECT_EQ(0, centre.getAlpha()) << c.slot;
    }
    // The striped heart: blue towards the top left, red towards the bottom right.
    const auto& striped = Nelvo::GetRatingImage(images, 6);
    EXPECT_EQ(0xff87cefau, striped.getPixelAt(3, 4).getARGB());
    EXPECT_EQ(0xffe8202au, striped.getPixelAt(9, 9).getARGB());
}

TEST(NelvoLookAndFeel, DisabledTextEditorStillHasAOnePixelOutline)
{
    NelvoLookAndFeel lnf(juce::LookAndFeel_V4::getLightColourScheme());
    juce::TextEditor editor;
    editor.setSize(40, 20);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colour(0xffff0000));
    editor.setEnabled(false);
    juce::Image image(juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g(image);
        // The outline is one pixel wide: columns 0 and 39 take the outline colour even though the
        // editor is disabled, and column 1 stays empty.
        lnf.drawTextEditorOutline(g, 40, 20, editor);
    }
    EXPECT_EQ(0xffff0000u, Argb(image, 0, 10));
    EXPECT_EQ(0xffff0000u, Argb(image, 39, 10));
    EXPECT_EQ(0u, Argb(image, 1, 10));

    // Inside an alert window: nothing.
    juce::AlertWindow alert("t", "m", juce::MessageBoxIconType::NoIcon);
    // Inside an alert window the same call draws no outline.
    alert.addChildComponent(editor);
    juce::Image none(juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g(none);
        lnf.drawTextEditorOutline(g, 40, 20, editor);
    }
    EXPECT_EQ(0u, Argb(none, 0, 10));
    alert.removeChildComponent(&editor);
}

bool DefaultIsOurs()
{
    // This checks the type of the current default look-and-feel, not its address.
    return dynamic_cast<NelvoLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
}

TEST(SharedLookAndFeel, OneForAllUsersInAnyOrderOfEnding)
{
    for (const bool firstEndsFirst : {true, false})
    {
        // Each round starts with no shared instance installed, which also shows that the previous
        // round removed it.
        ASSERT_FALSE(DefaultIsOurs());
        auto first = std::make_unique<Nelvo::SharedLookAndFeel>();
        auto second = std::make_unique<Nelvo::SharedLookAndFeel>();
        // Both users get the same instance, and it becomes the default.
        EXPECT_EQ(&first->get(), &second->get());
        EXPECT_TRUE(DefaultIsOurs());

        (firstEndsFirst ? first : second).reset();
        // The remaining user still draws with the system's colours, by default too.
        EXPECT_TRUE(DefaultIsOurs());
        // A plain component with no look-and-feel of its own finds the own colour IDs through the
        // default.
        EXPECT_EQ(0xffdb7093u, juce::LookAndFeel::getDefaultLookAndFeel().findColour(0x1002830).getARGB());
        juce::Component plain;
        EXPECT_EQ(0xffff0000u, plain.findColour(0x1002840).getARGB());

        (firstEndsFirst ? second : first).reset();
        // After the last user ends, the default is replaced and the own colour IDs are no longer
        // specified.
        EXPECT_FALSE(DefaultIsOurs());
        EXPECT_FALSE(juce::LookAndFeel::getDefaultLookAndFeel().isColourSpecified(0x1002830));
    }
}
} // namespace
