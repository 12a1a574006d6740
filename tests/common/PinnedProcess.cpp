/*
 * Starts the running test program again as a child limited to a few processors and collects what
 * it prints. RunTestPinned picks the processors, prepares arguments and environment, forks, and
 * reads the child's output through a pipe until it ends or the deadline passes. The child sets its
 * affinity before execve, which keeps it, so the new program starts already pinned. PinnedValue
 * then picks a number out of the collected output.
 */
#include "common/PinnedProcess.h"

#include "common/ChildTestRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <poll.h>
#include <sched.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

size_t ThreadsNow()
{
    size_t count = 0;
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (const dirent *entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(tasks);
    }
    return count;
}

size_t ProcessorsAllowed()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 0;
    return size_t(CPU_COUNT(&set));
}

PinnedRun RunTestPinned(const std::string &testName, size_t processors, int timeoutSeconds)
{
    PinnedRun run;
    cpu_set_t allowed, pinned;
    CPU_ZERO(&allowed);
    CPU_ZERO(&pinned);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) {
        run.output = "the processors allowed could not be read";
        return run;
    }
    size_t taken = 0;
    // Takes the lowest allowed numbers: with 2, 3, 6 and 7 allowed and two asked for, the child
    // gets 2 and 3.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    if (taken < processors) {
        run.output = "fewer processors allowed than asked for";
        return run;
    }
    // Everything the child needs is made before the fork: after it only system calls run.
    const std::string filter = "--gtest_filter=" + testName;
    std::vector<char *> argv = {const_cast<char *>("/proc/self/exe"), const_cast<char *>(filter.c_str()),
                                const_cast<char *>("--gtest_also_run_disabled_tests"), nullptr};
    std::vector<char *> environment;
    for (char **variable = environ; *variable; ++variable) {
        const std::string_view entry(*variable);
        if (!IsTestRunnerVariable(entry.substr(0, entry.find('='))))
            environment.push_back(*variable);
    }
    environment.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        run.output = "no pipe";
        return run;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(out[0]);
        close(out[1]);
        run.output = "no child process";
        return run;
    }
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (sched_setaffinity(0, sizeof(pinned), &pinned) != 0)
            _exit(126);
        execve(argv[0], argv.data(), environment.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would
        // run and write out a second time.
        _exit(127);
    }
    // While the parent held this end open, reading would never reach the end of file after the
    // child's exit.
    close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // When poll runs out of time, the loop goes back to its top, where no time is left and the
        // timeout is recorded.
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.output.append(buffer, size_t(n));
    }
    close(out[0]);
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    // Reaps the child so that no zombie stays; a child past its deadline has been killed by now,
    // or this would wait for it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (timedOut)
        run.output += "\n(the child did not end in time and was killed)";
    run.passed = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

long PinnedValue(const std::string &output, const std::string &name)
{
    // The space in front keeps a name from matching the end of a longer one: asking for "threads"
    // does not find "poolthreads=8". The 2 added below skips that space and the equals sign.
    const size_t at = output.find(" " + name + "=");
    if (at == std::string::npos)
        return -1;
    return std::strtol(output.c_str() + at + name.size() + 2, nullptr, 10);
}

} // namespace testsupport
