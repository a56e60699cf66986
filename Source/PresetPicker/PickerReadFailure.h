#pragma once

#include "DbError.h"

#include <cstdint>

// Logs, as an Error of the instance, that a read of the presets file that the picker needed
// failed: "In '" + where + "' '" + operation + "' failed with the following error: " + the error.
void LogPickerReadFailure(std::uint16_t instance, const char* where, const char* operation,
                          const DbError& error);
