#pragma once

#include <string>

namespace ChooserTooltipText
{
// The closing lines of a tool tip: "\n\n" + word + ":\nby: " + user + "\nat: " + local time.
inline std::string stamp(const char* word, const std::string& user, const std::string& localTime)
{
    return std::string("\n\n") + word + ":\nby: " + user + "\nat: " + localTime;
}
} // namespace ChooserTooltipText
