#pragma once

#include "DbCrashRecovery.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The check of a presets file with the log that a session ended without closing it left beside
// it, or without logs beside it that could not be shown to be its own (set aside): SQLite reads
// the whole file for it (about 12 ms a MB), so it runs on a thread of its own and the host's GUI
// thread never waits for it. The GUI thread starts it, asks for its result without waiting (on its
// retry timer) and, when the bar goes first, stops it: SQLite is interrupted, and the thread is
// joined before anything it uses goes. Owned by the control bar; message thread only, apart from
// the check itself.
class CrashLogCheck
{
public:
    // What the check found (DbCrashRecovery).
    using SResult = Nelvo::DbCrashRecovery::SResult;
    // The check itself; it ends soon once stop is set.
    using Check = std::function<SResult(const std::atomic<bool>& stop)>;
    // Told the result of a check whose result nobody took (it was stopped).
    using Abandoned = std::function<void(const SResult&)>;

    CrashLogCheck() = default;
    // Stops a check under way.
    ~CrashLogCheck();
    CrashLogCheck(const CrashLogCheck&) = delete;
    CrashLogCheck& operator=(const CrashLogCheck&) = delete;

    // Begins the check on its thread. False when no thread could be started (nothing runs then)
    // or a check was started whose result was not taken yet.
    bool Start(Check check, Abandoned abandoned);
    // Whether a check was started whose result was not taken yet.
    bool Started() const { return worker.joinable(); }
    // The result once the check has ended (its thread is joined then), else nothing; never waits
    // for the check. Afterwards nothing is started.
    std::optional<SResult> TakeResult();
    // Interrupts a check under way, waits for its thread (it ends within a key derivation, as no
    // read of the file is under way then), tells its result to the abandoned function and closes
    // the file the check opened.
    void Stop();

private:
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    // Written by the check's thread before done is set.
    SResult result;
    Abandoned abandonedResult;
};
