/*
 * Keeps one style per control of the bar, fills the styles with built-in defaults, lays them out
 * for the editor width, and reads and writes them as an XML layout file. Reading and writing walk
 * the styles in the same container order against a base. Controls up to and including DEFAULTS are
 * read against a neutral style and written in full; every later control carries only what differs
 * from DEFAULTS. A file that does not parse is renamed aside, or marked to be kept if that fails,
 * and a kept file is never written over. Writing parses its own output back through the same
 * reader before anything reaches the disk.
 */
#include "CGuiLayout.h"

#include "FilesUsed.h"
#include "LogFunctions.h"
#include "OutsideTextParser.h"
#include "RegularFileReader.h"
#include "WholeFileWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The editor's rectangle carries 16-bit values: the editor size stays within them.
constexpr int int16Lowest = std::numeric_limits<std::int16_t>::min();
constexpr int int16Highest = std::numeric_limits<std::int16_t>::max();
// A control's place, size and gaps stay within what a screen holds (the largest screens are
// under 8192 pixels a side): beyond it a control shows nothing more, while the bar and the
// editor around it would grow to its size and every painting would take seconds.
constexpr int screenLowest = -8192;
constexpr int screenHighest = 8192;

// The font numbers that a layout file may set, so that a text still reads: a horizontal scale
// from a quarter to four times the normal width, an extra kerning from a quarter of the font
// height closer (glyphs touch) to one height further apart.
constexpr double minHorizontalScale = 0.25;
constexpr double maxHorizontalScale = 4.0;
constexpr double minExtraKerning = -0.25;
constexpr double maxExtraKerning = 1.0;

// The largest layout file that is read; the file this program writes is about 10 KiB.
constexpr std::size_t maxLayoutFileSize = 1u << 20;

// Each value is the sum of JUCE Justification flags that its name stands for, e.g. CentredLeft 33
// = left 1 + verticallyCentred 32. Names are matched case-insensitively when read, and the first
// entry with a given value is the name written.
const std::pair<const char*, int> justificationNames[] = {
    {"TopLeft", 9},        {"TopRight", 10},    {"CentredTop", 12},   {"BottomLeft", 17}, {"BottomRight", 18},
    {"CentredBottom", 20}, {"CentredLeft", 33}, {"CentredRight", 34}, {"Centred", 36},
};

// Indexed by JUCE's style flags (bold 1, italic 2, underlined 4), so index 3 is bold plus italic;
// the order must follow those flag values.
const char* const fontStyleNames[] = {
    "Regular",    "Bold",           "Italic",           "BoldItalic",
    "Underlined", "BoldUnderlined", "ItalicUnderlined", "BoldItalicUnderlined"};

// A file names JUCE's default typefaces by these words. Reading turns a word into this system's
// current default name, and writing turns such a name back into the word; each lambda fetches the
// name anew.
const std::pair<const char*, juce::String (*)()> placeholderTypefaces[] = {
    {"DefaultSansSerif", [] { return juce::Font::getDefaultSansSerifFontName(); }},
    {"DefaultSerif", [] { return juce::Font::getDefaultSerifFontName(); }},
    {"DefaultMonospaced", [] { return juce::Font::getDefaultMonospacedFontName(); }},
};

// The document element of a layout file's bytes, parsed as ReadFile parses them; none with error
// filled when they do not parse (parsed false: they could not be parsed at all).
std::unique_ptr<juce::XmlElement> ParseLayoutText(const juce::MemoryBlock& bytes, juce::String& error,
                                                  bool& parsed)
{
    // false makes the stream read the block in place; the temporary stream is gone before bytes
    // is.
    return OutsideTextParser::ParseXml(juce::MemoryInputStream(bytes, false).readEntireStreamAsString(), error,
                                       &parsed);
}

// Whether ReadFile takes a document element as a layout: its tag, and an "Id".
bool IsLayoutRoot(const juce::XmlElement& root)
{
    // Either tag passes, in any letter case; WriteFile always writes Nelvotrix.
    if (!root.getTagName().equalsIgnoreCase("Nelvotrix") && !root.getTagName().equalsIgnoreCase("Nelvo"))
        return false;
    // getStringAttribute returns the fallback only when Id is absent, so any Id that is present
    // passes unless it spells this sentinel.
    const juce::String missingId = "IdAttributteDoesNotExist";
    return root.getStringAttribute("Id", missingId) != missingId;
}

const char* JustificationName(int justification)
{
    for (const auto& [name, value] : justificationNames)
        if (value == justification)
            return name;
    // A value that is not listed is written as Centred, which reads back as 36.
    return "Centred";
}

