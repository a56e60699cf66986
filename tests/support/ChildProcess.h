// Child processes of a test: the test program itself, run again as one named role.
//
// A test process may already run threads (JUCE's, SQLite's, a plug-in's), so after fork the child
// only moves two pipe ends into place and calls exec: the role runs in a fresh program, never in a
// copy of the threaded one. A program run under an emulator (the i386 tests under qemu-i386) starts
// its children under the same emulator. Every wait of the parent has a deadline; a child still
// running when its ChildProcess goes is killed and reaped.
//
//   // In the test file, at namespace scope:
//   const nelvo::test::ChildRole holdsFileOpen("HoldsFileOpen", [](const std::vector<std::string>& args) {
//       ... open args[0] ...
//       nelvo::test::childReport('1');            // tell the parent
//       nelvo::test::childAwaitRelease();         // wait until the parent releases it
//       return 0;                                 // the exit code
//   });
//   // In the test:
//   nelvo::test::ChildProcess child("HoldsFileOpen", {path});
//   char byte = 0;
//   ASSERT_TRUE(child.awaitReport(byte));
//   child.release();
//   EXPECT_EQ(child.waitForEnd(), "exit 0");
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nelvo::test
{
// The deadline of a child's report and end: far beyond what a slow, sanitized run takes, far below
// CTest's time-out of a whole test.
constexpr int kChildWaitMilliseconds = 60000;

using ChildRoleFunction = int (*)(const std::vector<std::string>& args);

// Registers a role under its name (at namespace scope; names are unique within a program).
class ChildRole
{
public:
    ChildRole(const char* name, ChildRoleFunction function);
};

// Called first in the test programs' main: runs the role that the arguments name and gives its
// exit code; false when the program was not started as a child.
bool runChildRoleIfAsked(int argc, char** argv, int& exitCode);

class ChildProcess
{
public:
    ChildProcess(const std::string& role, const std::vector<std::string>& args = {});
    // A fork without exec, for work that is async-signal-safe only (system calls and reads of
    // memory: no allocation, lock, logging or JUCE); its result is the exit code. It has no pipes.
    explicit ChildProcess(const std::function<int()>& asyncSignalSafeWork);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid > 0; }

    // The child's next report byte (childReport); false at the deadline or when the child ended
    // without one.
    bool awaitReport(char& byte, int timeoutMilliseconds = kChildWaitMilliseconds);

    // Ends the child's childAwaitRelease.
    void release();

    // Kills the child (waitForEnd then gives "signal 9").
    void kill();

    // Stops the child where it is (as a loaded machine may leave a process without the processor
    // for a while), or lets a stopped one go on.
    void pause(bool paused);

    // Waits for the child's end: "exit N", "signal N", or, at the deadline (the child is then
    // killed), "still running".
    std::string waitForEnd(int timeoutMilliseconds = kChildWaitMilliseconds);

private:
    int pid = -1;
    int reportRead = -1;
    int releaseWrite = -1;
    std::string end;
};

// In the child: sends one byte to the parent's awaitReport.
void childReport(char byte);
// In the child: returns when the parent releases the child (or ends).
void childAwaitRelease();

// The lines of a file, as the parent reads what a child wrote there (one result a line); none
// when the file cannot be read.
std::vector<std::string> fileLines(const std::string& path);
} // namespace nelvo::test
