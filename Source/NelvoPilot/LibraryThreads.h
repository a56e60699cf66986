#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

// The threads of the library that end on their own after the object that started them has gone
// (an abandoned opening of the presets file, the closing of one): each is joined once it has
// ended, by the next one kept, and every one when the library is unloaded (or the process ends),
// so that no code of the library runs after that.
class LibraryThreads
{
public:
    // Keeps thread until it is joined; ended is set as its last act. file: the path of the file
    // it is at work on, for AwaitFile (empty: none of interest).
    static void Keep(std::thread thread, std::shared_ptr<std::atomic<bool>> ended, std::string file = {});
    // Waits until the threads kept so far at work on the file at path have ended, or stop is set.
    static void AwaitFile(const std::string& path, const std::atomic<bool>& stop);
    // Waits until every thread kept so far has ended.
    static void AwaitAll();
    // Keeps this library loaded until the process ends, for a thread that may still be in a step
    // that cannot be cut short (a key derivation, a wait for another program's lock, an index being
    // built): the host's unloading would either wait for it on the host's thread or unmap the code
    // it runs in. Its statics, and so the joining of the kept threads, then end with the process.
    static void KeepLibraryLoaded();
};