juce::String TypefaceNameForFile(const juce::String& name)
{
    // The comparison is with this system's current default names and is case-sensitive; any other
    // name is written as it is.
    for (const auto& [written, placeholder] : placeholderTypefaces)
        if (name == placeholder())
            return written;
    return name;
}

int FontStyleFlags(const juce::Font& font)
{
    // Only the three flags that fontStyleNames indexes are kept, so the result lies from 0 to 7.
    return font.getStyleFlags() & (juce::Font::bold | juce::Font::italic | juce::Font::underlined);
}

// Returns the first child whose tag matches case-insensitively. A null parent gives null, so
// lookups can be chained as FindChild(FindChild(...)).
const juce::XmlElement* FindChild(const juce::XmlElement* parent, const juce::String& name)
{
    if (parent == nullptr)
        return nullptr;
    for (auto* child : parent->getChildIterator())
        if (child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}

// An absent element or attribute gives fallback without clamping. A present value is saturated
// into lowest..highest, so text with no digits reads as 0, and Left="100000" within the screen
// range reads as 8192.
int ReadInt(const juce::XmlElement* element, const char* attribute, int fallback, int lowest = INT_MIN,
            int highest = INT_MAX)
{
    if (element == nullptr || !element->hasAttribute(attribute))
        return fallback;
    return SaturatingAtoi(element->getStringAttribute(attribute), lowest, highest);
}

// Each channel that is missing from the element keeps base's value, so <COLOR Red="255"/> over an
// opaque black base gives opaque red.
juce::Colour ReadColour(const juce::XmlElement* colour, juce::Colour base)
{
    if (colour == nullptr)
        return base;
    const auto component = [colour](const char* name, juce::uint8 fallback)
    {
        if (!colour->hasAttribute(name))
            return fallback;
        // The low 8 bits: 256 reads as 0, -1 as 255.
        return static_cast<juce::uint8>(SaturatingAtoi(colour->getStringAttribute(name), INT_MIN, INT_MAX)
                                        & 0xff);
    };
    const auto alpha = component("Alpha", base.getAlpha());
    const auto blue = component("Blue", base.getBlue());
    const auto green = component("Green", base.getGreen());
    const auto red = component("Red", base.getRed());
    return juce::Colour(red, green, blue, alpha);
}

// Callers clamp the result; the fallback itself is returned unchecked. A missing element, text
// that ExponentsFit rejects, or an infinite or NaN result all give fallback.
double ReadDouble(const juce::XmlElement* element, const char* attribute, double fallback)
{
    if (element == nullptr || !element->hasAttribute(attribute)
        || !OutsideTextParser::ExponentsFit(element->getStringAttribute(attribute)))
        return fallback;
    const double value = element->getDoubleAttribute(attribute, fallback);
    return std::isfinite(value) ? value : fallback;
}

// With no base, all four channels are written. With a base, only the channels that differ are
// written; callers pass a base only when the colours differ, so at least one channel appears.
void WriteColour(juce::XmlElement& parent, juce::Colour colour, const juce::Colour* base)
{
    auto* element = parent.createNewChildElement("COLOR");
    if (base == nullptr || colour.getRed() != base->getRed())
        element->setAttribute("Red", colour.getRed());
    if (base == nullptr || colour.getGreen() != base->getGreen())
        element->setAttribute("Green", colour.getGreen());
    if (base == nullptr || colour.getBlue() != base->getBlue())
        element->setAttribute("Blue", colour.getBlue());
    if (base == nullptr || colour.getAlpha() != base->getAlpha())
        element->setAttribute("Alpha", colour.getAlpha());
}

// Compares exactly the font properties that the file stores, so two fonts equal here produce the
// same FONT element.
bool SameFont(const juce::Font& a, const juce::Font& b)
{
    return a.getTypefaceName() == b.getTypefaceName() && FontStyleFlags(a) == FontStyleFlags(b)
           && a.getHeight() == b.getHeight() && a.getHorizontalScale() == b.getHorizontalScale()
           && a.getExtraKerningFactor() == b.getExtraKerningFactor();
}

// Indexed by CControlStyle::Side, so the order must stay top, bottom, left, right. These elements
// sit beside BORDER, not inside it.
const char* const sideElementNames[] = {"BORDER_TOP", "BORDER_BOTTOM", "BORDER_LEFT", "BORDER_RIGHT"};
} // namespace

