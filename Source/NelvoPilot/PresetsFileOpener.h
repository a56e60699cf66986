#pragma once

#include "CrashLogCheck.h"
#include "Db.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

class CBuildInfo;

namespace Nelvo
{
class NelvoDb;
}

// Opening the presets file of a wrapped plug-in: keying it, checking that it belongs to the
// plug-in, setting a foreign file aside, refusing a newer schema, enforcing foreign keys, creating
// or upgrading the schema and marking the file with the application ID. Every outcome is logged
// under the instance number; nothing is shown. Message thread only.
class PresetsFileOpener
{
public:
    // What the opening needs to know.
    struct SContext
    {
        Nelvo::NelvoDb& db;
        std::uint16_t instance = 0;
        // The wrapped plug-in's unique ID and descriptive name.
        std::int32_t wrappedUid = 0;
        juce::String wrappedName;
        // The current user (the creation and the upgrade record it).
        std::string userName;
        std::string computerName;
        std::string regionCode;
        // Key texts tried when the key text does not fit (the key setting's by default).
        std::vector<std::string> fallbackKeyTexts;
        // How long the opening waits while another instance opens the file, and whether it logs
        // when that lasts longer (else it only tells so in the outcome, for a caller that tries
        // again later instead of waiting).
        std::chrono::milliseconds openingWait{Nelvo::Db::openingWaitMs};
        bool logOtherOpening = true;
        // Where the check of a file with the log a crash left beside it runs, which reads the whole
        // file: given, it runs there, and the opening returns at once and goes on when it is called
        // again after the check has ended (outcome.checking tells so); else on the calling thread.
        CrashLogCheck* check = nullptr;
        // Without such a place, where the opening runs on a thread of its own (PresetsFileOpening):
        // set, the check is interrupted and the opening ends, closing the file; told when the check
        // begins.
        const std::atomic<bool>* stop = nullptr;
        std::function<void()> checkBegins{};
    };

    // What the opening found.
    struct SOutcome
    {
        bool alreadyOpen = false;
        bool existed = false;
        // The schema version of an existing file before its upgrade (0 when unknown or new).
        std::int64_t oldVersion = 0;
        // Another instance was opening the file for longer than the opening waits: nothing was
        // looked at, and a later try may open it.
        bool otherOpening = false;
        // The file is being checked with the log a crash left beside it (see SContext::check):
        // the opening holds the file's opening lock and goes on at the next call once the check
        // has ended.
        bool checking = false;
    };

    // True when the file is open at the current schema version afterwards; dbVersion then holds
    // that version. On failure the file is closed; dbVersion holds the version of a file that
    // was too new (else whatever was read). A file is set aside under a free backup name only
    // when it is really not the plug-in's: its key does not fit (SQLITE_NOTADB), it is damaged,
    // it holds none of the plug-in's tables, or it names no or another plug-in; and only when no
    // other connection has it open. Any other failure (a busy, locked, unreadable or read-only
    // file) leaves the file as it is. The whole opening holds the file's opening lock, so that
    // instances in other processes neither judge a file that is being made nor rename one that
    // was made just now; with a check under way on its own thread, until the call that takes its
    // result.
    static bool OpenPresetsFile(const SContext& context, SOutcome& outcome, std::int64_t& dbVersion);

    // The text the database key is derived from: the key identifier, an at sign and the printable
    // form of the unique ID. Never logged or shown.
    static std::string KeyText(std::int32_t uid);

    // A context with the user, computer and region names of the build information and the key
    // setting's fallback key texts.
    static SContext MakeContext(Nelvo::NelvoDb& db, std::uint16_t instance, std::int32_t wrappedUid,
                                const juce::String& wrappedName, const CBuildInfo& buildInfo);
};
