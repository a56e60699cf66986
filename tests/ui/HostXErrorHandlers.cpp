/*
 * Two X error handlers; each counts the errors passed to it and returns 0.
 */
#include "HostXErrorHandlers.h"

namespace nelvo::test
{
std::atomic<int> firstHostErrors{0}, secondHostErrors{0};

int firstHostHandler(Display*, XErrorEvent*)
{
    return ++firstHostErrors, 0;
}

int secondHostHandler(Display*, XErrorEvent*)
{
    return ++secondHostErrors, 0;
}
} // namespace nelvo::test
