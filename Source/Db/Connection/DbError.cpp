#include "DbError.h"

std::string DbError::ToString() const
{
    if (Code == 0)
        return "No error";
    std::string text;
    if (!Context.empty())
        text = Context + " - ";
    text += std::to_string(Code) + ": " + CodeText + " (" + Message + ")";
    return text;
}
