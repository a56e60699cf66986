#pragma once

#include "SImportItem.h"
#include "SImportProgress.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace Nelvo
{
// The texts between the import worker and the import dialog: progress "P:<item>:<ms>:<text>",
// one item to run "I:<bank>:<internal>:<load>:<auto>:<type>:<author>:<name or path>" and the end
// of the job "F:<1 canceled | 0>". Numbers are read like atoi, but saturating: leading blanks and
// a sign are allowed, reading stops at the first other character, a field without digits is 0.
// The last field of a message is its whole rest, colons included.
class ImportJobMessages
{
public:
    // The markers that stand for the wrapped plug-in's current program and its internal bank in
    // a job's list of files (exact, case-sensitive).
    static constexpr const char* currentProgramMarker = "%IP&";
    static constexpr const char* internalBankMarker = "%IB&";
    // The text of item 0 while an import waits for Start.
    static constexpr const char* startPrompt =
        "Adjust options below if desired and then click the 'Start' button.";

    // text is UTF-8.
    static void encodeProgressMessage(const char* text, std::int32_t itemNumber, std::uint64_t remainingMs,
                                      juce::String& message);
    // False for a malformed message; progress is reset first and keeps what was decoded before
    // the fault.
    static bool decodeProgressMessage(const juce::String& message, SImportProgress& progress);

    static void encodeImportItemMessage(bool isBank, bool isInternal, bool loadMode, std::int32_t authorId,
                                        bool autoAssign, std::int32_t typeId, const juce::String& nameOrPath,
                                        juce::String& message);
    // False for a malformed message; item keeps what was decoded before the fault.
    static bool decodeImportItemMessage(const juce::String& message, SImportItem& item);

    static juce::String encodeFinishedMessage(bool canceled);

    // atoi over [begin, end), saturating at the limits of the result type.
    static std::int32_t parseInt32(juce::String::CharPointerType begin, juce::String::CharPointerType end);
    static std::int64_t parseInt64(juce::String::CharPointerType begin, juce::String::CharPointerType end);
};
} // namespace Nelvo
