#pragma once

#include <juce_core/juce_core.h>

// Shows folders and files in the desktop's file manager through "xdg-open". The path travels as
// one argument of a spawned process, never through a shell, so no character of it (a quote, "|",
// "$(...)") has a meaning; the host process is not forked.
class DesktopOpener
{
public:
    // Opens folder when it exists as a folder. False when it does not or nothing could be started.
    static bool OpenFolder(const juce::File& folder);

    // Opens the folder that holds target (a file or folder); the folder must exist.
    static bool Reveal(const juce::File& target);

    // Opens a web page in the default browser. Only "https://" and "http://" addresses are
    // opened; the address should be percent-encoded already.
    static bool OpenWebPage(const juce::String& address);

    // The program that is started, looked up on PATH.
    static constexpr const char* program = "xdg-open";
};