// Parses like atoi without overflow. Leading whitespace and one sign are skipped, the digits
// accumulate, and anything after them is ignored. For example, " -99999999999x" with the range
// -8192..8192 gives -8192; text with no digits gives 0 before clamping.
int SaturatingAtoi(const juce::String& text, int lowest, int highest)
{
    auto p = text.getCharPointer();
    while (!p.isEmpty() && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Capping the magnitude at INT_MAX + 1 keeps value * 10 far from long long overflow and
        // still lets INT_MIN come out after negation.
        value = std::min<long long>(value * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
        ++p;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, lowest, highest));
}

// An absent value or "N/A" inherits base. A listed name matches case-insensitively, and any other
// word gives 36 (Centred) rather than base's value.
int ParseJustification(const juce::XmlElement* text, const CControlStyle& base)
{
    if (text == nullptr || !text->hasAttribute("Justification"))
        return base.justification;
    const auto value = text->getStringAttribute("Justification");
    if (value == "N/A")
        return base.justification;
    for (const auto& [name, flags] : justificationNames)
        if (value.equalsIgnoreCase(name))
            return flags;
    return 36;
}

// A placeholder word becomes this system's default name. Any other word is taken as a typeface
// name as it stands, without checking that such a typeface exists.
juce::String ParseTypefaceName(const juce::XmlElement* font, const CControlStyle& base)
{
    if (font == nullptr || !font->hasAttribute("Name"))
        return base.font.getTypefaceName();
    const auto value = font->getStringAttribute("Name");
    if (value == "N/A")
        return base.font.getTypefaceName();
    for (const auto& [written, placeholder] : placeholderTypefaces)
        if (value.equalsIgnoreCase(written))
            return placeholder();
    return value;
}

// An unknown style word gives 0 (Regular) rather than base's style.
int ParseFontStyle(const juce::XmlElement* font, const CControlStyle& base)
{
    if (font == nullptr || !font->hasAttribute("Style"))
        return FontStyleFlags(base.font);
    const auto value = font->getStringAttribute("Style");
    if (value == "N/A")
        return FontStyleFlags(base.font);
    for (int flags = 0; flags < 8; ++flags)
        if (value.equalsIgnoreCase(fontStyleNames[flags]))
            return flags;
    return 0;
}

