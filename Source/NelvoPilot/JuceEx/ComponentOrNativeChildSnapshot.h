#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture of what the component shows. When the component's native window has a child window
// (a wrapped plug-in's own editor lives in one), the picture is that child window as the X server
// shows it (the part its ancestors show), read through a private display connection; an unmapped
// child, or one not wholly on the screen, gives an invalid image (the capture failed). Otherwise the component paints itself
// into the picture (its local bounds, scale 1). Always opaque when taken from a native window.
// Message thread.
juce::Image createSnapshotOfComponentOrNativeChild(juce::Component& component);
