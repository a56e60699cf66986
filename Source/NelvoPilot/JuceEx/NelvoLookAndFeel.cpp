/*
 * Draws this look-and-feel's own versions of JUCE widgets on top of LookAndFeel_V4. The
 * constructor sets the extra colour IDs from the chosen scheme, and JUCE calls each draw or create
 * override while painting the matching widget. Keyboard focus within a widget (HasFocusWithin)
 * decides the thicker or focus-coloured outlines of buttons, combo boxes and text editors.
 * createComboBoxTextBox gives ComboBoxRatings boxes a ComboBoxRatingsLabel, and drawLabel sends
 * exactly those labels to drawComboBoxRatingsLabel, so these two overrides must stay in step.
 * Title bars and their buttons share the gold colour, and alert boxes draw their own icon in a
 * fixed column left of the text.
 */
#include "NelvoLookAndFeel.h"

#include "CImageButtonEx.h"
#include "ComboBoxRatings.h"
#include "ComboBoxRatingsLabel.h"

#include <cmath>

namespace Nelvo
{
namespace
{
const juce::Colour gold(0xffffd700);

// Also true when a child of c holds the keyboard focus, because hasKeyboardFocus is passed true.
bool HasFocusWithin(juce::Component& c)
{
    return c.hasKeyboardFocus(true);
}
} // namespace

NelvoLookAndFeel::NelvoLookAndFeel(juce::LookAndFeel_V4::ColourScheme scheme) : juce::LookAndFeel_V4(scheme)
{
    setColour(currentCellBackgroundColourId, juce::Colour(0xffff0000));
    setColour(presetNameMarkColourId, juce::Colour(0xff9acd32));
    setColour(selectedCellBackgroundColourId, juce::Colour(0xffdb7093));
    // Only this mark colour depends on the scheme. One value is used when IsDarkScheme matches,
    // and the other for any other scheme, including one that differs from the dark scheme in a
    // single colour.
    setColour(presetNameOtherMarkColourId, juce::Colour(IsDarkScheme(scheme) ? 0xff0000ff : 0xffffff00));
    // Windows take the scheme's widget background. drawDocumentWindowTitleBar contrasts its
    // default text colour against this colour.
    setColour(juce::ResizableWindow::backgroundColourId,
              scheme.getUIColour(juce::LookAndFeel_V4::ColourScheme::widgetBackground));
}

bool NelvoLookAndFeel::IsDarkScheme(const juce::LookAndFeel_V4::ColourScheme& scheme)
{
    return scheme == juce::LookAndFeel_V4::getDarkColourScheme();
}

int NelvoLookAndFeel::getDefaultScrollbarWidth()
{
    return 10;
}

juce::Colour NelvoLookAndFeel::HoverThumbColour(juce::Colour thumb)
{
    // Moves each channel 20 % of its distance towards 255. A channel of 100 gives 255 - 155 * 0.8
    // = 131, and 255 stays 255. The result stays within 0 to 255, so the cast back to uint8 is
    // exact up to truncation.
    const auto lighten = [](juce::uint8 c) { return static_cast<juce::uint8>(255.0 - (255 - c) * 0.8); };
    return juce::Colour(lighten(thumb.getRed()), lighten(thumb.getGreen()), lighten(thumb.getBlue()),
                        thumb.getAlpha());
}

void NelvoLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width,
                                     int height, bool isScrollbarVertical, int thumbStartPosition,
                                     int thumbSize, bool isMouseOver, bool)
{
    // The thumb runs along the bar's axis from thumbStartPosition and is inset by 2 pixels on each
    // side. With the width of 10 from getDefaultScrollbarWidth, a vertical thumb is 6 pixels wide.
    // The track itself is not painted.
    const auto thumb = (isScrollbarVertical ? juce::Rectangle<int>(x, thumbStartPosition, width, thumbSize)
                                            : juce::Rectangle<int>(thumbStartPosition, y, thumbSize, height))
                           .reduced(2);
    const auto colour = scrollbar.findColour(juce::ScrollBar::thumbColourId);
    // The unnamed last parameter (mouse down) is ignored, so a dragged thumb is lightened only
    // while the mouse is over the bar.
    g.setColour(isMouseOver ? HoverThumbColour(colour) : colour);
    g.fillRoundedRectangle(thumb.toFloat(), 4.0f);
}

