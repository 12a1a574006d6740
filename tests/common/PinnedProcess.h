#pragma once
// Runs one test of the running test program again in a child process that may use only a few
// processors, as a container or `taskset` allows, and reads what it wrote: the thread counts a
// process sizes at its start are seen only in a process that starts so pinned.
#include <cstddef>
#include <string>

namespace testsupport {

// The threads of this process now (its entries in /proc/self/task).
size_t ThreadsNow();

// The processors this process may use now.
size_t ProcessorsAllowed();

struct PinnedRun
{
    bool passed = false; // the child ended on its own with exit status 0
    std::string output; // its standard output, or why it failed
};

// Runs the (disabled) test `testName` of this program in a child that may use only the first
// `processors` of the processors this process may use. A child that has not ended within
// `timeoutSeconds` is killed and counts as failed.
PinnedRun RunTestPinned(const std::string &testName, size_t processors, int timeoutSeconds = 120);

// The number written after "name=" in a pinned child's output, or -1.
long PinnedValue(const std::string &output, const std::string &name);

} // namespace testsupport
