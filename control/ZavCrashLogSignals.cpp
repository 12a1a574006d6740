/*
 * Writes a crash log from inside a signal handler, then hands the signal on. Installing first
 * fills a static block with the folder paths, header text and time offset, and then sets the
 * handler for five signals, keeping the old actions in the same block. When a signal arrives, the
 * handler restores the old action, writes the log if no other signal has started one, and passes
 * the signal on. The log code works on stack buffers and that static block, so it needs no Qt call
 * and no heap memory of its own.
 */
#include "control/ZavCrashLog.h"

#include "platform/rtl/ModuleInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <boost/stacktrace/frame.hpp>
#include <boost/stacktrace/safe_dump_to.hpp>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// A fatal signal leaves a crash log too. Inside a signal handler almost nothing may be called,
// so everything that needs Qt (the folder, the fixed header lines, the offset of local time) is
// prepared when the log is installed, and the handler only formats numbers and writes with
// plain system calls. Then the handler that was there before runs, or the signal takes its
// default course and the process ends as it would have.

namespace {

// The position of a signal in this list is also its index into the saved actions.
constexpr std::array kSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kMaxPath = 4096;
constexpr std::size_t kMaxHeader = 8192;
constexpr std::size_t kMaxFolders = 64;
constexpr std::size_t kMaxFrames = 64;

// Filled at install and only read by the handler. The buffers have fixed sizes so that using them
// in the handler allocates nothing.
struct Prepared
{
    char folder[kMaxPath] = {};
    // Every folder from the root down to the crash folder, so the handler can make them.
    char parents[kMaxFolders][kMaxPath] = {};
    std::size_t parentCount = 0;
    char header[kMaxHeader] = {}; // the lines before "PID:"
    char os[512] = {};
    long utcOffset = 0; // seconds, at install
    struct sigaction previous[kSignals.size()] = {};
    bool installed = false;
};

Prepared g_prepared;
// Set by the first fatal signal and cleared only by an uninstall, so one log at most is written
// per installation.
std::atomic<bool> g_inHandler{false};

// The text has to fit with its closing zero: a capacity of 4096 takes 4095 bytes at most. Longer
// text is refused whole and the target is left unchanged, since a path cut short would name
// another place.
bool copyText(char *into, std::size_t capacity, const QByteArray &text)
{
    if (std::size_t(text.size()) + 1 > capacity)
        return false;
    std::memcpy(into, text.constData(), std::size_t(text.size()));
    into[text.size()] = 0;
    return true;
}

// A small text builder over a fixed buffer, for use inside the handler.
class Line
{
public:
    void add(const char *text)
    {
        // Text that does not fit is cut off silently; one byte is always kept for the closing
        // zero.
        while (*text && m_size + 1 < sizeof m_text)
            m_text[m_size++] = *text++;
        m_text[m_size] = 0;
    }
    // Digits come out lowest first, are padded with zeros to the width and then turned round: 42
    // with width 4 is collected as "2400" and added as "0042". The width is a minimum, so longer
    // numbers are not cut. The loop runs at least once, so 0 gives "0".
    void number(unsigned long long value, int base = 10, int width = 0)
    {
        char digits[32];
        int n = 0;
        do {
            const int d = int(value % base);
            digits[n++] = char(d < 10 ? '0' + d : 'A' + d - 10);
            value /= base;
        } while (value && n < 32);
        while (n < width && n < 32)
            digits[n++] = '0';
        char text[33];
        for (int i = 0; i < n; ++i)
            text[i] = digits[n - 1 - i];
        text[n] = 0;
        add(text);
    }
    const char *text() const { return m_text; }
    std::size_t size() const { return m_size; }
    void clear()
    {
        m_size = 0;
        m_text[0] = 0;
    }

private:
    // Room for the longest folder path plus the file name.
    char m_text[kMaxPath + 256] = {};
    std::size_t m_size = 0;
};

// Adds what was written to `written`.
void writeAll(int fd, const char *text, std::size_t size, std::size_t &written)
{
    // A write may take only part of the bytes, so the rest is offered again. An interrupted write
    // is repeated; any other failure ends quietly, as nothing in a signal handler could report it.
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        size -= std::size_t(n);
        written += std::size_t(n);
    }
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "SIGNAL";
}

