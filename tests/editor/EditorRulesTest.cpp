// The editor's rules that need no window: where the bar and the wrapped editor go, the change
// text, the most frequent colour of a picture and the attempts at the automatic colours.
#include "CAutoColourAttempts.h"
#include "FindMostFrequentColour.h"
#include "NelvoEditor.h"
#include "SEditorPlacement.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

TEST(EditorPlacement, FiveCasesPlaceTheBarAroundAWrappedEditorOf500x300)
{
    const Rect bar(7, 3, 90, 20); // the bar's present bounds: kept above and left
    struct Case
    {
        const char* what;
        Rect pilot;
        int width, height;
        juce::Point<int> wrapped;
        Rect barBounds;
    };
    const Case cases[] = {
        {"above (automatic layout)", {0, -38, 500, 38}, 500, 338, {0, 38}, {7, 3, 500, 38}},
        {"no bar", {0, 0, 500, 0}, 500, 300, {0, 0}, {7, 3, 500, 0}},
        {"below with a gap", {0, 5, 500, 20}, 500, 324, {0, 0}, {0, 300, 500, 20}},
        {"below, no gap", {0, 0, 500, 20}, 500, 320, {0, 0}, {0, 300, 500, 20}},
        {"left", {-120, 0, 120, 20}, 620, 300, {120, 0}, {7, 3, 90, 300}},
        {"right", {4, 0, 120, 20}, 623, 300, {0, 0}, {500, 0, 90, 300}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto p = SEditorPlacement::Compute(c.pilot, bar, 500, 300);
        EXPECT_EQ(p.editorWidth, c.width);
        EXPECT_EQ(p.editorHeight, c.height);
        EXPECT_EQ(p.wrappedPosition, c.wrapped);
        EXPECT_EQ(p.barBounds, c.barBounds);
    }
}

juce::Image imageOf(std::initializer_list<std::initializer_list<juce::uint32>> rows)
{
    const int h = (int)rows.size(), w = (int)rows.begin()->size();
    juce::Image image(juce::Image::ARGB, w, h, true);
    int y = 0;
    for (const auto& row : rows)
    {
        int x = 0;
        for (auto argb : row)
            image.setPixelAt(x++, y, juce::Colour(argb));
        ++y;
    }
    return image;
}

TEST(FindMostFrequentColour, CountsEveryPixelAndGivesTiesToTheFirstToReachTheCount)
{
    constexpr juce::uint32 R = 0xFFFF0000, B = 0xFF0000FF, G = 0xFF00FF00;
    struct Case
    {
        const char* what;
        juce::Image image;
        juce::uint32 colour;
        bool oneColour;
    };
    const Case cases[] = {
        {"one colour", imageOf({{G, G}, {G, G}}), G, true},
        {"clear majority", imageOf({{R, B, B}, {B, R, B}}), B, false},
        // 3 : 3; red reaches 3 at (0,1), blue at (2,1).
        {"tie, red first", imageOf({{R, R, B}, {R, B, B}}), R, false},
        // 2 : 2; blue reaches 2 at (0,1), red at (1,1).
        {"tie, blue first", imageOf({{B, R}, {B, R}}), B, false},
        {"no pixels", juce::Image(), 0x00000000, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool one = !c.oneColour;
        EXPECT_EQ(FindMostFrequentColour(c.image, one).getARGB(), c.colour);
        EXPECT_EQ(one, c.oneColour);
    }
}

TEST(AutoColourAttempts, RetriesAfter500And1000And2000MsThenGivesUp)
{
    constexpr juce::uint32 R = 0xFFFF0000, B = 0xFF0000FF;
    const auto blank = imageOf({{R, R}, {R, R}});
    const auto painted = imageOf({{R, R}, {R, B}});
    using O = CAutoColourAttempts::Outcome;

    // Blank, failed (invalid) and empty pictures all count as failed attempts.
    CAutoColourAttempts attempts;
    auto r = attempts.Attempt(blank);
    EXPECT_EQ(r.outcome, O::Retry);
    EXPECT_EQ(r.retryDelay, 500);
    r = attempts.Attempt(juce::Image());
    EXPECT_EQ(r.outcome, O::Retry);
    EXPECT_EQ(r.retryDelay, 1000);
    r = attempts.Attempt(juce::Image(juce::Image::ARGB, 1, 1, true).getClippedImage({0, 0, 0, 0}));
    EXPECT_EQ(r.outcome, O::Retry);
    EXPECT_EQ(r.retryDelay, 2000);
    EXPECT_EQ(attempts.Attempt(blank).outcome, O::GiveUp);

    // A painted picture at the third attempt gives its colour.
    CAutoColourAttempts late;
    late.Attempt(blank);
    late.Attempt(blank);
    r = late.Attempt(painted);
    EXPECT_EQ(r.outcome, O::Found);
    EXPECT_EQ(r.colour.getARGB(), R);
}
} // namespace
