#pragma once
// A print scheduler of one test's own: CUPS's cupsd in the foreground, listening only on a socket
// in a temporary folder that also holds its configuration, spool, state and logs, with one queue
// whose device is a file in that folder. The queue's driver passes a PDF job through unchanged, so
// the file holds exactly what the program sent. Runs as root (filters as the lp user) or as any
// other user; two tests never meet, whatever runs beside them.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

class PrivatePrintScheduler
{
public:
    // The queue's name. Its driver offers A4 (the default) and letter paper, with a quarter-inch
    // edge the printer cannot reach on every side.
    static constexpr const char *kQueue = "Plotter";

    PrivatePrintScheduler();
    ~PrivatePrintScheduler();
    PrivatePrintScheduler(const PrivatePrintScheduler &) = delete;
    PrivatePrintScheduler &operator=(const PrivatePrintScheduler &) = delete;

    // Starts the scheduler and makes the queue, the default destination. False with the reason
    // (and the scheduler's log) in why when it could not.
    bool start(QString &why);
    // The value of CUPS_SERVER that reaches this scheduler.
    QString server() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    // The environment of a program that prints here: the system's, with CUPS_SERVER pointed at
    // this scheduler.
    QProcessEnvironment environment() const;
    // Waits until the queue has no job left that is not completed and one job at least has been
    // completed; false with the reason when that does not happen within the time.
    bool waitForCompletedJob(int timeoutMs, QString &why);
    // The file the queue's device writes every job to.
    QString spooledFile() const { return m_dir.filePath(QStringLiteral("out/spooled.pdf")); }
    QString folder() const { return m_dir.path(); }
    QString log() const;

private:
    bool run(const QString &program, const QStringList &arguments, QString &output, int timeoutMs = 30000) const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
};
