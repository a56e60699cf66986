#pragma once

#include <atomic>

// A step of the program that a test may take over: null outside tests, where the program takes
// its own step. A test puts its function in place with TestSeam::Scoped for as long as the code
// under test runs; the program reads it once at that step, on any thread.
template <typename Signature>
class TestSeam
{
public:
    Signature* Get() const { return function.load(std::memory_order_acquire); }

    // Puts a function in place until it is destroyed, then what was there before.
    class Scoped
    {
    public:
        Scoped(TestSeam& seamIn, Signature* replacement)
            : seam(seamIn), before(seamIn.function.exchange(replacement, std::memory_order_acq_rel))
        {
        }
        ~Scoped() { seam.function.store(before, std::memory_order_release); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        TestSeam& seam;
        Signature* const before;
    };

private:
    std::atomic<Signature*> function{nullptr};
};

// Every step that tests take over, in one place.
namespace TestSeams
{
// In place of the sync (fsync) of the folder after WholeFileWriter's rename: 0, or -1 with errno.
inline TestSeam<int(int folderFd)> syncFolder;
// Told on the waiting thread when AdvisoryLock::Lock is refused the lock and begins to wait, once
// per call.
inline TestSeam<void()> lockWaitBegins;
// Told on the crash log check's thread once the file is open with its log, before it is read
// through; a test may hold the check there until it lets go or stop is set.
inline TestSeam<void(const std::atomic<bool>& stop)> crashLogCheckBegins;
} // namespace TestSeams
