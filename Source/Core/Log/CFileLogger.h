#pragma once

#include "CLogData.h"
#include "ILogger.h"
#include "SLogEntry.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>
#include <string>

namespace Nelvo
{
// The log file of this library file: one line per entry, flushed at once. Logger id 0; takes
// every level. One exists while any plug-in instance of the library is alive (gFileLogger).
class CFileLogger : public ILogger
{
public:
    CFileLogger();
    ~CFileLogger() override;

    // Opens the file for appending and empties it when no other logger (of this process or
    // another, such as a host's plug-in scanner loading the same library) has it open; then holds
    // it shared, so that no later one empties it meanwhile, waiting up to shareWait for one that
    // is emptying it now. Returns false (and stays closed) when it cannot; failure (may be null)
    // then receives a line worth logging when the reason is no plain missing or unwritable path:
    // a symbolic link at the path (never followed), or no shared hold in time.
    bool Open(const juce::File& file, juce::String* failure = nullptr,
              std::chrono::milliseconds shareWait = defaultShareWait);
    bool IsOpen() const;
    void Close();

    // Writes the entry's line; false when the file is not open.
    bool Log(const SLogEntry& entry) override;

    // One line of the file, line end included: local time of day "HH:MM:SS:mmm", then TAB-separated
    // the instance number, the level name and the text (in double quotes when it holds a TAB), then
    // the file name when there is one and the line when it is 0 or more.
    static std::string FormatLine(const SLogEntry& entry);

    // End of an instance's start-up: copies the records of its in-memory log, removes those below
    // Verbose from it, and when it is the only live instance creates gFileLogger on the log file;
    // if that file opened, registers the file logger and writes the copied records into it.
    // Finally raises the in-memory log's minimum level to Verbose.
    static void FinishInstanceStartUp(CLogData& logData, bool onlyLiveInstance, const juce::File& logFile);
    // When the last live instance goes: unregisters the file logger (when its file is open),
    // closes the file and deletes the logger.
    static void DeleteShared();

    // How long an opening waits for another logger that is emptying the file.
    static constexpr std::chrono::milliseconds defaultShareWait{2000};

private:
    // Writes the bytes at the end of the file; false when not all of them went out.
    bool Write(const std::string& bytes);

    int fd = -1;
};
} // namespace Nelvo

// The file logger of this library file; null while no instance is alive.
extern std::unique_ptr<Nelvo::CFileLogger> gFileLogger;
