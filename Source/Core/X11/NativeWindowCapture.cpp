/*
 * Reads a window's pixels straight from the X server into plain 0xAARRGGBB values. Each public
 * entry point opens its own PrivateXDisplay, and capture refuses anything that is not viewable,
 * not true colour, or not wholly on the screen. visibleRect walks up the ancestors to find the
 * part the parents leave showing, so only that part is requested with XGetImage. Channel then
 * scales each colour mask to 8 bits. On any failure the public functions leave pixels empty, so a
 * partial image never reaches the caller.
 */
#include "NativeWindowCapture.h"

#include "PrivateXDisplay.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace Nelvo
{
namespace
{
struct Rect
{
    long x1, y1, x2, y2;
};

// Gives a rectangle with x2 <= x1 or y2 <= y1 when a and b do not overlap, so callers must check
// for emptiness themselves.
Rect intersect(const Rect& a, const Rect& b)
{
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// The window's rectangle in root coordinates, cut to the screen and to every ancestor (the part
// the X server can show). Empty when anything on the way cannot be read or is not viewable.
bool visibleRect(PrivateXDisplay& px, ::Window window, const XWindowAttributes& attributes, Rect& whole,
                 Rect& visible)
{
    Display* d = px.display;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    // The window's origin in root coordinates. Every later step is measured from here.
    if (!XTranslateCoordinates(d, window, attributes.root, 0, 0, &rootX, &rootY, &child) || !px.Sound())
        return false;
    // The sums are in long so that a position plus a width cannot overflow int before being cut.
    whole = {rootX, rootY, (long)rootX + attributes.width, (long)rootY + attributes.height};
    visible = intersect(whole, {0, 0, WidthOfScreen(attributes.screen), HeightOfScreen(attributes.screen)});

    ::Window current = window;
    // Each pass clips visible by one parent's rectangle in root coordinates. Deeper trees than 64
    // levels give false.
    for (int depth = 0; depth < 64; ++depth)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        const Status queried = XQueryTree(d, current, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        if (!queried || !px.Sound())
            return false;
        // Reaching a parent that is the root (or no parent) ends the walk with visible complete.
        if (parent == 0 || parent == root)
            return true;
        XWindowAttributes parentAttributes;
        // An ancestor that is unmapped hides the window even when the window itself reports
        // IsViewable.
        if (!XGetWindowAttributes(d, parent, &parentAttributes) || !px.Sound()
            || parentAttributes.map_state != IsViewable)
            return false;
        int px0 = 0, py0 = 0;
        if (!XTranslateCoordinates(d, parent, root, 0, 0, &px0, &py0, &child) || !px.Sound())
            return false;
        visible = intersect(visible, {px0, py0, (long)px0 + parentAttributes.width,
                                      (long)py0 + parentAttributes.height});
        current = parent;
    }
    return false;
}

// Position and width of a colour mask, to scale its channel to 8 bits.
struct Channel
{
    int shift = 0;
    int bits = 0;
    explicit Channel(unsigned long mask)
    {
        if (mask == 0)
            return;
        // Example: mask 0xF800 gives shift 11 after the first loop and bits 5 after the second.
        while ((mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        while ((mask & 1) != 0)
        {
            mask >>= 1;
            ++bits;
        }
    }
    std::uint32_t Read(unsigned long pixel) const
    {
        const unsigned long value = (pixel >> shift) & ((1ul << bits) - 1);
        // Wider channels keep their top 8 bits, so a 10-bit value drops its low 2 bits. Narrower
        // ones are scaled with rounding: with 5 bits, 31 gives (7905+15)/31 = 255 and 16 gives
        // 4095/31 = 132.
        return bits >= 8 ? (std::uint32_t)(value >> (bits - 8))
                         : (std::uint32_t)((value * 255 + ((1ul << bits) - 1) / 2) / ((1ul << bits) - 1));
    }
};

bool capture(PrivateXDisplay& px, ::Window window, SCapturedPixels& pixels)
{
    Display* d = px.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(d, window, &attributes) || !px.Sound())
        return false;
    if (attributes.map_state != IsViewable || attributes.width < 1 || attributes.height < 1
        || attributes.visual == nullptr || attributes.visual->c_class != TrueColor)
        return false;

    Rect whole{}, visible{};
    if (!visibleRect(px, window, attributes, whole, visible))
        return false;
    // Whatever lies beyond the screen cannot be read (the server refuses such a read): a window
    // not wholly on the screen gives no picture. Of a window that its parents cut, the part they
    // show is read.
    const Rect screen{0, 0, WidthOfScreen(attributes.screen), HeightOfScreen(attributes.screen)};
    const Rect onScreen = intersect(whole, screen);
    // Example: whole {-10,0,90,50} on a 1920x1080 screen cuts to {0,0,90,50}, which differs, so
    // the capture is refused.
    if (onScreen.x1 != whole.x1 || onScreen.y1 != whole.y1 || onScreen.x2 != whole.x2 || onScreen.y2 != whole.y2)
        return false;
    if (visible.x2 <= visible.x1 || visible.y2 <= visible.y1)
        return false;
    // The offset of the visible part inside the window, since XGetImage takes window-relative
    // coordinates. Example: whole starting at y 100 and visible starting at 150 gives y = 50.
    const int x = (int)(visible.x1 - whole.x1), y = (int)(visible.y1 - whole.y1);
    const int width = (int)(visible.x2 - visible.x1), height = (int)(visible.y2 - visible.y1);

    XImage* image = XGetImage(d, window, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    // The connection's state is read right after the request, before the image is examined.
    const bool sound = px.Sound();
    if (image == nullptr)
        return false;
    // A zero mask would give Channel no bits to scale, so such an image is dropped.
    if (!sound || image->red_mask == 0 || image->green_mask == 0 || image->blue_mask == 0)
    {
        XDestroyImage(image);
        return false;
    }

    const Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    pixels.width = width;
    pixels.height = height;
    pixels.argb.resize((size_t)pixels.width * (size_t)pixels.height);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const unsigned long p = XGetPixel(image, x, y);
            // Row-major index; alpha is forced to 0xFF since X true-colour pixels carry none here.
            pixels.argb[(size_t)y * (size_t)pixels.width + (size_t)x] =
                0xFF000000u | (red.Read(p) << 16) | (green.Read(p) << 8) | blue.Read(p);
        }
    XDestroyImage(image);
    return true;
}
} // namespace

bool CaptureFirstChildWindow(unsigned long parent, SCapturedPixels& pixels, bool& hasChild)
{
    pixels = {};
    hasChild = false;
    PrivateXDisplay px;
    if (px.display == nullptr || parent == 0)
        return false;

    ::Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int count = 0;
    // Only the first entry of the child list is taken; XQueryTree lists children bottom-most
    // first.
    const Status queried = XQueryTree(px.display, (::Window)parent, &root, &parentOfParent, &children, &count);
    ::Window child = 0;
    if (children != nullptr)
    {
        if (count > 0)
            child = children[0];
        XFree(children);
    }
    if (!queried || !px.Sound() || child == 0)
        return false;

    // hasChild is true from here even if the capture below fails, so callers can tell "no child"
    // from "unreadable child".
    hasChild = true;
    if (capture(px, child, pixels))
        return true;
    pixels = {};
    return false;
}

bool CaptureNativeWindow(unsigned long window, SCapturedPixels& pixels)
{
    pixels = {};
    PrivateXDisplay px;
    if (px.display == nullptr || window == 0)
        return false;
    if (capture(px, (::Window)window, pixels))
        return true;
    pixels = {};
    return false;
}
} // namespace Nelvo
