#include "FileChooserWindow.h"

FileChooserWindow::FileChooserWindow(const juce::String& title, const juce::File& start,
                                     const juce::String& patterns, int browserFlags)
    : filter(patterns.containsNonWhitespaceChars() ? patterns : juce::String("*"), {}, {}),
      browser(browserFlags, start, &filter, nullptr),
      box(title, {}, browser, false, browser.findColour(juce::AlertWindow::backgroundColourId))
{
}

FileChooserWindow::~FileChooserWindow()
{
    box.exitModalState(0);
}

void FileChooserWindow::Open(juce::Component* part, Finished finished)
{
    box.centreWithDefaultSize(nullptr);
    // The window manager learns which window the chooser belongs to before it is mapped.
    follower.Opened(part);
    juce::Component::SafePointer<juce::FileBrowserComponent> chosen(&browser);
    box.enterModalState(true,
                        juce::ModalCallbackFunction::create(
                            [chosen, finished = std::move(finished)](int result)
                            {
                                // A chooser deleted before it closed reports nothing.
                                if (chosen == nullptr)
                                    return;
                                juce::Array<juce::File> files;
                                if (result != 0)
                                    for (int i = 0; i < chosen->getNumSelectedFiles(); ++i)
                                        files.add(chosen->getSelectedFile(i));
                                if (finished)
                                    finished(files);
                            }),
                        false);
}
