#pragma once

#include "CLogData.h"
#include "SLogEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Nelvo
{
// The log view: starts hidden; knows the highest record number it has taken and whether a record
// of level Warning or worse arrived that nobody saw.
class CLogComponent : public juce::Component
{
public:
    CLogComponent(CLogData& log, std::int64_t shownBefore, bool blinkBefore)
        : logData(log), lastTaken(shownBefore), unseenWarning(blinkBefore)
    {
        for (const auto* record : logData.GetRecordsAfter(lastTaken))
            if (record->level >= SLogEntry::Warning)
                unseenWarning = true;
        lastTaken = logData.GetLastNumber();
        setVisible(false);
    }

    bool TakeUnseenWarningFlag()
    {
        const bool was = unseenWarning;
        unseenWarning = false;
        return was;
    }
    std::int64_t GetShownCount() const { return lastTaken; }

private:
    CLogData& logData;
    std::int64_t lastTaken;
    bool unseenWarning;
};
} // namespace Nelvo