// Fills target from the child of controls named name, with every absent value taken from base. A
// missing element copies base but hides the control; ReadFile ignores the returned false.
bool ReadControlElement(CControlStyle& target, const juce::XmlElement& controls, const juce::String& name,
                        const CControlStyle& base)
{
    const auto* element = FindChild(&controls, name);
    if (element == nullptr)
    {
        target = base;
        target.visible = false;
        return false;
    }

    const auto* visibility = FindChild(element, "VISIBILITY");
    target.visible = visibility != nullptr && visibility->hasAttribute("Visible")
                         ? visibility->getBoolAttribute("Visible")
                         : base.visible;

    const auto* position = FindChild(element, "POSITION");
    // Each coordinate is clamped to the screen range on its own, so a width or height may still
    // come out negative.
    target.bounds =
        juce::Rectangle<int>(ReadInt(position, "Left", base.bounds.getX(), screenLowest, screenHighest),
                             ReadInt(position, "Top", base.bounds.getY(), screenLowest, screenHighest),
                             ReadInt(position, "Width", base.bounds.getWidth(), screenLowest, screenHighest),
                             ReadInt(position, "Height", base.bounds.getHeight(), screenLowest, screenHighest));

    target.backgroundColour =
        ReadColour(FindChild(FindChild(element, "BACKGROUND"), "COLOR"), base.backgroundColour);

    const auto* text = FindChild(element, "TEXT");
    // With no TEXT element, every text field is copied from base as it is, font included, without
    // clamping it again.
    if (text == nullptr)
    {
        target.text = base.text;
        target.justification = base.justification;
        target.gaps = base.gaps;
        target.textColour = base.textColour;
        target.font = base.font;
    }
    else
    {
        // The text is cut to maxTextLength characters, so a 2000-character Text keeps its first
        // 1024.
        target.text = text->hasAttribute("Text")
                          ? text->getStringAttribute("Text").substring(0, CControlStyle::maxTextLength)
                          : base.text;
        target.justification = ParseJustification(text, base);
        const auto* gaps = FindChild(text, "GAPS");
        const int right = ReadInt(gaps, "Right", base.gaps.getRight(), screenLowest, screenHighest);
        const int bottom = ReadInt(gaps, "Bottom", base.gaps.getBottom(), screenLowest, screenHighest);
        const int left = ReadInt(gaps, "Left", base.gaps.getLeft(), screenLowest, screenHighest);
        const int top = ReadInt(gaps, "Top", base.gaps.getTop(), screenLowest, screenHighest);
        // juce::BorderSize takes top, left, bottom, right in that order.
        target.gaps = juce::BorderSize<int>(top, left, bottom, right);
        target.textColour = ReadColour(FindChild(text, "COLOR"), base.textColour);

        const auto* font = FindChild(text, "FONT");
        // Every font number is kept within what JUCE's text drawing copes with: a font squeezed
        // to nothing, stretched without end or with glyphs spaced by a million heights ends in
        // a crash or an endless layout.
        const auto height = std::clamp(ReadDouble(font, "Height", base.font.getHeight()), 0.1, 10000.0);
        auto scale = ReadDouble(font, "HorizontalScale", base.font.getHorizontalScale());
        // A scale of zero or below falls back to base's before the clamp, so HorizontalScale="0"
        // keeps the base width instead of becoming 0.25.
        if (scale <= 0.0)
            scale = base.font.getHorizontalScale();
        scale = std::clamp(scale, minHorizontalScale, maxHorizontalScale);
        // For example, a kerning of 5 becomes 1.0 and -3 becomes -0.25.
        const auto kerning = std::clamp(ReadDouble(font, "ExtraKerningFactor", base.font.getExtraKerningFactor()),
                                        minExtraKerning, maxExtraKerning);
        juce::Font newFont(ParseTypefaceName(font, base), static_cast<float>(height),
                           ParseFontStyle(font, base));
        newFont.setHorizontalScale(static_cast<float>(scale));
        newFont.setExtraKerningFactor(static_cast<float>(kerning));
        target.font = newFont;
    }

    const auto* border = FindChild(element, "BORDER");
    int thickness =
        border != nullptr ? ReadInt(border, "Thickness", base.borderThickness) : base.borderThickness;
    // ReadInt reads the thickness over the whole int range; the clamp fits it into int8_t, so 300
    // becomes 127 and -5 becomes 0.
    target.borderThickness = static_cast<std::int8_t>(std::clamp(thickness, 0, 127));
    target.borderColour = ReadColour(FindChild(border, "COLOR"), base.borderColour);
    for (int side = 0; side < 4; ++side)
    {
        const auto* sideElement = FindChild(element, sideElementNames[side]);
        const int fallback = base.sideBorders[static_cast<size_t>(side)];
        const int value = sideElement != nullptr ? ReadInt(sideElement, "Thickness", fallback) : fallback;
        // -1 is kept here because it tells a side to use borderThickness; anything lower, e.g. -7,
        // becomes -1.
        target.sideBorders[static_cast<size_t>(side)] = static_cast<std::int8_t>(std::clamp(value, -1, 127));
    }
    return true;
}

