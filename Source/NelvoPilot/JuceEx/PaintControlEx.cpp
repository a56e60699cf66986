/*
 * Paints a control in a fixed order: background, image, borders, mouse-state overlay, then text.
 * Every step except the borders is confined to the inner rectangle that GetControlExInnerArea
 * derives from the border thicknesses. A negative side thickness means "use allSides", and when
 * all four sides are negative, allSides alone applies evenly as an outline. Before JUCE lays out a
 * text of several lines, LinesShown cuts it to the lines the height can show.
 */
#include "PaintControlEx.h"

#include <algorithm>

namespace
{
bool IsUniform(std::int8_t top, std::int8_t bottom, std::int8_t left, std::int8_t right)
{
    // Only when every side is negative does the single allSides thickness apply to the whole
    // control.
    return top < 0 && bottom < 0 && left < 0 && right < 0;
}

int Effective(std::int8_t side, std::int8_t allSides)
{
    return side >= 0 ? side : allSides;
}

// JUCE lays out every line of a text at each paint, each wrapped to the width, also those that
// lie beyond the control: only the first lines that the height shows at the font's height are
// handed to it (at least one, at most maxControlTextLines).
juce::String LinesShown(const juce::String& text, float fontHeight, int height)
{
    // A text with no line break is returned as it is, without counting lines.
    if (!text.containsAnyOf("\r\n"))
        return text;
    // Lines that fit, clamped to 1 through maxControlTextLines. A 40-pixel area with a 15-pixel
    // font shows 2 lines, and a font height below 1 counts as 1, so the division never uses zero.
    const int shown = static_cast<int>(std::clamp(static_cast<float>(height) / std::max(fontHeight, 1.0f),
                                                  1.0f, float{maxControlTextLines}));
    int lines = 1;
    for (auto c = text.getCharPointer(); !c.isEmpty(); ++c)
    {
        if (*c != '\r' && *c != '\n')
            continue;
        // The text is cut just before the break that ends the last shown line, so no trailing
        // break remains: "a\nb\nc" with 2 lines shown gives "a\nb".
        if (lines == shown)
            return juce::String(text.getCharPointer(), c);
        // A CR LF pair counts as one break; a lone CR or LF counts as one break each.
        if (*c == '\r' && c[1] == '\n')
            ++c; // one line break
        ++lines;
    }
    return text;
}
} // namespace

juce::Rectangle<int> GetControlExInnerArea(int width, int height, std::int8_t allSides, std::int8_t top,
                                           std::int8_t bottom, std::int8_t left, std::int8_t right)
{
    if (IsUniform(top, bottom, left, right))
    {
        const int t = allSides;
        // A positive uniform thickness insets every edge, with the size floored at zero: 20 by 10
        // with allSides 6 gives (6, 6, 8, 0). Zero or a negative value means no inset.
        if (t > 0)
            return {t, t, std::max(0, width - 2 * t), std::max(0, height - 2 * t)};
        return {0, 0, width, height};
    }

    int y = 0, h = height, x = 0, w = width;
    // Top and left are clamped to the size, so the origin never passes the far edge. Bottom and
    // right only shrink what remains, never below zero, and a side that falls back to a negative
    // allSides counts as zero.
    const int topThickness = std::clamp(Effective(top, allSides), 0, std::max(0, h));
    y += topThickness;
    h -= topThickness;
    h = std::max(0, h - std::max(0, Effective(bottom, allSides)));
    const int leftThickness = std::clamp(Effective(left, allSides), 0, std::max(0, w));
    x += leftThickness;
    w -= leftThickness;
    w = std::max(0, w - std::max(0, Effective(right, allSides)));
    return {x, y, w, h};
}

