// Invariants: a window is told the new logical pixels per inch each time its screen's logical
// resolution changes to another value, and only then; a deleted watch tells nobody.
#include "platform/shell/LogicalDpiWatch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

TEST(LogicalDpiWatch, ReportsEachChangeOfTheScreensLogicalResolution)
{
    QWindow window;
    window.create();
    QScreen *screen = window.screen();
    ASSERT_NE(screen, nullptr);
    const qreal before = screen->logicalDotsPerInch();
    QList<int> told;
    auto *watch = new shell::LogicalDpiWatch(&window, [&](int ppi) { told << ppi; });
    EXPECT_EQ(watch->pixelsPerInch(), qRound(before));
    // The platform announces the changes as a monitor's scale setting would.
    emit screen->logicalDotsPerInchChanged(144.0);
    emit screen->logicalDotsPerInchChanged(144.2); // the same whole resolution: no news
    emit screen->logicalDotsPerInchChanged(120.0);
    emit screen->logicalDotsPerInchChanged(before);
    EXPECT_EQ(told, (QList<int>{144, 120, qRound(before)}));
    delete watch;
    emit screen->logicalDotsPerInchChanged(144.0);
    emit screen->logicalDotsPerInchChanged(before);
    EXPECT_EQ(told.size(), 3);
}
