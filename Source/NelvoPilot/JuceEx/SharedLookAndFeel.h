#pragma once

#include "NelvoLookAndFeel.h"

namespace Nelvo
{
// A counted reference to the one look-and-feel of this plug-in library (light V4 scheme). While
// any reference lives, that look-and-feel is JUCE's default; the last reference to go restores
// JUCE's own default and deletes it. The control bar holds one, and so does every dialog, which
// also sets it on its own window, so that no window of ours depends on the default alone.
// Message thread only.
class SharedLookAndFeel
{
public:
    SharedLookAndFeel() = default;

    NelvoLookAndFeel& get() const { return holder->lookAndFeel; }
    NelvoLookAndFeel* operator->() const { return &holder->lookAndFeel; }

private:
    struct Holder
    {
        Holder();
        ~Holder();

        NelvoLookAndFeel lookAndFeel;
    };

    juce::SharedResourcePointer<Holder> holder;
};
} // namespace Nelvo
