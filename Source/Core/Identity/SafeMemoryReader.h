#pragma once

#include <cstddef>

// Reads bytes at an address that may not be readable (a pointer handed over by foreign code)
// without risking a crash: the kernel copies them, and an unreadable address is a failure.
class SafeMemoryReader
{
public:
    // Copies size bytes from address to out. False when any of them cannot be read.
    static bool Read(const void* address, void* out, std::size_t size);
};
