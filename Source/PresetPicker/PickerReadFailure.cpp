/*
 * Joins the location, the operation and the error's text into one message, and logs it with
 * LogError for the given instance.
 */
#include "PickerReadFailure.h"

#include "LogFunctions.h"

#include <string>

void LogPickerReadFailure(std::uint16_t instance, const char* where, const char* operation,
                          const DbError& error)
{
    const std::string text = std::string("In '") + where + "' '" + operation
                             + "' failed with the following error: " + error.ToString();
    LogError(text.c_str(), instance);
}
