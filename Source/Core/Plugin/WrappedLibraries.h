// The wrapped plug-in's library stays loaded from its first loading until the wrapper's own
// library is unloaded (the host's dlclose of the wrapper) or the process ends, as it would in the
// host alone: a host keeps the library of a plug-in loaded while it keeps the plug-in's
// file loaded, whatever instances come and go. So the plug-in's static state lives as long as it
// would, and a worker thread that ends a little after its effClose runs to its end in code that is
// still there, as long as the host gives it.
#pragma once

#include <string>

class WrappedLibraries
{
public:
    // The library at `path`, loaded (dlopen, local, all symbols bound now) and held until the
    // wrapper's unloading, which closes the held libraries, the last loaded first, and then frees
    // the retired host callbacks of their plug-ins (PluginCallback::FreeRetired); at the process's
    // exit they stay loaded. The caller never closes it. Null when it does not load.
    static void* Open(const std::string& path);
};
