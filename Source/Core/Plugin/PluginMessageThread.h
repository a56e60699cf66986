// A share of JUCE's plug-in message thread: the first share starts it, the last one stops it.
#pragma once

#include <memory>

class PluginMessageThread
{
public:
    PluginMessageThread();
    ~PluginMessageThread();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
