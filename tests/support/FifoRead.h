// A FIFO in place of a file that the code under test reads: the read must give up at once
// instead of waiting for a writer that never comes. ReadOfFifoReturns runs the read on a thread
// of its own and tells whether it returned within the deadline; when it has not, the FIFO gets a
// writer that closes at once, so that the read ends and the test program goes on.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace nelvo::test
{
inline bool MakeFifo(const std::string& path)
{
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0600) == 0;
}

inline bool ReadOfFifoReturns(const std::string& fifoPath, const std::function<void()>& read,
                              std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    std::promise<void> done;
    auto finished = done.get_future();
    std::thread reader(
        [&]
        {
            read();
            done.set_value();
        });
    const bool returned = finished.wait_for(deadline) == std::future_status::ready;
    while (finished.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    {
        // Succeeds once the reader waits in its open; the reader then sees the end of the file.
        const int fd = ::open(fifoPath.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    reader.join();
    return returned;
}
} // namespace nelvo::test
