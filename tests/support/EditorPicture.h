// Opens a loaded plug-in's editor in a window of the X display, lets it run (effEditIdle) for a
// while, following the plug-in's size requests, and writes the window as the screen shows it to
// a PNG file. Plain types only (no Xlib, no JUCE in this header).
#pragma once

#include "RawHost.h"

#include <string>

namespace nelvo::test
{
// False, with error set, when there is no display, the editor does not open or the file cannot
// be written. width and height receive the picture's size.
bool SaveEditorPicture(RawHost& host, const std::string& pngPath, int idleMilliseconds, int& width, int& height,
                       std::string& error);
} // namespace nelvo::test