void PaintControlEx(juce::Graphics& g, juce::Component& component, const juce::Image& image,
                    const juce::String& text, const juce::Font& font, int textColourId, int justification,
                    const juce::BorderSize<int>& gaps, int backgroundColourId, int borderColourId,
                    std::int8_t allSides, std::int8_t top, std::int8_t bottom, std::int8_t left,
                    std::int8_t right)
{
    const int width = component.getWidth();
    const int height = component.getHeight();
    const bool uniform = IsUniform(top, bottom, left, right);
    const auto inner = GetControlExInnerArea(width, height, allSides, top, bottom, left, right);

    // Background, unless an image covers the whole control.
    const auto background = component.findColour(backgroundColourId);
    // The background is skipped when it is fully transparent, or when the image is at least the
    // control's size in both directions, since the image drawn at 0,0 then covers the inner area.
    if (background.getAlpha() != 0
        && (!image.isValid() || image.getWidth() < width || image.getHeight() < height))
    {
        g.setColour(background);
        g.fillRect(inner);
    }

    // The part of the image under the inner rectangle, at the image's own pixel positions.
    if (image.isValid() && g.clipRegionIntersects(inner))
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(inner);
        // Full opacity keeps an earlier opacity setting from fading the image; the saved state
        // restores the clip and opacity afterwards.
        g.setOpacity(1.0f);
        g.drawImageAt(image, 0, 0);
    }

    // Borders.
    if (allSides > 0 || top > 0 || bottom > 0 || left > 0 || right > 0)
    {
        const auto border = component.findColour(borderColourId);
        if (border.getAlpha() != 0)
        {
            g.setColour(border);
            // Uniform borders are drawn as an outline allSides thick. Per-side borders are strips
            // along each edge that run the full length, so corners are painted by two strips.
            if (uniform)
            {
                if (allSides > 0)
                    g.drawRect(0, 0, width, height, allSides);
            }
            else
            {
                const int t = Effective(top, allSides), b = Effective(bottom, allSides);
                const int l = Effective(left, allSides), r = Effective(right, allSides);
                if (t > 0)
                    g.fillRect(0, 0, width, t);
                if (b > 0)
                    g.fillRect(0, height - b, width, b);
                if (l > 0)
                    g.fillRect(0, 0, l, height);
                if (r > 0)
                    g.fillRect(width - r, 0, r, height);
            }
        }
    }

    // Mouse-state overlay.
    if (component.isEnabled())
    {
        if (component.isMouseButtonDown())
        {
            g.setColour(juce::Colours::lightpink.withAlpha(static_cast<juce::uint8>(0x33)));
            g.fillRect(inner);
        }
        else if (component.isMouseOver(false))
        {
            g.setColour(juce::Colours::lightgreen.withAlpha(static_cast<juce::uint8>(0x33)));
            g.fillRect(inner);
        }
    }
    else if (text.isEmpty())
    {
        g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x33)));
        g.fillRect(inner);
    }

    // Text, inside the gaps.
    if (text.isNotEmpty())
    {
        auto colour = component.findColour(textColourId);
        if (colour.getAlpha() != 0)
        {
            if (!component.isEnabled())
                colour = colour.withAlpha(
                    static_cast<juce::uint8>(colour.getAlpha() > 0x50 ? colour.getAlpha() - 0x50 : 0));
            const juce::Graphics::ScopedSaveState state(g);
            g.setColour(colour);
            g.setFont(font);
            g.reduceClipRegion(inner);
            // One line; a text slightly too wide is narrowed (down to 80 %) before it is cut with an
            // ellipsis, so short captions such as "Preset" stay whole with wider Linux fonts.
            const juce::Rectangle<int> area(inner.getX() + gaps.getLeft(), inner.getY() + gaps.getTop(),
                                            std::max(0, inner.getWidth() - gaps.getLeftAndRight()),
                                            std::max(0, inner.getHeight() - gaps.getTopAndBottom()));
            // LinesShown limits how much text JUCE has to lay out, using the height left after the
            // gaps; drawFittedText is still given at most one line.
            g.drawFittedText(LinesShown(text, font.getHeight(), area.getHeight()), area,
                             juce::Justification(justification), 1, 0.8f);
        }
    }
}
