/*
 * JUCE's initialiser is created and destroyed only under one static lock, so instances starting
 * and ending on different threads never do so at once.
 */
#include "InstanceLifecycle.h"

namespace InstanceLifecycle
{
std::mutex& getLock()
{
    static std::mutex lock;
    return lock;
}

JuceInitialiser::JuceInitialiser()
{
    const std::lock_guard<std::mutex> lifecycle(getLock());
    initialiser.emplace();
}

JuceInitialiser::~JuceInitialiser()
{
    const std::lock_guard<std::mutex> lifecycle(getLock());
    initialiser.reset();
}
} // namespace InstanceLifecycle
