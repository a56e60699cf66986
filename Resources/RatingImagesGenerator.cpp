// Draws the rating images (15 x 16 pixel hearts) into PNG files:
//   nelvo-rating-images <folder>
// The PNG files are kept in the source tree and embedded into the plug-in; run this again only
// to change the artwork.
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
const juce::Colour outline(0xff1e1e1e);
const juce::Colour stripeColours[] = {juce::Colour(0xff87cefa), juce::Colour(0xff3cdc3c),
                                      juce::Colour(0xffffe600), juce::Colour(0xffff9a1f),
                                      juce::Colour(0xffe8202a)};

juce::Path Heart()
{
    juce::Path heart;
    const int steps = 96;
    for (int i = 0; i < steps; ++i)
    {
        const double t = juce::MathConstants<double>::twoPi * i / steps;
        const double x = 16.0 * std::pow(std::sin(t), 3.0);
        const double y =
            -(13.0 * std::cos(t) - 5.0 * std::cos(2.0 * t) - 2.0 * std::cos(3.0 * t) - std::cos(4.0 * t));
        if (i == 0)
            heart.startNewSubPath(static_cast<float>(x), static_cast<float>(y));
        else
            heart.lineTo(static_cast<float>(x), static_cast<float>(y));
    }
    heart.closeSubPath();
    heart.scaleToFit(1.0f, 1.5f, 13.0f, 13.0f, false);
    return heart;
}

juce::Image Draw(int kind)
{
    juce::Image image(juce::Image::ARGB, 15, 16, true);
    juce::Graphics g(image);
    const auto heart = Heart();

    if (kind >= 1 && kind <= 5)
    {
        g.setColour(stripeColours[kind - 1]);
        g.fillPath(heart);
    }
    else if (kind == 6)
    {
        // Bands across the diagonal from the top left to the bottom right (u = x / 15 + y / 16),
        // of equal width over the part of the diagonal that the heart covers.
        const float first = 0.4f, last = 1.35f;
        for (int band = 0; band < 5; ++band)
        {
            const float c0 = band == 0 ? -1.0f : first + (last - first) * band / 5.0f;
            const float c1 = band == 4 ? 3.0f : first + (last - first) * (band + 1) / 5.0f;
            juce::Path quad;
            quad.startNewSubPath(15.0f * c0, 0.0f);
            quad.lineTo(15.0f * c1, 0.0f);
            quad.lineTo(0.0f, 16.0f * c1);
            quad.lineTo(0.0f, 16.0f * c0);
            quad.closeSubPath();
            const juce::Graphics::ScopedSaveState state(g);
            g.reduceClipRegion(quad);
            g.setColour(stripeColours[band]);
            g.fillPath(heart);
        }
    }

    g.setColour(outline);
    g.strokePath(heart,
                 juce::PathStrokeType(1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: nelvo-rating-images <folder>\n";
        return 2;
    }
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const char* names[] = {"RatingEmpty",  "RatingBlue", "RatingGreen",  "RatingYellow",
                           "RatingOrange", "RatingRed",  "RatingStriped"};
    for (int kind = 0; kind < 7; ++kind)
    {
        const auto file = folder.getChildFile(juce::String(names[kind]) + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat png;
        if (!out.openedOk() || !png.writeImageToStream(Draw(kind), out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
