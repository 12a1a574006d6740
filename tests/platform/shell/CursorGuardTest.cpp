// Invariants: a cursor guard shows its cursor for exactly its scope, puts the previous cursor back
// when the scope ends normally or by an exception, and guards nest with the innermost showing.
#include "platform/shell/CursorGuard.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The shape shown over the application, or ArrowCursor when no cursor is set.
Qt::CursorShape shown()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

} // namespace

TEST(CursorGuard, ShowsForItsScopeAndNests)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        shell::CursorGuard busy;
        EXPECT_EQ(shown(), Qt::WaitCursor);
        {
            shell::CursorGuard arrow(Qt::ArrowCursor);
            EXPECT_EQ(shown(), Qt::ArrowCursor);
            EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        EXPECT_EQ(shown(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorGuard, AFailureStillPutsThePreviousCursorBack)
{
    try {
        shell::CursorGuard busy;
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error &) { }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
