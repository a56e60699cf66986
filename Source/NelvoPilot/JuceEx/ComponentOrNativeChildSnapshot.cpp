/*
 * Takes a picture from the component's native child window, if it has one, by copying the captured
 * pixels into an ARGB image. A failed capture gives an empty image. With no peer or no child, the
 * component paints itself instead.
 */
#include "ComponentOrNativeChildSnapshot.h"

#include "NativeWindowCapture.h"

juce::Image createSnapshotOfComponentOrNativeChild(juce::Component& component)
{
    if (auto* peer = component.getPeer())
    {
        const auto window = (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle();
        Nelvo::SCapturedPixels pixels;
        bool hasChild = false;
        const bool captured = Nelvo::CaptureFirstChildWindow(window, pixels, hasChild);
        if (hasChild)
        {
            if (!captured)
                return {};
            juce::Image image(juce::Image::ARGB, pixels.width, pixels.height, false);
            {
                // Scoped so the bitmap writes are finished before the image is returned.
                const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
                // Pixels are row-major: with width 4, pixel (1, 2) is at index 2*4+1 = 9. The
                // size_t casts keep that product out of int range.
                for (int y = 0; y < pixels.height; ++y)
                    for (int x = 0; x < pixels.width; ++x)
                        data.setPixelColour(x, y,
                                            juce::Colour(pixels.argb[(size_t)y * (size_t)pixels.width + (size_t)x]));
            }
            return image;
        }
    }
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}
