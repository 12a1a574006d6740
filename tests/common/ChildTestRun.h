#pragma once
// A test that runs one test of its own program again in a child process hands the child its
// environment without the test runner's choices for this process: with gtest's sharding variables
// the child runs its share of the one test it is told to run (none in most shares), with a repeat
// it runs that test again and again, and with an output file it writes its report over this
// process's.
#include <QProcessEnvironment>
#include <QString>
#include <string_view>

namespace testsupport {

// A variable by which a test runner chooses what this process runs and where it reports.
inline bool IsTestRunnerVariable(std::string_view name)
{
    return name.starts_with("GTEST_") || name == "XML_OUTPUT_FILE";
}

// This process's environment without the test runner's variables, for a child that runs one test.
inline QProcessEnvironment ChildTestEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (IsTestRunnerVariable(name.toStdString()))
            environment.remove(name);
    return environment;
}

} // namespace testsupport