// The element is always created, even when nothing differs, because an absent element would read
// back as a hidden control, while an empty one reads back as base. With no base every attribute is
// written; with a base only the differing ones are. Every condition tests full first, so a null
// base is never dereferenced.
void WriteControlElement(const CControlStyle& style, juce::XmlElement& controls, const juce::String& name,
                         const CControlStyle* base)
{
    auto* element = controls.createNewChildElement(name);
    const bool full = base == nullptr;

    if (full || style.visible != base->visible)
        element->createNewChildElement("VISIBILITY")->setAttribute("Visible", style.visible ? "1" : "0");

    if (full || style.bounds != base->bounds)
    {
        auto* position = element->createNewChildElement("POSITION");
        if (full || style.bounds.getX() != base->bounds.getX())
            position->setAttribute("Left", style.bounds.getX());
        if (full || style.bounds.getY() != base->bounds.getY())
            position->setAttribute("Top", style.bounds.getY());
        if (full || style.bounds.getWidth() != base->bounds.getWidth())
            position->setAttribute("Width", style.bounds.getWidth());
        if (full || style.bounds.getHeight() != base->bounds.getHeight())
            position->setAttribute("Height", style.bounds.getHeight());
    }

    if (full || style.backgroundColour != base->backgroundColour)
        WriteColour(*element->createNewChildElement("BACKGROUND"), style.backgroundColour,
                    full ? nullptr : &base->backgroundColour);

    // A TEXT element is written whenever any text field or font property differs; inside it only
    // the differing parts appear.
    const bool fontDiffers = full || !SameFont(style.font, base->font);
    if (full || style.text != base->text || style.justification != base->justification
        || style.gaps != base->gaps || style.textColour != base->textColour || fontDiffers)
    {
        auto* text = element->createNewChildElement("TEXT");
        if (full || style.text != base->text)
            text->setAttribute("Text", style.text);
        if (full || style.justification != base->justification)
            text->setAttribute("Justification", JustificationName(style.justification));
        if (fontDiffers)
        {
            auto* font = text->createNewChildElement("FONT");
            const auto& f = style.font;
            if (full || f.getTypefaceName() != base->font.getTypefaceName())
                font->setAttribute("Name", TypefaceNameForFile(f.getTypefaceName()));
            if (full || FontStyleFlags(f) != FontStyleFlags(base->font))
                font->setAttribute("Style", fontStyleNames[FontStyleFlags(f)]);
            if (full || f.getHeight() != base->font.getHeight())
                font->setAttribute("Height", static_cast<double>(f.getHeight()));
            if (full || f.getHorizontalScale() != base->font.getHorizontalScale())
                font->setAttribute("HorizontalScale", static_cast<double>(f.getHorizontalScale()));
            if (full || f.getExtraKerningFactor() != base->font.getExtraKerningFactor())
                font->setAttribute("ExtraKerningFactor", static_cast<double>(f.getExtraKerningFactor()));
        }
        if (full || style.textColour != base->textColour)
            WriteColour(*text, style.textColour, full ? nullptr : &base->textColour);
        if (full || style.gaps != base->gaps)
        {
            auto* gaps = text->createNewChildElement("GAPS");
            if (full || style.gaps.getTop() != base->gaps.getTop())
                gaps->setAttribute("Top", style.gaps.getTop());
            if (full || style.gaps.getLeft() != base->gaps.getLeft())
                gaps->setAttribute("Left", style.gaps.getLeft());
            if (full || style.gaps.getBottom() != base->gaps.getBottom())
                gaps->setAttribute("Bottom", style.gaps.getBottom());
            if (full || style.gaps.getRight() != base->gaps.getRight())
                gaps->setAttribute("Right", style.gaps.getRight());
        }
    }

    if (full || style.borderThickness != base->borderThickness || style.borderColour != base->borderColour)
    {
        auto* border = element->createNewChildElement("BORDER");
        if (full || style.borderThickness != base->borderThickness)
            border->setAttribute("Thickness", style.borderThickness);
        if (full || style.borderColour != base->borderColour)
            WriteColour(*border, style.borderColour, full ? nullptr : &base->borderColour);
    }

    for (size_t side = 0; side < 4; ++side)
        if (full || style.sideBorders[side] != base->sideBorders[side])
            element->createNewChildElement(sideElementNames[side])
                ->setAttribute("Thickness", style.sideBorders[side]);
}

//==============================================================================
CGuiLayout::CGuiLayout(const juce::String& layoutId, const juce::String& path) : id(layoutId), filePath(path)
{
    // Every control type gets a style here, before any reading, fitting or writing; styles.at in
    // FitControlsToWidth relies on that.
    CreateDefaultStyles();
}

CGuiLayout::~CGuiLayout()
{
    // With false, WriteFile returns at its first check, so nothing is written from here.
    WriteFile(false);
}

void CGuiLayout::CreateDefaultStyles()
{
    struct Default
    {
        const char* text;
        int justification;
    };
    // One row per control type in enum order. Justification 33 is CentredLeft, 34 CentredRight and
    // 36 Centred (see justificationNames).
    const Default defaults[ControlTypeCount] = {
        {"", 33},       {"", 33}, {"Bank", 33}, {"", 34},  {"", 33},  {"<", 33},    {">", 33},
        {"Preset", 33}, {"", 34}, {"", 33},     {"<", 33}, {">", 33}, {"Menu", 33}, {"", 36},
    };
    // Two pixels of gap on the left and right, none at the top or bottom.
    const juce::BorderSize<int> gaps(0, 2, 0, 2);
    for (int type = 0; type < ControlTypeCount; ++type)
    {
        // Only GENERAL_INFO defaults to red bold text; every other control gets black plain text.
        const bool generalInfo = type == GENERAL_INFO;
        styles.emplace(static_cast<ControlType>(type),
                       CControlStyle(gaps, defaults[type].text, defaults[type].justification,
                                     juce::Colour(generalInfo ? 0xFFFF0000 : 0xFF000000), generalInfo));
    }
}

