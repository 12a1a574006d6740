#pragma once
#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Puts fixed screen metrics in place for one scope.
struct ScopedScreen
{
    explicit ScopedScreen(int ppi, QRect screen = QRect(0, 0, 1920, 1080), QRect desktop = QRect())
        : previous(shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(ppi, screen, desktop)))
    { }
    ~ScopedScreen() { shell::SetScreenMetrics(previous); }
    std::shared_ptr<shell::ScreenMetricsProvider> previous;
};

// The bytes of a file; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `action` on the modal window of type T once it shows, after the events its showing
// queued (first activation) have run.
template <typename T> void whenModal(std::function<void(T *)> action)
{
    QTimer::singleShot(0, [action] {
        QTimer::singleShot(0, [action] {
            auto *w = dynamic_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr) << "no modal window";
            action(w);
        });
    });
}
