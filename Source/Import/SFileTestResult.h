#pragma once

#include "TestResult.h"

#include <cstdint>

// What a file test hands to its caller and to the error handler.
struct SFileTestResult
{
    TestResult Result = TestResult::NotTested;
    // The plug-in ID found in a file of another plug-in (host byte order); only with DifferentVst.
    std::uint32_t ForeignUniqueID = 0;
};
