// The wrapped plug-in's library, once loaded, stays loaded until the process ends, as a host that
// keeps the plug-in's file loaded whatever instances come and go (Qtractor's scanner until it
// exits) has it: a worker thread that ends a little after its effClose runs on in code that is
// still there, and at the process's exit its threads end with the process instead of in unmapped
// code. A host that unloads the wrapper would have unloaded the plug-in alone; here it stays, with
// its static state (README, "What does not work yet"). It cannot go with the wrapper: a dlclose
// made while the wrapper is being unloaded (from its finalizers) is carried out by glibc only once
// the wrapper is unmapped, so the plug-in's finalizers, and any thread of the plug-in's they wait
// for, would run with the code of the host callback the plug-in was given already gone.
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
