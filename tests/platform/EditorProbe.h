// Opens a plug-in's editor (through a RawHost) in an X11 window of our own and reads back two
// pixels: one in the middle of the left edge region (x = 5) and one near the right edge
// (x = width - 5), at half the height. Kept apart from the tests because Xlib's macros clash
// with GoogleTest's names.
#pragma once

#include "RawHost.h"

#include <cstdint>
#include <string>

namespace nelvo::test
{
// Calls effEditOpen with a mapped parent window, effEditIdle until the expected colours show (at
// most about 2 s), then effEditClose. False (with error) when no display or the editor did not
// open / close; left and right get the colours last read (0xRRGGBB).
bool probeEditorColours(RawHost& host, int width, int height, uint32_t expectLeft, uint32_t expectRight,
                        uint32_t& left, uint32_t& right, std::string& error,
                        const std::string& screenshotPath = {});
}
