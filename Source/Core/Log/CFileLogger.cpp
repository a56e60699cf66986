#include "CFileLogger.h"

#include "AdvisoryLock.h"
#include "CLoggerRegistry.h"
#include "FileSizeLimit.h"
#include "LogFunctions.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<Nelvo::CFileLogger> gFileLogger;

namespace Nelvo
{
CFileLogger::CFileLogger() : ILogger(0, SLogEntry::Debug) {}

CFileLogger::~CFileLogger()
{
    Close();
}

bool CFileLogger::Open(const juce::File& file, juce::String* failure, std::chrono::milliseconds shareWait)
{
    Close();
    if (failure != nullptr)
        failure->clear();
    const juce::String path = file.getFullPathName();
    if (path.isEmpty())
        return false;
    // Append mode: every line goes to the end as the file is now, so a line never lands past an
    // end that someone else has moved (which would leave a hole of zero bytes).
    fd = AdvisoryLock::OpenLockableFile(path.toRawUTF8(), O_APPEND);
    if (fd < 0)
    {
        if (errno == ELOOP && failure != nullptr)
            *failure = "The log file '" + path
                       + "' is a symbolic link. It was left as it is, and no log file gets written.";
        return false;
    }
    // A file of more than one name (a hard link) may be someone's document: emptying the log
    // would empty it too.
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || status.st_nlink > 1)
    {
        Close();
        if (failure != nullptr)
            *failure = "The log file '" + path
                       + "' has another name (a hard link). It was left as it is, and no log file gets written.";
        return false;
    }
    // Emptied only when this is the only logger with the file open; converted to the shared lock
    // in one step, so that no other can take it alone in between. Another logger that holds it
    // alone is emptying it just now: wait for its shared hold rather than write unheld, where a
    // later opener would empty the file under this one.
    if (AdvisoryLock::TryLock(fd, 0, AdvisoryLock::Kind::Exclusive))
        (void)!::ftruncate(fd, 0);
    if (!AdvisoryLock::Lock(fd, 0, AdvisoryLock::Kind::Shared, shareWait))
    {
        Close();
        if (failure != nullptr)
            *failure = "The log file '" + path + "' is held by another process that did not share it within "
                       + juce::String(shareWait.count()) + " milliseconds, so no log file gets written.";
        return false;
    }
    return true;
}

bool CFileLogger::IsOpen() const
{
    return fd >= 0;
}

void CFileLogger::Close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool CFileLogger::Write(const std::string& bytes)
{
    // A line that would make the file larger than the process may write is left out. Another
    // process may append between this look and the write: the write then fails at the limit
    // (cut short there at worst), and the host goes on.
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0
        || !FileSizeLimit::Allows(static_cast<std::uint64_t>(status.st_size) + bytes.size()))
        return false;
    return FileSizeLimit::WriteAll(fd, bytes.data(), bytes.size());
}

bool CFileLogger::Log(const SLogEntry& entry)
{
    if (fd < 0)
        return false;
    // Unbuffered: the line is in the file when this returns.
    Write(FormatLine(entry));
    return true;
}

std::string CFileLogger::FormatLine(const SLogEntry& entry)
{
    // Floor division, so that times before 1970 still give a millisecond part of 0 to 999.
    auto seconds = entry.time / 1000;
    auto millis = entry.time % 1000;
    if (millis < 0)
    {
        millis += 1000;
        seconds -= 1;
    }

    std::tm local{};
    const auto t = static_cast<std::time_t>(seconds);
    if (localtime_r(&t, &local) == nullptr)
        local = std::tm{};

    char clock[32] = {};
    if (std::strftime(clock, sizeof(clock), "%H:%M:%S:", &local) == 0)
        clock[0] = '\0';
    char ms[8] = {};
    std::snprintf(ms, sizeof(ms), "%03d", static_cast<int>(millis));

    std::string line = clock;
    line += ms;
    line += '\t';
    line += std::to_string(entry.instance);
    line += '\t';
    line += SLogEntry::GetTypeAsString(entry.level).toStdString();
    line += '\t';
    const auto text = entry.text.toStdString();
    if (text.find('\t') != std::string::npos)
        line += '"' + text + '"';
    else
        line += text;
    if (entry.file.isNotEmpty())
    {
        line += '\t';
        line += entry.file.toStdString();
    }
    if (entry.line >= 0)
    {
        line += '\t';
        line += std::to_string(entry.line);
    }
    line += '\n';
    return line;
}

void CFileLogger::FinishInstanceStartUp(CLogData& logData, bool onlyLiveInstance, const juce::File& logFile)
{
    const auto startUpRecords = logData.CopyRecordsAfter(0);
    logData.RemoveRecordsBelow(SLogEntry::Verbose);

    if (onlyLiveInstance && gFileLogger == nullptr)
    {
        gFileLogger = std::make_unique<CFileLogger>();
        juce::String failure;
        if (gFileLogger->Open(logFile, &failure))
        {
            // Written directly (these entries have passed the levels and listeners already), and
            // before the logger is registered, so no other thread writes to the file meanwhile.
            // One write for all of them: they are on disk before the instance goes on, as a
            // line logged later is.
            std::string lines;
            for (const auto& record : startUpRecords)
                lines += FormatLine(record);
            gFileLogger->Write(lines);
            CLoggerRegistry::Register(*gFileLogger);
        }
        else if (failure.isNotEmpty())
            LogError(failure.toRawUTF8(), logData.GetId());
    }

    logData.SetMinLevel(SLogEntry::Verbose);
}

void CFileLogger::DeleteShared()
{
    if (gFileLogger == nullptr)
        return;
    if (gFileLogger->IsOpen())
    {
        CLoggerRegistry::Unregister(*gFileLogger);
        gFileLogger->Close();
    }
    gFileLogger.reset();
}
} // namespace Nelvo
