#pragma once
#include "common/ModalWait.h"
#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>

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
// queued (first activation) have run: it is seen as the modal window on two polls in a row. A
// window that does not show in time fails the test (see testsupport::WhenWindow).
template <typename T>
void whenModal(std::function<void(T *)> action, testsupport::WindowWait wait = testsupport::WindowWait::MustShow)
{
    auto seen = std::make_shared<QPointer<QWidget>>();
    testsupport::WhenWindow(
        qApp,
        [seen] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!dynamic_cast<T *>(modal))
                modal = nullptr;
            const bool settled = modal && seen->data() == modal;
            *seen = modal;
            return settled;
        },
        [action] { action(dynamic_cast<T *>(QApplication::activeModalWidget())); },
        std::string("the modal window ") + typeid(T).name(), wait);
}
