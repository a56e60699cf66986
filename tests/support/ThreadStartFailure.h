// Thread starts that fail on demand, for tests of what code does when it cannot start a thread.
// A test program that uses it is linked with -Wl,--wrap=pthread_create (the library
// nelvo_thread_start_failure carries that option): every start of a thread in it goes through
// here, and passes on to the system's unless a ThreadStartsFail lives on the starting thread.
#pragma once

namespace nelvo::test
{
// While it lives, each thread that the thread creating it tries to start fails to start (EAGAIN,
// as when the process has reached its limit of threads). Threads started by other threads are
// not touched.
class ThreadStartsFail
{
public:
    ThreadStartsFail();
    ~ThreadStartsFail();
    ThreadStartsFail(const ThreadStartsFail&) = delete;
    ThreadStartsFail& operator=(const ThreadStartsFail&) = delete;

    // How many starts failed since it was made.
    int Failed() const;
};
} // namespace nelvo::test
