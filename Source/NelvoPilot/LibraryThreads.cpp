#include "LibraryThreads.h"

#include <openssl/crypto.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace
{

struct KeptThread
{
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
    std::string file;
};

class Kept;
// The registry once it is made. Only keeping a thread makes it.
std::atomic<Kept*> made{nullptr};

class Kept
{
public:
    // At the process's end its destructor, which joins the threads, must run before the clean-up
    // of what they use: OpenSSL's, whose key derivation an abandoned opening may still run, and
    // which registers its clean-up when it is first used, maybe only after this was made (the
    // opening's thread gets there later). Such clean-ups run in the reverse order of their
    // registration: OpenSSL is made ready first.
    Kept()
    {
        // (With no option asked for, the call returns at once.)
        OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
        made.store(this, std::memory_order_release);
    }
    // (Joined before the members go: a thread may look at them to its end.)
    ~Kept()
    {
        AwaitAll();
        made.store(nullptr, std::memory_order_release);
    }

    void Add(KeptThread added)
    {
        std::vector<std::thread> finished;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            for (auto it = threads.begin(); it != threads.end();)
                if (it->ended->load(std::memory_order_acquire))
                {
                    finished.push_back(std::move(it->thread));
                    it = threads.erase(it);
                }
                else
                    ++it;
            threads.push_back(std::move(added));
        }
        // They have returned: only their exit is left.
        for (std::thread& thread : finished)
            thread.join();
    }

    bool AtWorkOn(const std::string& path)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(threads.begin(), threads.end(), [&](const KeptThread& kept)
                           { return kept.file == path && !kept.ended->load(std::memory_order_acquire); });
    }

    void AwaitAll()
    {
        std::vector<KeptThread> all;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            all.swap(threads);
        }
        for (KeptThread& kept : all)
            kept.thread.join();
    }

private:
    std::mutex mutex;
    std::vector<KeptThread> threads;
};

Kept& kept()
{
    static Kept threads;
    return threads;
}

} // namespace

void LibraryThreads::Keep(std::thread thread, std::shared_ptr<std::atomic<bool>> ended, std::string file)
{
    kept().Add(KeptThread{std::move(thread), std::move(ended), std::move(file)});
}

void LibraryThreads::AwaitFile(const std::string& path, const std::atomic<bool>& stop)
{
    for (;;)
    {
        Kept* const threads = made.load(std::memory_order_acquire);
        if (threads == nullptr || path.empty() || stop.load(std::memory_order_acquire) || !threads->AtWorkOn(path))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LibraryThreads::AwaitAll()
{
    kept().AwaitAll();
}

void LibraryThreads::KeepLibraryLoaded()
{
    // Once; the handle is kept on purpose.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       Dl_info info{};
                       if (dladdr(reinterpret_cast<void*>(&LibraryThreads::KeepLibraryLoaded), &info) != 0
                           && info.dli_fname != nullptr)
                           dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
                   });
}
