// What a thread of this process is doing, read from /proc: for tests that must tell a thread that
// waits from one that runs on, without a fixed sleep.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace nelvo::test
{
// Whether the thread sleeps in the kernel until another thread wakes it (a futex: a mutex, a
// condition variable, JUCE's WaitableEvent), as a thread does that waits for another thread.
inline bool waitsForAnotherThread(pid_t thread)
{
    std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    return (call >> number) && number == SYS_futex;
}
} // namespace nelvo::test
