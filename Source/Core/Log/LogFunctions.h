#pragma once

#include <cstdint>

// Logging from anywhere: each call builds an entry for the given plug-in instance and hands it to
// the logger registry. text is NUL-terminated UTF-8. The result says whether a logger took the
// entry; callers need not check it. Never call these from inside a logger or logger listener.
bool LogVerbose(const char* text, std::uint16_t instance);
bool LogInfo(const char* text, std::uint16_t instance);
bool LogWarning(const char* text, std::uint16_t instance);
bool LogError(const char* text, std::uint16_t instance);
bool LogInternalError(const char* text, std::uint16_t instance, const char* sourcePath, std::int32_t line);
