#pragma once
// What a test sees of the shared libraries its process has loaded, and a check run in a process of
// its own, started afresh, so that no earlier test of the program has loaded anything for it.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

// Whether a library whose file name starts with name (e.g. "libcurl.so") is loaded.
inline bool libraryLoaded(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    return maps.readAll().contains(QByteArray("/") + name);
}

// Expects that a fresh process of the test program has not loaded the library at its start, and
// that use() (true when it worked) loads it and works.
template <typename Use> void expectLoadedOnlyByFirstUse(const char *name, Use use)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool atStart = libraryLoaded(name);
            const bool worked = use();
            const bool after = libraryLoaded(name);
            std::fprintf(stderr, "at start %d, worked %d, after %d\n", int(atStart), int(worked), int(after));
            std::exit(!atStart && worked && after ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "at start 0, worked 1, after 1");
}

} // namespace testsupport
