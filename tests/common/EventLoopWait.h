#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>

namespace testsupport {

// Runs the event loop until the predicate holds or the time is up; answers the predicate.
template <typename Predicate> bool WaitFor(Predicate done, int milliseconds = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace testsupport
