// The wrapped plug-in's library, once loaded, stays loaded until the process ends, as a host that
// has the plug-in alone keeps the plug-in's file loaded whatever instances come and go (and
// scanners until they exit). So its static state lives as long as it would, a worker thread that
// ends a little after its effClose runs on in code that is still there, and at the process's exit
// its threads end with the process instead of in unmapped code.
#pragma once

#include <string>

class WrappedLibraries
{
public:
    // The library at `path`, loaded (dlopen, local, all symbols bound now) and held until the
    // process ends; the same handle for every instance. The caller never closes it. Null when it
    // does not load.
    static void* Open(const std::string& path);
};
