#pragma once

#include "IOptionChangedListener.h"
#include "ListenerList.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The user's options of one plug-in instance, held by the processor so that they outlive the
// editor; not stored anywhere, so every new instance starts from these defaults. Every writer
// changes an option through ChangeOption, which tells the listeners.
class COptions
{
public:
    enum OptionCode : std::uint8_t
    {
        ToolTipsOnBar = 1,
        InfoTips = 2,
        MaintenanceMode = 3,
        ShowLogWindow = 4,
        ShowCounters = 5,
        ColorBarSource = 6
    };

    // Values of colorBarSource besides a tag group's ID.
    static constexpr std::int32_t colorBarNone = 900000;
    static constexpr std::int32_t colorBarAuthors = 100000;
    static constexpr std::int32_t colorBarBanks = 200000;

    // Stores value in field when it differs and then calls optionChanged (code) on every listener,
    // the last registered first; a listener may unregister itself or others during the call.
    // Returns whether the value changed.
    template <typename T>
    bool ChangeOption(T& field, const T& value, std::uint8_t code)
    {
        if (field == value)
            return false;

        field = value;
        Nelvo::CallListenersLastToFirst(listeners,
                                        [code](Nelvo::IOptionChangedListener& l) { l.optionChanged(code); });
        return true;
    }

    // Listeners are not owned; each removes itself before it is destroyed.
    juce::Array<Nelvo::IOptionChangedListener*> listeners;
    bool toolTipsOnBar = false;
    bool infoTips = false;
    bool maintenanceMode = false;
    bool searchHintFlag = false;
    bool showLogWindow = false;
    bool showCounters = true;
    std::int32_t colorBarSource = -1; // the built-in tag group "Category"
    float pickerAlpha = 0.93f;
};