void NelvoLookAndFeel::drawConcertinaPanelHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isMouseOver, bool isMouseDown,
                                                 juce::ConcertinaPanel& concertina, juce::Component& panel)
{
    // The V4 header background is drawn first, then the panel's name on top of it. The text colour
    // comes from the default look-and-feel's text-editor colour rather than from this object's
    // colours.
    juce::LookAndFeel_V4::drawConcertinaPanelHeader(g, area, isMouseOver, isMouseDown, concertina, panel);
    g.setColour(juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::TextEditor::textColourId));
    // The name is 60 % of the header's height: a 20-pixel header gets a 12-pixel bold name. It
    // starts 4 pixels from the left and stops 2 pixels short of the right edge.
    g.setFont(juce::Font(static_cast<float>(area.getHeight()) * 0.6f, juce::Font::bold));
    g.drawFittedText(panel.getName(), area.getX() + 4, area.getY(), area.getWidth() - 6, area.getHeight(),
                     juce::Justification::centredLeft, 1);
}

void NelvoLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto cornerSize = 6.0f;
    const auto bounds = button.getLocalBounds().toFloat().reduced(0.5f, 0.5f);
    const bool focused = HasFocusWithin(button);

    // Focus multiplies the saturation by 1.3 and its absence by 0.9, and a disabled button is
    // drawn at half alpha. Pressing contrasts the colour more than hovering does (0.2 against
    // 0.05).
    auto baseColour = backgroundColour.withMultipliedSaturation(focused ? 1.3f : 0.9f)
                          .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        baseColour = baseColour.contrasting(shouldDrawButtonAsDown ? 0.2f : 0.05f);
    g.setColour(baseColour);

    const bool flatOnLeft = button.isConnectedOnLeft();
    const bool flatOnRight = button.isConnectedOnRight();
    const bool flatOnTop = button.isConnectedOnTop();
    const bool flatOnBottom = button.isConnectedOnBottom();

    // A button joined to a neighbour loses the rounding on each joined side. A corner stays round
    // only when neither of its two sides is connected: a button connected on the left keeps only
    // its top-right and bottom-right corners round. This branch returns early and never draws the
    // focus outline.
    if (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom)
    {
        juce::Path path;
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                 cornerSize, cornerSize, !(flatOnLeft || flatOnTop),
                                 !(flatOnRight || flatOnTop), !(flatOnLeft || flatOnBottom),
                                 !(flatOnRight || flatOnBottom));
        g.fillPath(path);
        g.setColour(button.findColour(juce::ComboBox::outlineColourId));
        g.strokePath(path, juce::PathStrokeType(1.0f));
        return;
    }

    g.fillRoundedRectangle(bounds, cornerSize);
    if (focused)
    {
        g.setColour(button.findColour(juce::ComboBox::focusedOutlineColourId));
        g.drawRoundedRectangle(bounds, cornerSize, 2.0f);
    }
    else
    {
        g.setColour(button.findColour(juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle(bounds, cornerSize, 1.0f);
    }
}

void NelvoLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    // Inside a ChoicePropertyComponent the box has square corners; elsewhere they are rounded by 3
    // pixels.
    const auto cornerSize =
        box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    const juce::Rectangle<int> boxBounds(0, 0, width, height);

    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(boxBounds.toFloat(), cornerSize);

    if (HasFocusWithin(box))
    {
        g.setColour(box.findColour(juce::ComboBox::focusedOutlineColourId));
        // A focused box gets a 3-pixel outline in the focus colour instead of the usual 1-pixel
        // one.
        g.drawRoundedRectangle(boxBounds.toFloat().reduced(0.5f, 0.5f), cornerSize, 3.0f);
    }
    else
    {
        g.setColour(box.findColour(juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle(boxBounds.toFloat().reduced(0.5f, 0.5f), cornerSize, 1.0f);
    }

    juce::Path arrow;
    // The arrow is a fixed "v" 14 pixels wide, placed from the box's width and height; the button
    // rectangle passed in is ignored. In a box 24 high, its points are (w-27, 10), (w-20, 15) and
    // (w-13, 10).
    arrow.startNewSubPath(static_cast<float>(width - 27), static_cast<float>(height / 2 - 2));
    arrow.lineTo(static_cast<float>(width - 20), static_cast<float>(height / 2 + 3));
    arrow.lineTo(static_cast<float>(width - 13), static_cast<float>(height / 2 - 2));
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath(arrow, juce::PathStrokeType(2.0f));
}

juce::Label* NelvoLookAndFeel::createComboBoxTextBox(juce::ComboBox& box)
{
    // The combo box takes ownership of the returned label. Only ComboBoxRatings boxes get the
    // label that draws a rating image; every other box gets a plain label with an empty name and
    // text.
    if (auto* ratings = dynamic_cast<ComboBoxRatings*>(&box))
        return new ComboBoxRatingsLabel(*ratings);
    return new juce::Label(juce::String(), juce::String());
}

void NelvoLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // Only labels created by createComboBoxTextBox for rating boxes take the rating path; every
    // other label is drawn by the V2 code.
    if (auto* ratingsLabel = dynamic_cast<ComboBoxRatingsLabel*>(&label))
        drawComboBoxRatingsLabel(g, *ratingsLabel);
    else
        juce::LookAndFeel_V2::drawLabel(g, label);
}

void NelvoLookAndFeel::drawComboBoxRatingsLabel(juce::Graphics& g, ComboBoxRatingsLabel& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));

    // While the label is being edited, only the background and, if enabled, the outline colour are
    // set here; the rectangle below is then drawn around it.
    if (!label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const juce::Font font(getLabelFont(label));
        auto textArea = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());

        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        const auto& image = label.comboBox.getRatingImage();
        // The rating image is fitted into an 11 by 12 box 2 pixels from the left, centred on the
        // text area's height. For a 20-pixel-high area it sits at y 4.
        if (image.isValid())
            g.drawImageWithin(image, 2, (textArea.getHeight() - 12) / 2, 11, 12,
                              juce::RectanglePlacement::centred);

        // The text always starts 15 pixels in, whether or not an image was drawn, so texts line
        // up. jmin keeps the cut within labels narrower than 15 pixels.
        textArea.removeFromLeft(juce::jmin(15, textArea.getWidth()));
        g.setFont(font);
        // The line limit is the number of whole font heights that fit, with a minimum of one: a
        // 40-pixel area with a 15-pixel font allows 2.
        g.drawFittedText(
            label.getText(), textArea, label.getJustificationType(),
            juce::jmax(1, static_cast<int>(static_cast<float>(textArea.getHeight()) / font.getHeight())),
            label.getMinimumHorizontalScale());

        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }

    g.drawRect(label.getLocalBounds());
}

void NelvoLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                             juce::TextEditor& editor)
{
    // A text editor placed directly in an alert window gets no outline at all.
    if (dynamic_cast<juce::AlertWindow*>(editor.getParentComponent()) != nullptr)
        return;

    // The 2-pixel focus outline is only for editors that can be typed into: enabled, not
    // read-only, and holding the focus themselves or in a child.
    if (!editor.isReadOnly() && editor.isEnabled() && HasFocusWithin(editor))
    {
        g.setColour(editor.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, width, height, 2);
    }
    else
    {
        g.setColour(editor.findColour(juce::TextEditor::outlineColourId));
        g.drawRect(0, 0, width, height);
    }
}

void NelvoLookAndFeel::drawDocumentWindowTitleBar(juce::DocumentWindow& window, juce::Graphics& g, int w,
                                                  int h, int titleSpaceX, int titleSpaceW,
                                                  const juce::Image* icon, bool drawTitleTextOnLeft)
{
    // A zero width or height leaves nothing to draw.
    if (w * h == 0)
        return;

    const bool isActive = window.isActiveWindow();
    g.setColour(gold);
    // The bar is gold whether the window is active or not. Activity changes only the icon's
    // opacity and the contrast of the default text colour.
    g.fillAll();

    // The title uses the font of a default-constructed Label, so it matches ordinary label text.
    const juce::Font font = juce::Label().getFont();
    g.setFont(font);

    int textW = static_cast<int>(std::ceil(font.getStringWidthFloat(window.getName())));
    int iconW = 0;
    int iconH = 0;
    if (icon != nullptr && icon->getHeight() > 0)
    {
        iconH = static_cast<int>(font.getHeight());
        // The icon is scaled to the font's height, keeping its aspect ratio, plus 4 pixels of
        // space. A 32 by 16 icon with a 15-pixel font takes 32 * 15 / 16 + 4 = 34 pixels.
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    textW = juce::jmin(titleSpaceW, textW + iconW);
    // A centred title that would overrun the title space is shifted left. For example, with w 400,
    // textW 100 and a title space of 30 + 300: x = max(30, 150) = 150, and 250 ≤ 330, so the title
    // stays at 150.
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax(titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (icon != nullptr && iconH > 0)
    {
        g.setOpacity(isActive ? 1.0f : 0.6f);
        g.drawImageWithin(*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred,
                          false);
        // The text takes what is left of the width after the icon.
        textX += iconW;
        textW -= iconW;
    }

    // An explicitly set text colour, on the window or on this look-and-feel, wins. Otherwise the
    // text contrasts with the window background, more strongly when the window is active.
    if (window.isColourSpecified(juce::DocumentWindow::textColourId)
        || isColourSpecified(juce::DocumentWindow::textColourId))
        g.setColour(window.findColour(juce::DocumentWindow::textColourId));
    else
        g.setColour(
            window.findColour(juce::ResizableWindow::backgroundColourId).contrasting(isActive ? 0.7f : 0.4f));

    g.drawText(window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

juce::Button* NelvoLookAndFeel::createDocumentWindowButton(int buttonType)
{
    // Only the minimise, maximise and close buttons are made; any other type returns nullptr. The
    // caller receives ownership of the new button.
    const char* text = nullptr;
    const char* name = nullptr;
    switch (buttonType)
    {
        case juce::DocumentWindow::minimiseButton:
            text = "_";
            name = "minimise";
            break;
        case juce::DocumentWindow::maximiseButton:
            text = "O";
            name = "maximise";
            break;
        case juce::DocumentWindow::closeButton:
            text = "X";
            name = "close";
            break;
        default: return nullptr;
    }
    // Each button is a 22 by 22 CImageButtonEx showing a single character in the second colour on
    // the title bar's gold.
    auto* button = new CImageButtonEx(name, {});
    button->setSize(22, 22);
    button->setButtonText(text);
    button->setColour(juce::TextButton::buttonColourId, gold);
    button->setColour(juce::TextButton::textColourOffId, juce::Colour(0xffff0000));
    return button;
}

juce::Rectangle<int> NelvoLookAndFeel::AlertIconArea()
{
    constexpr int size = 48;
    // The icon is a 48-pixel square centred in the 80-pixel column, starting 4 pixels above the
    // text top: x = (80 - 48) / 2 = 16, y = 26.
    return {(alertIconColumn - size) / 2, alertTextTop - 4, size, size};
}

void NelvoLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&,
                                    juce::TextLayout& textLayout)
{
    // The textArea argument is ignored; the text is placed by alertIconColumn and alertTextTop
    // instead.
    const auto bounds = alert.getLocalBounds();
    g.fillAll(alert.findColour(juce::AlertWindow::backgroundColourId));
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    g.drawRect(bounds, 1);

    int textX = 0;
    const auto type = alert.getAlertType();
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        const auto area = AlertIconArea().toFloat();
        // Warnings get a rounded triangle; every other icon type gets a circle. Question icons
        // show "?", and any other non-warning type shows "i".
        const bool warning = type == juce::MessageBoxIconType::WarningIcon;
        const juce::Colour fill = warning ? juce::Colour(0xffe8912d) : juce::Colour(0xff3d85c6);
        juce::Path shape;
        if (warning)
        {
            // A triangle with rounded corners standing on the area's bottom edge.
            shape.addTriangle(area.getCentreX(), area.getY() + 2.0f, area.getRight() - 1.0f,
                              area.getBottom() - 3.0f, area.getX() + 1.0f, area.getBottom() - 3.0f);
            shape = shape.createPathWithRoundedCorners(4.0f);
        }
        else
            shape.addEllipse(area.reduced(1.0f));
        g.setColour(fill);
        g.fillPath(shape);

        const juce::String mark =
            warning ? "!" : (type == juce::MessageBoxIconType::QuestionIcon ? "?" : "i");
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(area.getHeight() * 0.62f, juce::Font::bold));
        auto markArea = area;
        // The "!" is pushed down by 22 % of the height so that it sits in the wider lower part of
        // the triangle.
        if (warning)
            markArea = markArea.withTrimmedTop(area.getHeight() * 0.22f);
        g.drawText(mark, markArea, juce::Justification::centred, false);
        // Only when there is an icon does the text start right of the icon column; otherwise it
        // spans the full width.
        textX = alertIconColumn;
    }

    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    // The text's height leaves room for the button row plus 20 pixels.
    textLayout.draw(g, juce::Rectangle<int>(textX, alertTextTop, bounds.getWidth() - textX,
                                            bounds.getHeight() - getAlertWindowButtonHeight() - 20)
                           .toFloat());
}
} // namespace Nelvo
