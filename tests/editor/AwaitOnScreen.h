// The newest window of a kind on the desktop, once the X server shows it (nullptr when none does
// before the pump's deadline).
#pragma once

#include "EditorHarness.h"
#include "ScreenProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nelvo::test
{
template <typename T>
T* awaitOnScreen()
{
    T* shown = nullptr;
    EditorHarness::PumpUntil(
        [&]
        {
            shown = nullptr;
            auto& desktop = juce::Desktop::getInstance();
            for (int i = desktop.getNumComponents(); --i >= 0 && shown == nullptr;)
                if (auto* found = dynamic_cast<T*>(desktop.getComponent(i)); found != nullptr)
                    shown = isOnScreen(*found) ? found : nullptr;
            return shown != nullptr;
        });
    return shown;
}
} // namespace nelvo::test
