#pragma once

#include <sys/types.h>

// The calls of the C library that PowerCutVfs sees for its folder (PowerCutSyscalls.cpp puts
// them in front of the C library's for the whole test program).
namespace PowerCutSyscalls
{
int Open(const char* path, int flags, unsigned mode, bool large);
ssize_t Pwrite(int fd, const void* data, size_t size, long long offset, bool large);
int Ftruncate(int fd, long long size, bool large);
int Sync(int fd, bool dataOnly);
int Unlink(const char* path);
int Rename(const char* from, const char* to);
int Renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
int Link(const char* from, const char* to);
} // namespace PowerCutSyscalls
