#pragma once
#include <QApplication>
#include <QString>

// The host's application object. An exception that escapes an event handler of its thread is
// handed to the control library the host activated, which logs it with its trace and shows it;
// the event counts as taken and the program carries on. Before a library is named, or when the
// library takes no such exceptions, the exception goes on as Qt lets it (the program ends).
class HostApplication : public QApplication
{
    Q_OBJECT
public:
    HostApplication(int &argc, char **argv);

    // The library that takes escaping exceptions from now on; empty: none.
    void HandEventExceptionsTo(const QString &libraryPath);
    // The running host application, or null when the application is of another kind.
    static HostApplication *Instance();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QString m_libraryPath;
};
