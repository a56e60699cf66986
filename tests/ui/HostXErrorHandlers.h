// Error handlers standing in for a host's (GDK's), built into a shared library of their own as a
// host's are: the plug-in's code treats a handler of its own file otherwise.
#pragma once

#include <X11/Xlib.h>

#include <atomic>

#define NELVO_HOST_EXPORT __attribute__((visibility("default")))

namespace nelvo::test
{
// Count the errors each receives.
NELVO_HOST_EXPORT extern std::atomic<int> firstHostErrors, secondHostErrors;
NELVO_HOST_EXPORT int firstHostHandler(Display*, XErrorEvent*);
NELVO_HOST_EXPORT int secondHostHandler(Display*, XErrorEvent*);
} // namespace nelvo::test
