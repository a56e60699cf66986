// nelvo-shot <view> <out.png>: builds one named view of the interface, shows it in a real
// top-level window under the X display (Xvfb in CI) and writes a PNG of that window as the
// screen shows it. Without arguments it lists the views.
#include "MessagePump.h"
#include "NelvoShot.h"
#include "ScreenProbe.h"

#include <iostream>
#include <vector>

namespace
{
// A plain top-level window around a view that is not a window itself.
class PlainWindow : public juce::Component
{
public:
    // The content sits 12 pixels in from each edge: a 280 x 56 form gets a 304 x 80 window at 40,
    // 40; addToDesktop with no style flags asks for no native title bar.
    explicit PlainWindow(juce::Component& content)
    {
        setOpaque(true);
        content.setTopLeftPosition(12, 12);
        addAndMakeVisible(content);
        setBounds(40, 40, content.getWidth() + 24, content.getHeight() + 24);
        addToDesktop(0);
    }
    // The content belongs to the Shot, so it is taken out before this window is destroyed instead
    // of going with it.
    ~PlainWindow() override { removeAllChildren(); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xffefefef)); }
};

void ListViews()
{
    std::cout << "usage: nelvo-shot <view> <out.png>\nviews:\n";
    for (const auto& view : nelvo::shot::Views())
        std::cout << "  " << view.name << "  " << view.description << "\n";
}

int Run(const nelvo::shot::View& view, const juce::File& out)
{
    auto shot = view.make();
    std::unique_ptr<PlainWindow> plain;
    // A view that is already a desktop window is shot as it is; anything else goes into a
    // PlainWindow first.
    juce::Component* window = shot.component != nullptr ? shot.component.get() : shot.window;
    if (!window->isOnDesktop())
    {
        plain = std::make_unique<PlainWindow>(*window);
        window = plain.get();
    }
    window->setVisible(true);
    window->toFront(true);
    // Waits up to two seconds for the window to show, then lets pending layout and paints run.
    nelvo::test::runMessagesUntil([&] { return window->isShowing(); }, 2000);
    nelvo::test::runMessagesFor(200);
    if (shot.afterShown)
    {
        shot.afterShown();
        nelvo::test::runMessagesFor(200);
    }
    window->repaint();
    nelvo::test::runMessagesFor(200);

    const auto area = window->getScreenBounds();
    std::vector<uint32_t> pixels;
    int status = 0;
    if (!nelvo::test::grabScreenRect(area.getX(), area.getY(), area.getWidth(), area.getHeight(), pixels))
    {
        std::cerr << "nelvo-shot: cannot read the screen (is DISPLAY set?)\n";
        status = 1;
    }
    else
    {
        // The grabbed pixels come row by row, width times height; the top byte is set so every
        // pixel is opaque.
        juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                image.setPixelAt(x, y, juce::Colour(0xff000000u | pixels[(size_t)(y * area.getWidth() + x)]));
        // The old file goes first, because a FileOutputStream on an existing file writes after its
        // end.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream(image, stream))
        {
            std::cerr << "nelvo-shot: cannot write " << out.getFullPathName() << "\n";
            status = 1;
        }
    }

    // The plain window lets go of the content, then the content goes, then the kept objects from
    // last to first, so each outlives what was made after it.
    plain.reset();
    shot.component.reset();
    while (!shot.keep.empty())
        shot.keep.pop_back();
    nelvo::test::runMessagesFor(50);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 for a usage error or an unknown view, 1 when there is no display or the shot
    // fails.
    if (argc != 3)
    {
        ListViews();
        return 2;
    }
    const juce::String name(argv[1]);
    const auto& views = nelvo::shot::Views();
    const auto found =
        std::find_if(views.begin(), views.end(), [&](const auto& p) { return name == p.name; });
    if (found == views.end())
    {
        std::cerr << "nelvo-shot: no view named '" << argv[1] << "'\n";
        ListViews();
        return 2;
    }

    nelvo::test::prepareX11ForJuce();
    if (!nelvo::test::haveDisplay())
    {
        std::cerr << "nelvo-shot: no X display\n";
        return 1;
    }
    int status = 0;
    {
        // The GUI's inner scope ends only after Run has destroyed every component of the view.
        juce::ScopedJuceInitialiser_GUI gui;
        status = Run(*found, juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
    }
    return status;
}
