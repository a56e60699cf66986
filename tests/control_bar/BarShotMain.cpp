// Pictures of the control bar alone, as a musician sees it above a plug-in, or with one of its
// menus open:
//   build/tests/control_bar/bar-shot <width> <out.png> [bank|preset|general]
// The bar wraps the fixture plug-in, has a presets file with a few tagged presets, the filter set
// to one tag, a loaded preset and the error indicator showing "!". It is shown in a real window
// on the X display and the window's pixels are written as PNG.
#include "MessagePump.h"
#include "BarHarness.h"
#include "CGuiLayout.h"
#include "COptions.h"
#include "FixturePaths.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "ScreenProbe.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace
{
// Reads a binary PPM (P6, maxval 255) into an image.
juce::Image readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0 || maxval != 255)
        return {};
    juce::Image image(juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            unsigned char rgb[3] = {};
            in.read(reinterpret_cast<char*>(rgb), 3);
            image.setPixelAt(x, y, juce::Colour(rgb[0], rgb[1], rgb[2]));
        }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
    {
        std::cerr << "usage: bar-shot <width> <out.png> [bank|preset|general]\n";
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const std::string out = argv[2];
    const std::string menu = argc == 4 ? argv[3] : "";
    int result = 1;
    {
        BarHarness h(60, nelvo::fixture_paths::fixture_effect_params);
        h.options.colorBarSource = COptions::colorBarAuthors;
        auto bar = h.MakeBar();
        h.OpenPresetsFile(*bar);
        const long long pad = bar->tags->Rows.size() > 1 ? bar->tags->Rows[1].ID : -101;
        h.AddPreset(*bar, "Warm Analog Strings", 0.4f, {pad});
        h.AddPreset(*bar, "Glass Pad", 0.6f, {pad});
        bar->tags->Refresh();
        h.filter.selectedTagRows = {1};
        h.filter.tagIds = {pad};
        bar->RefreshDbPresets(true);
        bar->LoadDbPresetIntoVST(1);
        bar->PostProgramChange(0);

        bar->GetLayout().editorWidth = width;
        bar->GetLayout().FitControlsToWidth(false, true);
        bar->BuildGUI();
        bar->UpdateFilterType();
        LogError("shown as the blinking indicator", 60);

        juce::Component window;
        window.setOpaque(true);
        window.setSize(bar->getWidth(), bar->getHeight());
        window.addAndMakeVisible(*bar);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setTopLeftPosition(40, 40);
        window.setVisible(true);
        nelvo::test::runMessagesFor(400);
        auto area = window.getScreenBounds();
        if (!menu.empty())
        {
            auto& button = menu == "bank" ? bar->filterMenuButton
                           : menu == "preset" ? bar->presetMenuButton
                                              : bar->generalMenuButton;
            juce::Desktop::setMousePosition(button.getScreenBounds().getCentre());
            // Menus stay open only while this program is the active one.
            window.toFront(true);
            nelvo::test::runMessagesFor(100);
            button.triggerClick();
            nelvo::test::runMessagesFor(600);
            // The picture takes in every window on the screen: the bar's and the menu's.
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* c = desktop.getComponent(i); c != nullptr && c->isVisible())
                    area = area.getUnion(c->getScreenBounds());
            area = area.expanded(4);
        }
        const std::string ppm = out + ".ppm";
        if (nelvo::test::saveScreenRect(area.getX(), area.getY(), area.getWidth(), area.getHeight(), ppm))
        {
            const auto image = readPpm(ppm);
            juce::File target(juce::File::getCurrentWorkingDirectory().getChildFile(out));
            target.deleteFile();
            juce::FileOutputStream stream(target);
            juce::PNGImageFormat png;
            if (image.isValid() && stream.openedOk() && png.writeImageToStream(image, stream))
                result = 0;
            std::remove(ppm.c_str());
        }
        juce::PopupMenu::dismissAllActiveMenus();
        nelvo::test::runMessagesFor(50);
        window.removeChildComponent(bar.get());
        window.removeFromDesktop();
    }
    std::cout << (result == 0 ? "wrote " : "failed ") << out << "\n";
    return result;
}
