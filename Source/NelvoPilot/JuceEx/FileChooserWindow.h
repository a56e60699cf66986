#pragma once

#include "EditorWindowFollower.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// JUCE's file chooser window (its file browser in its dialog box), opened like every window of
// ours: it belongs to the window it is opened from (EditorWindowFollower), stays above that
// window only, leaves the screen with it and never shows on the task bar, and so do the windows it
// opens itself (the name of a new folder, and the notice when it cannot be made). It asks nothing
// before a file is replaced: the caller asks its own question. Message thread only.
class FileChooserWindow
{
public:
    // The chosen files; none when the chooser was cancelled or closed.
    using Finished = std::function<void(const juce::Array<juce::File>&)>;

    // browserFlags: juce::FileBrowserComponent's flags; patterns: file patterns ("*.fxb;*.fxp"),
    // empty for every file.
    FileChooserWindow(const juce::String& title, const juce::File& start, const juce::String& patterns,
                      int browserFlags);
    ~FileChooserWindow();

    // Shows the window, belonging to the window that holds part. finished is called once, when
    // the window closes (never once this object is deleted); it may delete this object.
    void Open(juce::Component* part, Finished finished);

    juce::FileChooserDialogBox& GetWindow() noexcept { return box; }

private:
    // The "New Folder" button's question for the name, then the folder made in the listed one.
    void AskForNewFolder();
    void MakeFolder(const juce::String& typedName);

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox box;
    EditorWindowFollower follower{box};
    // The open question for a new folder's name, and the notice that it could not be made.
    juce::Component::SafePointer<juce::AlertWindow> folderQuestion, folderNotice;

    JUCE_DECLARE_NON_COPYABLE(FileChooserWindow)
};
