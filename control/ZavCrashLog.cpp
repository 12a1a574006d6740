/*
 * Turns an exception that reached the application's handler into a text file, then lets the
 * exception be shown as usual. Installing saves the current application handler and puts one in
 * its place that passes each exception to the log's handler object. That object derives a file
 * name from the exception's class, the time and the process id, builds the text and writes it to a
 * new file. The product name, saved handler, clock and installed flag live in one shared state
 * without a lock. The fatal-signal log is switched on and off along with it.
 */
#include "control/ZavCrashLog.h"

#include "platform/rtl/ApplicationExceptions.h"
#include "platform/rtl/ModuleInfo.h"
#include "platform/shell/ShellFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QSysInfo>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

// A name is tried with this many counters before the log gives up.
constexpr int kMaxNameTries = 1000;

// The state outlives an uninstall: product name and clock are kept, while the handler and the
// saved previous event are cleared.
struct CrashLogState
{
    QString productName = QStringLiteral("Brennaveld");
    std::unique_ptr<TZavCrashLogHandler> handler;
    rtl::ApplicationExceptionEvent previous;
    bool installed = false;
    // Empty means the system clock.
    std::function<QDateTime()> clock;
};

// Function-local, so the library's start-up may install the log before any other static of
// this file is made.
CrashLogState &state()
{
    static CrashLogState s;
    return s;
}

// The demangler returns memory from malloc, so it is released with free, which accepts null too.
// When demangling fails, the raw name is used, so a name is still logged.
QString demangled(const char *name)
{
    int status = 0;
    char *text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && text ? text : name);
    std::free(text);
    return result;
}

// The class of the exception and, for standard exceptions, the object's address.
QString classOf(const std::exception_ptr &failure, const void **object)
{
    *object = nullptr;
    // The type of a stored exception can be read only while it is being handled, so it is thrown
    // again and caught here at once.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        *object = &e;
        // The reference is to a polymorphic class, so typeid gives the class actually thrown and
        // not std::exception.
        return demangled(typeid(e).name());
    } catch (...) {
        // Anything can be thrown, an int for instance, which gives "int" here. The runtime knows
        // the type only inside the catch block, and null leaves the name empty.
        const std::type_info *type = abi::__cxa_current_exception_type();
        return type ? demangled(type->name()) : QString();
    }
}

QDateTime now()
{
    const auto &clock = state().clock;
    return clock ? clock() : QDateTime::currentDateTime();
}

} // namespace

void TZavCrashLogHandler::HandleException(QObject *Sender, const std::exception_ptr &E)
{
    // Building the text, asking for the folder or writing may throw; swallowing it here keeps the
    // original exception on its way to the display below.
    try {
        const void *object = nullptr;
        const QString kind = CrashLogKind(E ? classOf(E, &object) : QString());
        QString name = CrashLogFileName(now(), kind, QCoreApplication::applicationPid());
        // Drops the four characters of ".log", because the writer adds the ending itself, after a
        // counter if one is needed.
        name.chop(4);
        WriteCrashLogFile(CrashLogFolder(), name, CrashLogContent(Sender, E));
    } catch (...) { }
    // Called through a copy, so the handler stays alive even if it uninstalls the crash log while
    // it runs.
    const rtl::ApplicationExceptionEvent previous = state().previous;
    if (previous)
        previous(Sender, E);
    else
        rtl::ShowException(E);
}

void InstallCrashLog(const QString &ProductName)
{
    CrashLogState &s = state();
    if (s.installed)
        return;
    // The name has to be set before the signal log is installed below, since that log fixes its
    // folder and header from it at once.
    if (!ProductName.isEmpty())
        s.productName = ProductName;
    if (!s.handler)
        s.handler = std::make_unique<TZavCrashLogHandler>();
    // Saved before it is replaced; in the other order the log would save itself and call itself
    // without end.
    s.previous = rtl::ApplicationOnException();
    rtl::SetApplicationOnException([](QObject *sender, const std::exception_ptr &failure) {
        if (state().handler)
            state().handler->HandleException(sender, failure);
    });
    InstallFatalSignalLog();
    s.installed = true;
}

void UninstallCrashLog()
{
    CrashLogState &s = state();
    if (!s.installed)
        return;
    UninstallFatalSignalLog();
    // Restores the event saved at install, so a handler set by someone else in the meantime is
    // replaced as well.
    rtl::SetApplicationOnException(std::move(s.previous));
    s.previous = nullptr;
    s.handler.reset();
    s.installed = false;
}

