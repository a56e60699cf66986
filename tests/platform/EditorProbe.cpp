/*
 * Checks that a plug-in's editor really draws into a host-supplied X11 window. The function opens
 * its own Xlib connection, creates and maps a parent window of the requested size, and passes that
 * window to the plug-in through RawHost::dispatch with effEditOpen. It then alternates effEditIdle
 * with XGetImage reads of two pixels until both match the expected colours or the attempts run
 * out. Optionally it writes the matching frame to a PPM file. Finally it closes the editor and
 * tears down the window and the connection on every path past the display check.
 */
#include "EditorProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace nelvo::test
{
bool probeEditorColours(RawHost& host, int width, int height, uint32_t expectLeft, uint32_t expectRight,
                        uint32_t& left, uint32_t& right, std::string& error,
                        const std::string& screenshotPath)
{
    Display* d = nullptr;
    // Up to 20 tries 50 ms apart, so roughly one second of waiting for the display before giving
    // up.
    for (int attempt = 0; attempt < 20 && d == nullptr; ++attempt)
    {
        d = XOpenDisplay(nullptr); // Xvfb refuses connections for a moment while it resets
        if (d == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (d == nullptr)
    {
        error = "cannot open the X display";
        return false;
    }
    const int screen = DefaultScreen(d);
    // The parent has no border and a black background, so any pixel the editor has not painted yet
    // reads as 0x000000.
    Window parent = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
                                        0, BlackPixel(d, screen));
    // Mapping and syncing before effEditOpen ensures the window exists on the server when the
    // plug-in receives its id and creates a child in it.
    XMapWindow(d, parent);
    XSync(d, False);
    bool ok = true;
    // The X window id travels in the pointer argument, widened through uintptr_t; any answer other
    // than 1 skips the polling loop and the effEditClose.
    if (host.dispatch(effEditOpen, 0, 0, (void*)(uintptr_t)parent) != 1)
    {
        error = "effEditOpen did not answer 1";
        ok = false;
    }
    // At most 100 rounds of idle, read and 20 ms sleep, about 2 s in all; running out is not an
    // error, so ok stays true and the caller compares left and right itself.
    for (int attempt = 0; ok && attempt < 100; ++attempt)
    {
        // Raised each round, because XGetImage only returns defined contents for the parts of the
        // window that are visible.
        XRaiseWindow(d, parent);
        host.dispatch(effEditIdle);
        XSync(d, False);
        XImage* image = XGetImage(d, parent, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        if (image != nullptr)
        {
            // Masking keeps the low 24 bits, giving the 0xRRGGBB form the header promises when the
            // visual stores 8 bits per channel.
            left = (uint32_t)(XGetPixel(image, 5, height / 2) & 0xFFFFFF);
            right = (uint32_t)(XGetPixel(image, width - 5, height / 2) & 0xFFFFFF);
            const bool done = left == expectLeft && right == expectRight;
            if (done && !screenshotPath.empty())
            {
                // A binary PPM of the whole editor, for a person to look at.
                if (FILE* f = std::fopen(screenshotPath.c_str(), "wb"))
                {
                    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                        {
                            const unsigned long p = XGetPixel(image, x, y);
                            // Splits the pixel by the same 0xRRGGBB layout the colour comparison
                            // relies on; the cast to unsigned char keeps only 8 bits of each
                            // shift.
                            const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                                          (unsigned char)p};
                            std::fwrite(rgb, 1, 3, f);
                        }
                    std::fclose(f);
                }
            }
            // Each round's image is freed here, whether or not it matched.
            XDestroyImage(image);
            if (done)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Only reached with ok still true, so effEditClose is sent only for an editor that answered
    // effEditOpen.
    if (ok && host.dispatch(effEditClose) != 1)
    {
        error = "effEditClose did not answer 1";
        ok = false;
    }
    // The window and display are released on both the success and the failure paths.
    XDestroyWindow(d, parent);
    XCloseDisplay(d);
    return ok;
}
} // namespace nelvo::test
