#include "FileChooserWindow.h"

#include "QuestionBox.h"

namespace
{
const char* const folderField = "Folder Name";
}

FileChooserWindow::FileChooserWindow(const juce::String& title, const juce::File& start,
                                     const juce::String& patterns, int browserFlags)
    : filter(patterns.containsNonWhitespaceChars() ? patterns : juce::String("*"), {}, {}),
      browser(browserFlags, start, &filter, nullptr),
      box(title, {}, browser, false, browser.findColour(juce::AlertWindow::backgroundColourId))
{
    // JUCE's window asks for a new folder's name in a window of its own that belongs to nothing:
    // the button asks through our questions instead, in JUCE's words.
    if (auto* content = box.getContentComponent())
        for (auto* child : content->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child);
                button != nullptr && button->getButtonText() == TRANS("New Folder"))
                button->onClick = [this] { AskForNewFolder(); };
}

FileChooserWindow::~FileChooserWindow()
{
    delete folderQuestion.getComponent();
    delete folderNotice.getComponent();
    box.exitModalState(0);
}

void FileChooserWindow::AskForNewFolder()
{
    if (!browser.getRoot().isDirectory())
        return;
    Nelvo::QuestionBox::Ask(
        {TRANS("New Folder"), TRANS("Please enter the name for the folder"), TRANS("Create Folder"),
         TRANS("Cancel")},
        juce::MessageBoxIconType::NoIcon, &box, folderQuestion,
        [this, open = juce::Component::SafePointer<juce::Component>(&box)](bool create)
        {
            if (create && open != nullptr && folderQuestion != nullptr)
                MakeFolder(folderQuestion->getTextEditorContents(folderField));
        },
        folderField);
    // No folder without a name: Create Folder (and Return) does nothing until the field holds a
    // name that can be a folder's, and the question stays open meanwhile.
    auto* question = folderQuestion.getComponent();
    auto* field = question != nullptr ? question->getTextEditor(folderField) : nullptr;
    if (field == nullptr)
        return;
    juce::Button* create = nullptr;
    for (auto* child : question->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child);
            button != nullptr && button->getButtonText() == TRANS("Create Folder"))
            create = button;
    if (create == nullptr)
        return;
    const auto nameAllowed = [field, create]
    { create->setEnabled(juce::File::createLegalFileName(field->getText()).isNotEmpty()); };
    nameAllowed();
    field->onTextChange = nameAllowed;
}

void FileChooserWindow::MakeFolder(const juce::String& typedName)
{
    const juce::String name = juce::File::createLegalFileName(typedName);
    if (name.isEmpty())
        return;
    if (!browser.getRoot().getChildFile(name).createDirectory())
        Nelvo::QuestionBox::Ask({TRANS("New Folder"), TRANS("Couldn't create the folder!"), TRANS("OK"), {}},
                                juce::MessageBoxIconType::WarningIcon, &box, folderNotice, {});
    browser.refresh();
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