int CGuiLayout::GetDefaultEditorWidth()
{
    std::uint16_t sum = 0;
    // Adds the standard width of every type whose value lies from FILTER_MENU to GENERAL_INFO; the
    // running sum is a uint16_t.
    for (int type = FILTER_MENU; type <= GENERAL_INFO; ++type)
        sum = static_cast<std::uint16_t>(sum + defaultControlSizes[static_cast<size_t>(type)].standard);
    return sum + 20;
}

// Lays the bar out for editorWidth. At or above the default width, every control sits on one row
// at its standard width. Below it, the filter controls fill the row at y 2, the preset controls
// and general menu fill the row at y 20, and the info and display controls shrink. Each control is
// cut to the width left, so at a very small width the last ones get width 0. Only the bounds
// change, plus the pilot's bottom border and border colour.
void CGuiLayout::FitControlsToWidth(bool extraShrink, bool bottomBorder)
{
    // A negative editorWidth lays out as width 0.
    const int W = std::clamp(editorWidth, 0, 65535);
    const int D = GetDefaultEditorWidth();
    const bool wide = W >= D;

    std::array<int, ControlTypeCount> widths{};
    for (size_t type = 0; type < ControlTypeCount; ++type)
        widths[type] = defaultControlSizes[type].standard;
    int gapBeforeGeneral = 8;

    if (!wide)
    {
        const auto& sizes = defaultControlSizes;
        // needed adds the standard widths of the preset row and the general menu, the difference
        // between FILTER_INFO's standard and reduced widths, and 12. d below is how far W falls
        // short of needed.
        const int needed = sizes[PRESET_MENU].standard + sizes[PRESET_INFO].standard
                           + sizes[PRESET_DISP].standard + sizes[PRESET_PREV].standard
                           + sizes[PRESET_NEXT].standard + sizes[GENERAL_MENU].standard
                           + (sizes[FILTER_INFO].standard - sizes[FILTER_INFO].reduced) + 12;
        // When there is enough room, both infos keep the standard width and both displays share
        // the surplus; e.g. W = needed + 30 widens each display by 30.
        if (W >= needed)
        {
            widths[PRESET_INFO] = widths[FILTER_INFO];
            widths[FILTER_DISP] += W - needed;
            widths[PRESET_DISP] = widths[FILTER_DISP];
        }
        else
        {
            const int d = needed - W;
            // r is the shortfall left for the displays after FILTER_INFO shrinks. At d 50 both
            // infos stay standard and the displays are 110 wide. At d 95 the infos are reduced and
            // r becomes 65, so the displays are 95. At d 120, r is 116; the infos are reduced (10
            // less with extraShrink) and r becomes 86 (76), so the displays are 74 (84).
            int r = d;
            if (d > 80)
            {
                if (d > 100)
                    r = d - 4;
                const int reduced = sizes[FILTER_INFO].reduced;
                const int standard = sizes[FILTER_INFO].standard;
                if (r >= 100)
                {
                    widths[FILTER_INFO] = extraShrink ? reduced - 10 : reduced;
                    r -= extraShrink ? 40 : 30;
                }
                else if (r >= 90)
                {
                    widths[FILTER_INFO] = reduced;
                    r -= 30;
                }
                else if (r > 80)
                {
                    widths[FILTER_INFO] = reduced + (standard - reduced) / 2;
                    r -= 15;
                }
            }
            widths[PRESET_INFO] = widths[FILTER_INFO];
            // A display never gets narrower than 30; e.g. r 150 still leaves 30.
            const int display = 160 - r > 30 ? 160 - r : 30;
            widths[FILTER_DISP] = display;
            widths[PRESET_DISP] = display;
            // A shortfall over 100 narrows the gap before the general menu from 8 to 4.
            gapBeforeGeneral = d <= 100 ? 8 : 4;
        }
    }

    const auto setBounds = [this](ControlType type, int x, int y, int w, int h)
    { styles.at(type).bounds = juce::Rectangle<int>(x, y, w, h); };

    // DEFAULTS gets a fixed 16-high box as wide as the standard filter-next button.
    setBounds(DEFAULTS, 0, 2, widths[FILTER_NEXT], 16);
    // The pilot sits above the bar, at a negative y. It is 38 high when two rows are laid out, and
    // 20 for one row or for width 0.
    const int pilotHeight = (W > 0 && W < D) ? 38 : 20;
    setBounds(PILOT, 0, -pilotHeight, W, pilotHeight);

    int x = 0, remaining = 0, y = 2;
    // place gives a control the width it asks for or the width left, whichever is smaller, puts it
    // 16 high at x, and advances x. gap advances x the same way without placing anything.
    const auto place = [&](ControlType type)
    {
        const int w = std::min(remaining, widths[type]);
        setBounds(type, x, y, w, 16);
        x += w;
        remaining -= w;
    };
    const auto gap = [&](int size)
    {
        const int g = std::min(remaining, size);
        x += g;
        remaining -= g;
    };

    // A 4-pixel left margin, or less when W itself is smaller.
    x = std::min(W, 4);
    remaining = W - x;
    for (auto type : {FILTER_MENU, FILTER_INFO, FILTER_DISP, FILTER_PREV, FILTER_NEXT})
        place(type);

    if (wide)
    {
        gap(8);
    }
    else
    {
        // The narrow layout starts the preset controls on the second row, again from x 4.
        y = 20;
        x = std::min(W, 4);
        remaining = W - x;
    }
    for (auto type : {PRESET_MENU, PRESET_INFO, PRESET_DISP, PRESET_PREV, PRESET_NEXT})
        place(type);

    // In the wide layout this gap follows the preset group on the same row; in the narrow one it
    // separates the preset next button from the general menu.
    gap(gapBeforeGeneral);
    place(GENERAL_MENU);

    if (wide)
    {
        place(GENERAL_INFO);
    }
    else
    {
        const auto menu = styles.at(GENERAL_MENU).bounds;
        const int w = std::min(menu.getWidth(), 15);
        // GENERAL_INFO covers the last 15 pixels of the general menu's width (all of it if the
        // menu is narrower), but at y 2 on the first row.
        setBounds(GENERAL_INFO, menu.getRight() - w, 2, w, menu.getHeight());
    }

    // The border is only ever set here; with a false flag, the pilot keeps whatever border it
    // held.
    if (bottomBorder)
    {
        auto& pilot = styles.at(PILOT);
        pilot.sideBorders[CControlStyle::bottom] = 1;
        pilot.borderColour = juce::Colour(0xFF808080);
    }
}

