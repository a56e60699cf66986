#pragma once

#include <cstdint>

// The outcome of testing a bank (".fxb") or preset (".fxp") file against the wrapped plug-in.
// Callers start with NotTested; the test never writes Passed. NativeLoadProblem is written by
// callers whose wrapped plug-in refused data that passed the test.
enum class TestResult : std::int32_t
{
    NotTested = -1,
    Passed = 0,
    NoUniqueId = 1,
    InvalidUniqueId = 2,
    EmptyFileName = 3,
    NotAbsolutePath = 4,
    DoesNotExist = 5,
    NotReadable = 6,
    TooSmall = 7,
    WrongMagic = 8,
    NotValid = 9,
    DifferentVst = 10,
    NativeLoadProblem = 11
};
