// The test programs' main: a run as a child role (ChildProcess.h), or GoogleTest's run.
#include "ChildProcess.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (nelvo::test::runChildRoleIfAsked(argc, argv, exitCode))
        return exitCode;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