// Returns true only when a layout document was read, even one without controls. versionDiffers
// reports a Version other than this program's. parseError gets a message only for a file that
// exists but was set aside. A missing file, a file that is not a regular file, or a foreign
// document returns false and leaves the styles as they were.
bool CGuiLayout::ReadFile(bool& versionDiffers, juce::String& parseError)
{
    versionDiffers = false;
    // A relative path is never resolved, so it counts as no file, as an empty path does.
    if (filePath.isEmpty() || !juce::File::isAbsolutePath(filePath))
        return false;
    const juce::File file(filePath);
    if (file.isDirectory() || !file.existsAsFile())
        return false;

    // Only a regular file is read (a FIFO would block the host): anything else counts as no file.
    // A file that cannot be read (no permission, a read error), is too large, or that JUCE's parser
    // cannot take within OutsideTextParser's bounds counts as one that does not parse.
    juce::MemoryBlock bytes;
    const auto read = RegularFileReader::Read(filePath, bytes, maxLayoutFileSize);
    if (read == RegularFileReader::Outcome::NotRegular)
        return false;
    std::unique_ptr<juce::XmlElement> root;
    if (read == RegularFileReader::Outcome::Failed)
    {
        if (!file.existsAsFile())
            return false; // gone since: no file
        parseError = "The layout file could not be read.";
    }
    else if (read == RegularFileReader::Outcome::TooLarge)
        parseError = "The layout file is larger than " + juce::String(maxLayoutFileSize) + " bytes.";
    else
    {
        bool parsed = true;
        root = ParseLayoutText(bytes, parseError, parsed);
        // parsed false means the parser never ran over the text. A null root with parsed true
        // means the text was refused, and that file is set aside below.
        if (!parsed)
        {
            // Nothing is known of the file: it stays where it is, unread, and is never written over.
            keepFile = true;
            return false;
        }
    }
    // Reached for a read failure, a file that is too large, or text that was refused. Once the
    // file is renamed, keepFile stays false, so the next write creates a new file.
    if (root == nullptr)
    {
        // Set aside: the last letter of the extension becomes "i" (.xml -> .xmi), never over a file.
        auto extension = file.getFileExtension();
        // For example, layout.xml becomes layout.xmi and layout.cfg becomes layout.cfi; a name
        // with no extension or a bare dot gets .xmi.
        extension = extension.length() > 1 ? extension.dropLastCharacters(1) + "i" : juce::String(".xmi");
        auto aside = file.withFileExtension(extension);
        // JUCE picks a free name with a number in brackets, e.g. "layout (2).xmi".
        if (aside.exists())
            aside = aside.getNonexistentSibling(true);
        // A file that stays where it is, unread, is the user's: it is never written over.
        if (!FilesUsed::RenameNoReplace(file, aside) && file.exists())
            keepFile = true;
        return false;
    }

    // A well-formed document of another kind is neither read nor set aside, and keepFile stays
    // false, so a later write replaces it.
    if (!IsLayoutRoot(*root))
        return false;
    // A missing Version reads as 0.0.0. Any difference, older or newer, is reported, and reading
    // goes on.
    if (root->getStringAttribute("Version", "0.0.0") != version)
        versionDiffers = true;

    const auto* dimensions = FindChild(root.get(), "EDITOR_DIMENSIONS");
    // Missing sizes read as 0; present ones are clamped to the int16 range, e.g. 40000 becomes
    // 32767.
    editorWidth = ReadInt(dimensions, "Width", 0, int16Lowest, int16Highest);
    editorHeight = ReadInt(dimensions, "Height", 0, int16Lowest, int16Highest);

    const auto* controls = FindChild(root.get(), "CONTROLS");
    // Without CONTROLS the styles keep what they held, and the call still counts as a read.
    if (controls == nullptr)
        return true;
    // The neutral base for controls met before DEFAULTS: no gaps, empty text, CentredLeft (33),
    // black plain text. Everything else takes CControlStyle's defaults: visible, white background,
    // no border.
    CControlStyle base({0, 0, 0, 0}, {}, 33, juce::Colour(0xFF000000), false);
    // Once DEFAULTS has been read, it becomes the base of every later control; this mirrors how
    // WriteFile wrote them.
    for (auto& [type, style] : styles)
    {
        ReadControlElement(style, *controls, ControlTypeNames[type], base);
        if (type == DEFAULTS)
            base = style;
    }
    return true;
}

