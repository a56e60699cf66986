#include "CFileLogger.h"

#include "AdvisoryLock.h"
#include "CLoggerRegistry.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

std::unique_ptr<Nelvo::CFileLogger> gFileLogger;

namespace Nelvo
{
CFileLogger::CFileLogger() : ILogger(0, SLogEntry::Debug) {}

CFileLogger::~CFileLogger()
{
    Close();
}

bool CFileLogger::Open(const juce::File& file)
{
    Close();
    if (file.getFullPathName().isEmpty())
        return false;
    // Append mode: every line goes to the end as the file is now, so a line never lands past an
    // end that someone else has moved (which would leave a hole of zero bytes).
    fd = AdvisoryLock::OpenLockableFile(file.getFullPathName().toRawUTF8(), O_APPEND);
    if (fd < 0)
        return false;
    // Emptied only when this is the only logger with the file open; converted to the shared lock
    // in one step, so that no other can take it alone in between.
    if (AdvisoryLock::TryLock(fd, 0, AdvisoryLock::Kind::Exclusive))
        (void)!::ftruncate(fd, 0);
    AdvisoryLock::TryLock(fd, 0, AdvisoryLock::Kind::Shared);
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
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const auto written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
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
        if (gFileLogger->Open(logFile))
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
