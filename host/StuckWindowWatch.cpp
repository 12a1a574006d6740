#include "host/StuckWindowWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QWidget>

StuckWindowWatch::StuckWindowWatch(int limitMs, QObject *parent) : QObject(parent), m_limitMs(limitMs)
{
    m_lastInput = QDateTime::currentMSecsSinceEpoch();
    qApp->installEventFilter(this);
    m_timer.setInterval(std::max(10, std::min(250, limitMs / 4)));
    connect(&m_timer, &QTimer::timeout, this, &StuckWindowWatch::check);
    m_timer.start();
}

StuckWindowWatch::~StuckWindowWatch()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

QString StuckWindowWatch::TakeClosed()
{
    const QString closed = m_closed.join(QStringLiteral("; "));
    m_closed.clear();
    return closed;
}

QString StuckWindowWatch::TakeClosedReason()
{
    const QString closed = TakeClosed();
    return closed.isEmpty() ? QString()
                            : QStringLiteral("no scripted input answered the window \"%1\"; it was closed").arg(closed);
}

bool StuckWindowWatch::eventFilter(QObject *watched, QEvent *event)
{
    // The release notes come once a version, whenever the control finds the session free or has
    // waited long enough: no script can foresee that moment, and they ask nothing, so a session
    // without a person reads them as seen before any scripted input can land in them.
    if (event->type() == QEvent::Show) {
        if (auto *notes = qobject_cast<QDialog *>(watched);
            notes && notes->isWindow() && notes->windowTitle() == QLatin1String("What's New")) {
            ++m_notesTaken;
            QMetaObject::invokeMethod(notes, &QDialog::accept, Qt::QueuedConnection);
            return false;
        }
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_lastInput = QDateTime::currentMSecsSinceEpoch();
        break;
    default:
        break;
    }
    return false;
}

QString StuckWindowWatch::describe(QWidget *window)
{
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().trimmed().isEmpty())
            texts.append(label->text().trimmed());
    QString line = window->windowTitle();
    if (!texts.isEmpty())
        line += QStringLiteral(": ") + texts.join(u' ');
    return line.simplified();
}

void StuckWindowWatch::check()
{
    QWidget *window = QApplication::activeModalWidget();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A window counts from when it came, or from the last input it took.
    if (window != m_window) {
        m_window = window;
        m_lastInput = now;
        return;
    }
    if (!window || !window->isVisible() || now - m_lastInput < m_limitMs)
        return;
    m_closed.append(describe(window));
    m_lastInput = now;
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}