bool CrashLogInstalled()
{
    return state().installed;
}

QString CrashLogProductName()
{
    return state().productName;
}

QString CrashLogFolder()
{
    return shell::FolderFile(shell::ShellFolder::RoamingAppData,
                             QStringLiteral("Brennaveld/") + state().productName + QStringLiteral("/crashdumps"));
}

// The result is used in a file name. "std::vector<int>" becomes "VCL_std__vector_int_", and an
// empty class name leaves just "VCL_". Letters outside ASCII are replaced too.
QString CrashLogKind(const QString &className)
{
    QString kind = QStringLiteral("VCL_") + className;
    for (QChar &c : kind) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!plain && c != u'_')
            c = u'_';
    }
    return kind;
}

// The time is fixed in width and runs from year to millisecond, so names sort by time:
// 14:07:09.042 is written as 140709042.
QString CrashLogFileName(const QDateTime &time, const QString &kind, qint64 processId)
{
    return time.toString(QStringLiteral("yyyyMMdd_HHmmsszzz")) + u'_' + kind + u'_' + QString::number(processId) +
        QStringLiteral(".log");
}

QByteArray CrashLogContent(QObject *sender, const std::exception_ptr &failure)
{
    // The address of a function in this library makes the module lines name the library itself,
    // even when another program has loaded it.
    const void *self = reinterpret_cast<const void *>(&CrashLogContent);
    const QDateTime time = now();
    const QLocale locale = QLocale::system();
    QStringList lines;
    lines << QStringLiteral("=== Brennaveld crash log ===");
    lines << QStringLiteral("Product:     ") + state().productName;
    lines << QStringLiteral("Module:      ") + rtl::ModuleFileName(self);
    lines << QStringLiteral("Module base: 0x") +
            QString::number(reinterpret_cast<quintptr>(rtl::ModuleBase(self)), 16).toUpper();
    lines << QStringLiteral("Bitness:     %1-bit").arg(int(sizeof(void *)) * 8);
    lines << QStringLiteral("PID:         %1").arg(QCoreApplication::applicationPid());
    lines << QStringLiteral("Time:        ") + locale.toString(time.date(), QLocale::ShortFormat) + u' ' +
            locale.toString(time.time(), QLocale::LongFormat);
    lines << QStringLiteral("OS:          ") + QSysInfo::prettyProductName() + QStringLiteral(" (") +
            QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() + u')';
    lines << QString();
    lines << QStringLiteral("Sender: ") +
            (sender ? QString::fromLatin1(sender->metaObject()->className()) : QStringLiteral("(nil)"));
    if (!failure) {
        lines << QStringLiteral("(no exception)");
    } else {
        const void *object = nullptr;
        lines << QStringLiteral("Class:   ") + classOf(failure, &object);
        lines << QStringLiteral("Message: ") + rtl::ExceptionMessage(failure);
        // The address is null for exceptions not derived from std::exception. An empty trace
        // leaves out the heading too.
        const QString trace = ThrowSiteTrace(object);
        if (!trace.isEmpty()) {
            lines << QStringLiteral("StackTrace:");
            for (const QString &line : trace.split(u'\n', Qt::SkipEmptyParts))
                lines << line;
        }
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QString WriteCrashLogFile(const QString &folder, const QString &baseName, const QByteArray &content)
{
    if (!QDir().mkpath(folder))
        return QString();
    // Tries the plain name first, then "_1" up to "_999".
    for (int n = 0; n < kMaxNameTries; ++n) {
        const QString name =
            folder + u'/' + baseName + (n ? u'_' + QString::number(n) : QString()) + QStringLiteral(".log");
        QFile file(name);
        // NewOnly makes the check for an existing file and its creation one step, so two processes
        // cannot both take the same name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A log may name the user's files: it is the user's alone, as the signal logs are.
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // A log counts only when every byte was written and flushed; otherwise the partial
            // file is removed and the caller gets an empty name.
            if (file.write(content) == content.size() && file.flush())
                return name;
            file.close();
            QFile::remove(name);
            return QString();
        }
        // Opening failed although the name is free, so the cause lies elsewhere, such as a folder
        // without write access, and another counter would not help.
        if (!QFileInfo::exists(name))
            return QString();
    }
    return QString();
}

void SetCrashLogClock(std::function<QDateTime()> clock)
{
    state().clock = std::move(clock);
}
