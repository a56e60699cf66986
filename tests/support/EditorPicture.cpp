/*
 * Captures a plug-in editor as a PNG. SaveEditorPicture opens an X display and sizes a window from
 * effEditGetRect, then opens the editor in it. It sends effEditIdle and drains X events for the
 * given time, while a temporary host hook resizes the window on audioMasterSizeWindow. Finally it
 * reads the window with XGetImage, turns it into 8-bit RGB rows and passes them to writePng. Once
 * the display is open, every path restores the previous hook and releases the window and display.
 */
#include "EditorPicture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace nelvo::test
{
namespace
{
// Returning lets Xlib drop the error instead of ending the process.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    // libpng returns here through longjmp on an error; ok then becomes false, and the struct and
    // file are still released below.
    if (ok && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, f);
        png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgb.data() + (size_t)y * (size_t)width * 3));
        png_write_end(png, nullptr);
    }
    else
        ok = false;
    png_destroy_write_struct(&png, &info);
    // The file is closed even after a failure; either failure gives false.
    return std::fclose(f) == 0 && ok;
}
} // namespace

bool SaveEditorPicture(RawHost& host, const std::string& pngPath, int idleMilliseconds, int& width, int& height,
                       std::string& error)
{
    // Without DISPLAY no connection is tried.
    Display* d = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (d == nullptr)
    {
        error = "no X display";
        return false;
    }
    // Hosts install an error handler; without one Xlib ends the process on the first error.
    XSetErrorHandler(ignoreXErrors);

    // 400 by 300 is used when the plug-in gives no rectangle or one with no width or height.
    width = 400;
    height = 300;
    ERect* rect = nullptr;
    if (host.dispatch(effEditGetRect, 0, 0, &rect) != 0 && rect != nullptr && rect->right > rect->left
        && rect->bottom > rect->top)
    {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d, screen);
    // The black background shows wherever the editor draws nothing.
    const Window window = XCreateWindow(d, RootWindow(d, screen), 0, 0, (unsigned)width, (unsigned)height, 0,
                                        CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
    XStoreName(d, window, "nelvo-host");
    XMapRaised(d, window);
    // The window exists on the server before the editor is given its handle.
    XSync(d, False);

    // The plug-in asks for its size through audioMasterSizeWindow; the window follows.
    int wantedWidth = 0, wantedHeight = 0;
    auto previousHook = host.options().hook;
    // The hook captures locals by reference, so the previous hook is put back before this function
    // returns.
    host.options().hook = [&](int opcode, int index, VstIntPtr value, void*, float) -> std::optional<VstIntPtr>
    {
        if (opcode != audioMasterSizeWindow)
            return std::nullopt;
        wantedWidth = index;
        wantedHeight = (int)value;
        // Returning 1 accepts the size request.
        return 1;
    };

    bool ok = host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) != 0;
    if (!ok)
        error = "the editor does not open";
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleMilliseconds);
    while (ok && std::chrono::steady_clock::now() < end)
    {
        host.dispatch(effEditIdle);
        // Only a new nonzero size resizes the window.
        if (wantedWidth > 0 && wantedHeight > 0 && (wantedWidth != width || wantedHeight != height))
        {
            width = wantedWidth;
            height = wantedHeight;
            XResizeWindow(d, window, (unsigned)width, (unsigned)height);
        }
        // Queued events are drained so they do not pile up during the wait.
        while (XPending(d) > 0)
        {
            XEvent e;
            XNextEvent(d, &e);
        }
        XSync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    if (ok)
    {
        // What the screen shows of the window (no compositor: what a person sees).
        XImage* image = XGetImage(d, window, 0, 0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        if (image == nullptr)
        {
            ok = false;
            error = "the window cannot be read";
        }
        else
        {
            std::vector<unsigned char> rgb((size_t)width * (size_t)height * 3);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const unsigned long p = XGetPixel(image, x, y);
                    unsigned char* o = &rgb[((size_t)y * (size_t)width + (size_t)x) * 3];
                    // With 8 bits per channel at bits 16, 8 and 0, the pixel 0x336699 gives 0x33,
                    // 0x66, 0x99.
                    o[0] = (unsigned char)((p & image->red_mask) >> 16);
                    o[1] = (unsigned char)((p & image->green_mask) >> 8);
                    o[2] = (unsigned char)(p & image->blue_mask);
                }
            XDestroyImage(image);
            ok = writePng(pngPath, width, height, rgb);
            if (!ok)
                error = "cannot write " + pngPath;
        }
        // The editor is closed after the capture, and a few idle calls follow it before the hook
        // is restored.
        host.dispatch(effEditClose);
        for (int i = 0; i < 5; ++i)
            host.dispatch(effEditIdle);
    }
    host.options().hook = previousHook;
    XDestroyWindow(d, window);
    XCloseDisplay(d);
    return ok;
}
} // namespace nelvo::test
