#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

class QObject;

// One text file for every exception that reaches the library's application exception handler
// (every failure no code of the library caught), after which the exception is shown as before;
// and one for a fatal signal, after which the process ends as it would have. The files lie in
// the roaming application-data folder below "Brennaveld", the product name and "crashdumps".
// Nothing the crash log does can fail the exception's own display: its failures are swallowed.

class TZavCrashLogHandler
{
public:
    // Writes the log, then passes the exception to the handler that was set before the crash
    // log, or shows it in the standard way.
    void HandleException(QObject *Sender, const std::exception_ptr &E);
};

// Installs the handler (and the fatal-signal log) under the product name; a second call while
// installed changes nothing. An empty name keeps "Brennaveld".
void InstallCrashLog(const QString &ProductName);
// Puts the previous exception handler and signal handlers back.
void UninstallCrashLog();
bool CrashLogInstalled();
QString CrashLogProductName();

// The folder of the crash files for the current product name.
QString CrashLogFolder();
// "VCL_" and the class name with every character other than a letter, a digit or "_" turned
// into "_" (demangled names carry "::", "<>", ",", "*" and blanks).
QString CrashLogKind(const QString &className);
// time "yyyymmdd_hhnnsszzz", "_", kind, "_", process id, ".log".
QString CrashLogFileName(const QDateTime &time, const QString &kind, qint64 processId);
// The whole text of one log, lines ending with CR LF.
QByteArray CrashLogContent(QObject *sender, const std::exception_ptr &failure);
// Writes the bytes to a new file `baseName` + ".log" in the folder (made when missing); when
// that name is taken, "_1", "_2" ... are tried before ".log", so a log never overwrites another.
// Answers the file written, empty on failure.
QString WriteCrashLogFile(const QString &folder, const QString &baseName, const QByteArray &content);

// The clock the log takes its time from; tests set their own (empty: the real one).
void SetCrashLogClock(std::function<QDateTime()> clock);

// The trace of where this library threw the exception object, when it was thrown on this thread
// among the last few; empty otherwise.
QString ThrowSiteTrace(const void *exceptionObject);

// The fatal-signal part, installed and removed with the crash log.
void InstallFatalSignalLog();
void UninstallFatalSignalLog();
