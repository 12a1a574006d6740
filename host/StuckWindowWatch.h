#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

// A session without a person has nobody to answer a window the script did not foresee: a
// message box of the control would wait for ever. While it watches, a modal window that has
// taken no key or click for the time limit is closed as its close box would, and its title and
// texts are kept so the running step fails with them.
class StuckWindowWatch : public QObject
{
    Q_OBJECT
public:
    explicit StuckWindowWatch(int limitMs, QObject *parent = nullptr);
    ~StuckWindowWatch() override;

    // The windows closed since the last call, one line each ("title: texts"); empty when none.
    QString TakeClosed();
    // The same as a failure's reason: "no scripted input answered the window ...; it was closed".
    QString TakeClosedReason();
    // How often the control's release notes were taken as read.
    int NotesTaken() const { return m_notesTaken; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();
    static QString describe(QWidget *window);

    int m_limitMs;
    int m_notesTaken = 0;
    QTimer m_timer;
    qint64 m_lastInput = 0;
    QWidget *m_window = nullptr;
    QStringList m_closed;
};
