#include "CFileLogger.h"

#include "CLoggerRegistry.h"

#include <cstdio>
#include <ctime>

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
    // Binary mode: the line end is written exactly as FormatLine gives it.
    stream.open(file.getFullPathName().toStdString(), std::ios::out | std::ios::trunc | std::ios::binary);
    return stream.is_open();
}

bool CFileLogger::IsOpen() const
{
    return stream.is_open();
}

void CFileLogger::Close()
{
    if (stream.is_open())
        stream.close();
}

bool CFileLogger::Log(const SLogEntry& entry)
{
    if (!stream.is_open())
        return false;
    stream << FormatLine(entry);
    stream.flush();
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
            gFileLogger->stream << lines;
            gFileLogger->stream.flush();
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