bool CGuiLayout::WriteFile(bool write)
{
    // Returns true only when the file on disk was replaced. A file that ReadFile marked to be kept
    // is never written.
    if (!write || !writeEnabled || keepFile || filePath.isEmpty() || !juce::File::isAbsolutePath(filePath))
        return false;

    juce::XmlElement root("Nelvotrix");
    root.setAttribute("Id", id);
    root.setAttribute("Version", version);
    auto* dimensions = root.createNewChildElement("EDITOR_DIMENSIONS");
    dimensions->setAttribute("Width", editorWidth);
    dimensions->setAttribute("Height", editorHeight);
    auto* controls = root.createNewChildElement("CONTROLS");
    // Controls up to and including DEFAULTS are written in full; later ones only as differences
    // from DEFAULTS.
    const CControlStyle* base = nullptr;
    for (const auto& [type, style] : styles)
    {
        WriteControlElement(style, *controls, ControlTypeNames[type], base);
        if (type == DEFAULTS)
            base = &style;
    }

    auto format = juce::XmlElement::TextFormat();
    format.lineWrapLength = 256;
    format.newLineChars = "\r\n";
    juce::MemoryOutputStream text;
    root.writeTo(text, format);
    const auto warn = [this](const juce::String& whatHappened)
    { LogWarning(("The layout file '" + filePath + "' " + whatHappened).toRawUTF8(), instance); };
    // Never a file that its own reader would refuse (JUCE's writer turns each quote, '&', '<' and
    // '>' of a text into an entity, which the reader's bounds count): read back as ReadFile reads.
    juce::String readBackError;
    bool parsed = true;
    // Output larger than maxLayoutFileSize is never parsed and counts as refused, because ReadFile
    // would treat it as too large.
    const auto readBack = text.getDataSize() <= maxLayoutFileSize
                              ? ParseLayoutText(text.getMemoryBlock(), readBackError, parsed)
                              : nullptr;
    if (readBack == nullptr || !IsLayoutRoot(*readBack))
    {
        // parsed false means the parser never ran over the output. Otherwise the parser refused
        // it, or it was too large, or the root failed IsLayoutRoot.
        warn(parsed ? "could not be written, as its reader would refuse what was to be written; it keeps what it "
                      "held before."
                    : "could not be written, as what was to be written could not be read back; it keeps what it "
                      "held before.");
        return false;
    }
    int error = 0;
    const auto outcome = WholeFileWriter::Write(juce::File(filePath), text.getData(), text.getDataSize(), &error);
    // Only a Replaced outcome goes unlogged; WholeFileWriter::WhatHappened words the warning from
    // the outcome and the error number.
    if (outcome != WholeFileWriter::Outcome::Replaced)
        warn(WholeFileWriter::WhatHappened(outcome, error));
    return WholeFileWriter::FileReplaced(outcome);
}
