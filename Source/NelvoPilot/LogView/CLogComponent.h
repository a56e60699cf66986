#pragma once

#include "CImageButtonEx.h"
#include "CLogTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
// The log view: a gold header above the log table. A click on the header hides it; a new record
// of level Warning or worse shows it again. It starts hidden.
class CLogComponent : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr int frameThickness = 2;
    static constexpr int gap = 3;
    static constexpr int headerHeight = 22;

    CLogComponent(CLogData& logData, std::int64_t lastSeenNumber, bool previousBlink);
    ~CLogComponent() override;

    CLogTable& GetTable() { return table; }
    CImageButtonEx& GetHeader() { return header; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void buttonClicked(juce::Button* button) override;

private:
    CImageButtonEx header;
    CLogTable table;

    JUCE_DECLARE_NON_COPYABLE(CLogComponent)
};
} // namespace Nelvo
