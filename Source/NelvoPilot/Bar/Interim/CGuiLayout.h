/*
 * Holds the look of each control on the bar (bank, preset and general groups) and works out where
 * each control sits for a given editor width. CGuiLayout fills one CControlStyle per ControlType
 * on construction. FitControlsToWidth then reads editorWidth, which must be set first, and writes
 * each style's bounds. At 655 pixels or more, all controls sit in one row 16 high at y 2. Below
 * that, the preset group moves to a second row at y 20 and the pilot's height grows from 20 to 38.
 * Callers read the results straight from the public styles map.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <map>

// The values are also used as plain ints 0 to 13 in CreateDefaultStyles and FitControlsToWidth, so
// the order matters and GENERAL_INFO must stay last.
enum ControlType : std::uint8_t
{
    DEFAULTS = 0, PILOT, FILTER_MENU, FILTER_INFO, FILTER_DISP, FILTER_PREV, FILTER_NEXT, PRESET_MENU, PRESET_INFO,
    PRESET_DISP, PRESET_PREV, PRESET_NEXT, GENERAL_MENU, GENERAL_INFO
};

class CControlStyle
{
public:
    // g goes to gaps and j to justification; the font is always 14 point, either bold or plain.
    CControlStyle(juce::BorderSize<int> g = {}, juce::String t = {}, int j = 33, juce::Colour tc = juce::Colours::black,
                  bool bold = false)
        : text(t), textColour(tc), font(14.0f, bold ? juce::Font::bold : juce::Font::plain), justification(j), gaps(g)
    {
    }
    bool visible = true;
    juce::Rectangle<int> bounds;
    juce::Colour backgroundColour{0xFFFFFFFF};
    juce::String text;
    juce::Colour textColour;
    juce::Font font;
    int justification;
    juce::BorderSize<int> gaps;
    std::int8_t borderThickness = 0;
    juce::Colour borderColour{0xFF000000};
    // All four entries start at -1; FitControlsToWidth sets only the second entry, and only for
    // PILOT.
    std::int8_t sideBorders[4] = {-1, -1, -1, -1}; // top, bottom, left, right
};

class CGuiLayout
{
public:
    CGuiLayout(const juce::String& layoutId, const juce::String& path) : id(layoutId), filePath(path)
    {
        CreateDefaultStyles();
    }

    void CreateDefaultStyles()
    {
        // Both tables are indexed by ControlType value and must keep 14 entries, one for each type
        // from DEFAULTS to GENERAL_INFO.
        const char* texts[] = {"", "", "Bank", "", "", "<", ">", "Preset", "", "", "<", ">", "Menu", ""};
        const int just[] = {33, 33, 33, 34, 33, 33, 33, 33, 34, 33, 33, 33, 33, 36};
        // emplace leaves an existing key alone, so calling this again does not reset styles
        // already in the map. Every type gets left and right gaps of 2, and only GENERAL_INFO is
        // red and bold.
        for (int t = 0; t <= GENERAL_INFO; ++t)
            styles.emplace(static_cast<ControlType>(t),
                           CControlStyle({0, 2, 0, 2}, texts[t], just[t],
                                         t == GENERAL_INFO ? juce::Colour(0xFFFF0000) : juce::Colours::black,
                                         t == GENERAL_INFO));
    }

    static int GetDefaultEditorWidth() { return 655; }

    void FitControlsToWidth(bool extraShrink, bool bottomBorder)
    {
        const int W = juce::jlimit(0, 65535, editorWidth);
        const int D = GetDefaultEditorWidth();
        const bool wide = W >= D;
        // Starting widths keyed by ControlType value; FILTER_INFO starts at 75 and PRESET_INFO at
        // 45.
        std::map<int, int> w = {{2, 40}, {3, 75}, {4, 160}, {5, 15}, {6, 15}, {7, 40},
                                {8, 45}, {9, 160}, {10, 15}, {11, 15}, {12, 40}, {13, 15}};
        int generalGap = 8;
        if (!wide)
        {
            // The 357 is the narrow layout's second row: a left margin of 4, menu 40, info widened
            // to 75, display 160, two arrows of 15, gap 8 and general menu 40.
            const int needed = 40 + 45 + 160 + 15 + 15 + 40 + (75 - 45) + 12;
            if (W >= needed)
            {
                // Example with W 500: both info controls get 75 and both displays get 160 + 143 =
                // 303, so the second row ends exactly at 500.
                w[8] = w[3];
                w[4] += W - needed;
                w[9] = w[4];
            }
            else
            {
                // The displays shrink by r, and beyond a shortfall of 80 the info controls shrink
                // too. Example with W 200 and no extraShrink: d is 157 and r is 153; info 45
                // leaves r at 123, the displays get 37 and the gap 4, and the second row again
                // sums to 200.
                const int d = needed - W;
                int r = d;
                if (d > 80)
                {
                    r = d > 100 ? d - 4 : d;
                    if (r >= 100)
                        w[3] = extraShrink ? 35 : 45, r -= extraShrink ? 40 : 30;
                    else if (r >= 90)
                        w[3] = 45, r -= 30;
                    else
                        w[3] = 60, r -= 15;
                }
                w[8] = w[3];
                // The displays never go below 30, so at a smaller W the place lambda cuts the last
                // controls short instead.
                w[4] = w[9] = 160 - r > 30 ? 160 - r : 30;
                generalGap = d <= 100 ? 8 : 4;
            }
        }
        styles[DEFAULTS].bounds = {0, 2, w[6], 16};
        // h is 38 only for a narrow, non-zero width; the pilot sits above y 0 by its own height.
        const int h = (W > 0 && W < D) ? 38 : 20;
        styles[PILOT].bounds = {0, -h, W, h};
        int x = juce::jmin(W, 4), remaining = W - x, y = 2;
        auto place = [&](int type)
        {
            // The width is clamped to what is left, so no control passes W; once nothing remains,
            // each later control gets width 0.
            const int width = juce::jmin(remaining, w[type]);
            styles[static_cast<ControlType>(type)].bounds = {x, y, width, 16};
            x += width;
            remaining -= width;
        };
        for (int t = 2; t <= 6; ++t)
            place(t);
        if (wide)
        {
            const int gap = juce::jmin(remaining, 8);
            x += gap, remaining -= gap;
        }
        else
        {
            // In the narrow layout, the preset group restarts at the left margin on the second
            // row.
            y = 20, x = juce::jmin(W, 4), remaining = W - x;
        }
        for (int t = 7; t <= 11; ++t)
            place(t);
        const int gap = juce::jmin(remaining, generalGap);
        x += gap, remaining -= gap;
        place(12);
        if (wide)
            place(13);
        else
        {
            // In the narrow layout, the info control covers the rightmost 15 pixels of the general
            // menu's column, but on the first row.
            const auto& menu = styles[GENERAL_MENU].bounds;
            const int width = juce::jmin(menu.getWidth(), 15);
            styles[GENERAL_INFO].bounds = {menu.getRight() - width, 2, width, menu.getHeight()};
        }
        if (bottomBorder)
        {
            // By the field's own comment, index 1 is the bottom side.
            styles[PILOT].sideBorders[1] = 1;
            styles[PILOT].borderColour = juce::Colour(0xFF808080);
        }
    }

    juce::String id;
    juce::String filePath;
    std::map<ControlType, CControlStyle> styles;
    int editorWidth = 0;
    int editorHeight = 0;
    bool writeEnabled = true;
};
