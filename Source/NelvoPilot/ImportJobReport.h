#pragma once

#include "SImportResult.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// What the log says when an import or load job has ended: one entry of a level and a text.
class ImportJobReport
{
public:
    // The sentence about the job's items; empty unless every item was processed. A job of several
    // kinds of items tells each kind's share. It tells of presets that were already stored (a
    // single preset by the name it is stored under), of a bank's programs that repeat one of the
    // same bank, and of a job whose files were all neither bank nor preset files.
    static juce::String ItemsText(const Nelvo::SImportResult& job);

    // The log entry of the finished job: its level (SLogEntry's levels) and text. The text is
    // empty for a load job without an items text (nothing is then logged).
    static std::uint8_t Compose(const Nelvo::SImportResult& job, juce::String& text);

    // How far a job got that stopped before its end: "17 of 30 done (15 imported, 1 already in the
    // database, 1 failed)"; an item counts once it has run.
    static juce::String StoppedProgress(const Nelvo::SImportResult& job);
};
