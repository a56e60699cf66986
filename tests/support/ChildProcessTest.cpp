// A test program's child process runs the way the program itself runs: under the same emulator
// when the program runs under one (the i386 tests under qemu-i386), by the kernel otherwise.

#include "ChildProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace child_process_test
{
// The name the kernel gave this process at its start: the emulator's when it runs the program
// (qemu-i386 leaves this file as the kernel has it), otherwise the program's own.
std::string NameOfThisProcess()
{
    std::string name;
    std::getline(std::ifstream("/proc/self/comm"), name);
    return name;
}

// args: the file to write this process's name into.
const nelvo::test::ChildRole writesItsName("ChildProcess.WritesItsName",
                                           [](const std::vector<std::string>& args)
                                           {
                                               std::ofstream(args[0]) << NameOfThisProcess();
                                               return 0;
                                           });

TEST(ChildProcess, RunsAsItsParentRuns)
{
    nelvo::test::TempFolder t;
    const std::string nameFile = (t.path() / "name").string();
    nelvo::test::ChildProcess child("ChildProcess.WritesItsName", {nameFile});
    ASSERT_EQ("exit 0", child.waitForEnd());
    EXPECT_EQ(NameOfThisProcess(), nelvo::test::readWholeFile(nameFile));
}
} // namespace child_process_test
