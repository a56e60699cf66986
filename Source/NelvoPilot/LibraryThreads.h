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
};
