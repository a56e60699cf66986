#pragma once

#include <cstdint>

// Counters of the plug-in instances of this library file (each copy of the library has its own).
// Plain values: the plug-in changes them only under its instance lifecycle lock.

// The number of the newest instance created so far; never lowered.
extern std::uint16_t gInstanceCounter;
// How many instances are alive.
extern std::uint16_t gLiveInstanceCount;

// The instance number the next instance takes: one above gInstanceCounter, from 1. Id 0 belongs
// to the file logger, so when the 16-bit count runs out the numbers start again at 1.
std::uint16_t NextInstanceNumber();
// Once the new instance has built its own records: gInstanceCounter becomes NextInstanceNumber()
// and gLiveInstanceCount rises by 1. Returns the new live count.
std::uint16_t CountInstanceCreated();
// When an instance is destroyed: gLiveInstanceCount falls by 1. Returns the new live count.
std::uint16_t CountInstanceDestroyed();