// Days since 1970-01-01 to a civil date.
void civilFromDays(long long days, int &year, int &month, int &day)
{
    // Moves day 0 to 1 March of year 0, so that the leap day falls at the end of a counted year.
    // Day 0 becomes 719468, which is era 4, year 369 of it, day 306 of that year: 1 January 1970.
    days += 719468;
    // An era is 400 years, or 146097 days. Division truncates toward zero, so negative days are
    // shifted first to round down.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    // Months are counted from March as 0, so 10 and 11 are January and February, which belong to
    // the next calendar year; the year is raised by one for them below.
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int indexOf(int sig)
{
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (kSignals[i] == sig)
            return int(i);
    return -1;
}

void writeLog(int sig, const siginfo_t *info)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The local time comes from the offset taken at install, because working out the time zone is
    // not allowed in a signal handler. A clock change since then is not reflected.
    const long long local = static_cast<long long>(now.tv_sec) + g_prepared.utcOffset;
    long long days = local / 86400;
    long long secondOfDay = local % 86400;
    // The remainder of a negative time is negative too: -1 gives second 86399 of the day before.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    int year = 0, month = 0, day = 0;
    civilFromDays(days, year, month, day);
    const int ms = int(now.tv_nsec / 1000000);

    Line stamp;
    stamp.number(year, 10, 4);
    stamp.number(month, 10, 2);
    stamp.number(day, 10, 2);
    stamp.add("_");
    stamp.number(secondOfDay / 3600, 10, 2);
    stamp.number(secondOfDay / 60 % 60, 10, 2);
    stamp.number(secondOfDay % 60, 10, 2);
    stamp.number(ms, 10, 3);
    stamp.add("_Signal_");
    stamp.add(signalName(sig));
    stamp.add("_");
    stamp.number(static_cast<unsigned long long>(getpid()));

    // Goes from the root down, as a folder needs its parent first. Results are ignored: existing
    // folders fail harmlessly, and a missing one shows when the file is opened.
    for (std::size_t i = 0; i < g_prepared.parentCount; ++i)
        mkdir(g_prepared.parents[i], 0700);
    int fd = -1;
    Line path;
    // O_EXCL refuses an existing file, so earlier logs are kept. Only a taken name leads to the
    // next counter; any other error ends the attempt. The file is readable by its owner alone.
    for (int n = 0; n < 1000 && fd < 0; ++n) {
        path.clear();
        path.add(g_prepared.folder);
        path.add("/");
        path.add(stamp.text());
        if (n > 0) {
            path.add("_");
            path.number(n);
        }
        path.add(".log");
        fd = ::open(path.text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return;
    }
    if (fd < 0)
        return;

    std::size_t written = 0;
    writeAll(fd, g_prepared.header, std::strlen(g_prepared.header), written);
    Line line;
    line.add("PID:         ");
    line.number(static_cast<unsigned long long>(getpid()));
    line.add("\r\nTime:        ");
    line.number(year, 10, 4);
    line.add("-");
    line.number(month, 10, 2);
    line.add("-");
    line.number(day, 10, 2);
    line.add(" ");
    line.number(secondOfDay / 3600, 10, 2);
    line.add(":");
    line.number(secondOfDay / 60 % 60, 10, 2);
    line.add(":");
    line.number(secondOfDay % 60, 10, 2);
    line.add(".");
    line.number(ms, 10, 3);
    line.add("\r\n");
    writeAll(fd, line.text(), line.size(), written);
    writeAll(fd, g_prepared.os, std::strlen(g_prepared.os), written);
    line.clear();
    line.add("\r\nSender: (nil)\r\nSignal:  ");
    line.add(signalName(sig));
    line.add(" (");
    line.number(static_cast<unsigned long long>(sig));
    line.add(")");
    // The address field has a meaning for these fault signals only; an abort carries none.
    if (info && (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE)) {
        line.add(" at address 0x");
        line.number(reinterpret_cast<uintptr_t>(info->si_addr), 16);
    }
    line.add("\r\nStackTrace:\r\n");
    writeAll(fd, line.text(), line.size(), written);

    boost::stacktrace::frame::native_frame_ptr_t frames[kMaxFrames + 1] = {};
    const std::size_t depth = boost::stacktrace::safe_dump_to(0, frames, sizeof frames);
    // The returned depth counts the closing zero frame, which is left out here. Only addresses are
    // written, as looking up names is not possible in a handler; the module base in the header
    // lets them be resolved later.
    for (std::size_t i = 0; i + 1 < depth; ++i) {
        line.clear();
        line.add(" ");
        line.number(i);
        line.add("# 0x");
        line.number(reinterpret_cast<uintptr_t>(frames[i]), 16);
        line.add("\r\n");
        writeAll(fd, line.text(), line.size(), written);
    }
    ::close(fd);
    // A full disk takes not even the first line: an empty log would only be mistaken for one.
    if (written == 0)
        ::unlink(path.text());
}

// The old action is copied first and put back before anything else is done, so a crash while
// writing the log cannot lead back here.
void onFatalSignal(int sig, siginfo_t *info, void *context)
{
    const int index = indexOf(sig);
    struct sigaction previous = {};
    if (index >= 0)
        previous = g_prepared.previous[index];
    // From here on a second fault ends the process at once.
    sigaction(sig, &previous, nullptr);
    // If another thread faults during the write, or a second signal follows, the log is skipped
    // but the signal is still passed on.
    if (!g_inHandler.exchange(true))
        writeLog(sig, info);
    // The flag tells which of the two handler forms was saved, and each has its own parameters, so
    // it has to be checked before the call.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
        previous.sa_handler(sig);
    } else if (!info || info->si_code <= 0) {
        // Sent or raised: raise it again; it is delivered when the handler returns.
        raise(sig);
    }
    // A fault of an instruction repeats when the handler returns, now with the default action.
}

