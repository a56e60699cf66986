/*
 * Keeps, for one instance number, every log entry handed to it between registration in the
 * constructor and unregistration in the destructor. Log can be armed through throwOn to throw
 * once, and TextsAt and Has search the kept entries by level and text.
 */
#include "LogCapture.h"

#include "CLoggerRegistry.h"

#include <new>

LogCapture::LogCapture(std::uint16_t instance) : Nelvo::ILogger(instance, 10)
{
    CLoggerRegistry::Register(*this);
}

LogCapture::~LogCapture()
{
    CLoggerRegistry::Unregister(*this);
}

bool LogCapture::Log(const SLogEntry& entry)
{
    if (!throwOn.empty() && entry.text.toStdString().find(throwOn) != std::string::npos)
    {
        // Cleared before the throw, so only the first matching entry throws; that entry is not
        // kept.
        throwOn.clear();
        throw std::bad_alloc();
    }
    entries.push_back(entry);
    return true;
}

std::vector<std::string> LogCapture::TextsAt(std::uint8_t level) const
{
    std::vector<std::string> texts;
    for (const auto& entry : entries)
        if (entry.level == level)
            texts.push_back(entry.text.toStdString());
    return texts;
}

bool LogCapture::Has(std::uint8_t level, const std::string& text, bool exact) const
{
    for (const auto& entry : entries)
        if (entry.level == level
            && (exact ? entry.text.toStdString() == text
                      : entry.text.toStdString().find(text) != std::string::npos))
            return true;
    return false;
}
