// Pictures of the preset picker filled from a presets file of a few hundred presets:
// build/tests/picker_window/picker-shot <database|internal> <out.png> (under an X display).
#include "MessagePump.h"
#include "PickerHarness.h"
#include "PresetsChooser.h"

#include <iostream>

using nelvo::test::JuceHost;

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2. Any first argument other than "internal" gives the
    // database view.
    if (argc != 3)
    {
        std::cerr << "usage: picker-shot <database|internal> <out.png>\n";
        return 2;
    }
    const bool internal = std::string(argv[1]) == "internal";
    int result = 1;
    {
        PickerHarness p(90);
        p.Fill(300);
        auto& f = p.h.filter;
        f.mode = internal ? 1 : 0;
        f.selectedTagGroupRows = {1, 3};
        p.bar->UpdateTagsForFilterTagGroups();
        f.selectedRatingRows = {4};
        f.currentInternalRow = 2;
        f.selectedPresetRows = internal ? CPresetFilter::Rows{2} : CPresetFilter::Rows{};
        auto& picker = p.MakePicker();
        p.h.options.ChangeOption(p.h.options.showLogWindow, false, COptions::ShowLogWindow);
        picker.open({560, 420}, false, false);
        nelvo::test::runMessagesFor(200);
        if (!internal)
        {
            // Only the database view selects row 7, done as a user's click would do it.
            PickerHarness::Select(*picker.presetsChooser, {7});
            nelvo::test::runMessagesFor(200);
        }
        // What the window paints, as the screen shows it without a compositor.
        const auto image = picker.createComponentSnapshot(picker.getLocalBounds(), true, 1.0f);
        juce::File target(juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]));
        // The file is deleted first so that the stream writes a new file rather than appending to
        // an old one.
        target.deleteFile();
        juce::FileOutputStream stream(target);
        juce::PNGImageFormat png;
        if (image.isValid() && stream.openedOk() && png.writeImageToStream(image, stream))
            result = 0;
        picker.setVisible(false);
        // This lets the hiding be handled before the harness is destroyed.
        nelvo::test::runMessagesFor(20);
    }
    std::cout << (result == 0 ? "wrote " : "failed ") << argv[2] << "\n";
    return result;
}