// Runs in ordinary code at install, so a product name set afterwards does not reach the signal
// log.
void prepare()
{
    const QString folder = CrashLogFolder();
    copyText(g_prepared.folder, kMaxPath, QFile::encodeName(folder));
    g_prepared.parentCount = 0;
    QString walk;
    for (const QString &part : folder.split(u'/', Qt::SkipEmptyParts)) {
        // For "/home/u" this stores "/home" and then "/home/u", the order in which the handler
        // creates them.
        walk += u'/' + part;
        if (g_prepared.parentCount < kMaxFolders &&
            copyText(g_prepared.parents[g_prepared.parentCount], kMaxPath, QFile::encodeName(walk)))
            ++g_prepared.parentCount;
    }
    const void *self = reinterpret_cast<const void *>(&prepare);
    const QString header = QStringLiteral("=== Brennaveld crash log ===\r\n") + QStringLiteral("Product:     ") +
        CrashLogProductName() + QStringLiteral("\r\nModule:      ") + rtl::ModuleFileName(self) +
        QStringLiteral("\r\nModule base: 0x") +
        QString::number(reinterpret_cast<quintptr>(rtl::ModuleBase(self)), 16).toUpper() +
        QStringLiteral("\r\nBitness:     %1-bit\r\n").arg(int(sizeof(void *)) * 8);
    copyText(g_prepared.header, kMaxHeader, header.toUtf8());
    const QString os = QStringLiteral("OS:          ") + QSysInfo::prettyProductName() + QStringLiteral(" (") +
        QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() + QStringLiteral(")\r\n");
    copyText(g_prepared.os, sizeof g_prepared.os, os.toUtf8());
    g_prepared.utcOffset = QDateTime::currentDateTime().offsetFromUtc();
}

} // namespace

void InstallFatalSignalLog()
{
    if (g_prepared.installed)
        return;
    // Has to be finished before the first handler is set, since a signal may arrive right after
    // that.
    prepare();
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action = {};
        action.sa_sigaction = &onFatalSignal;
        // SA_ONSTACK uses the thread's alternate signal stack if it has one, which lets the
        // handler run even after a stack overflow. SA_SIGINFO supplies the fault address.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &g_prepared.previous[i]);
    }
    g_prepared.installed = true;
}

void UninstallFatalSignalLog()
{
    if (!g_prepared.installed)
        return;
    // Puts back the actions found at install, replacing whatever was set since.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &g_prepared.previous[i], nullptr);
    g_prepared.installed = false;
    // Lets a later installation write a log again.
    g_inHandler = false;
}
