/*
 * Makes thread starts fail on demand through the linker's wrapping of pthread_create: while this
 * thread's flag is set, each start it makes returns EAGAIN and is counted; otherwise the call goes
 * on to the real function.
 */
#include "ThreadStartFailure.h"

#include <cerrno>
#include <pthread.h>

namespace
{
// Thread-local, so only the thread that made the ThreadStartsFail sees its starts fail, and
// Failed() counts only that thread's failures.
thread_local bool failing = false;
thread_local int failed = 0;
} // namespace

extern "C" int __real_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*start)(void*), void* argument)
{
    if (failing)
    {
        ++failed;
        return EAGAIN;
    }
    return __real_pthread_create(thread, attributes, start, argument);
}

nelvo::test::ThreadStartsFail::ThreadStartsFail()
{
    failing = true;
    failed = 0;
}

nelvo::test::ThreadStartsFail::~ThreadStartsFail()
{
    failing = false;
}

int nelvo::test::ThreadStartsFail::Failed() const
{
    return failed;
}
