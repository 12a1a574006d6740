/*
 * Runs a cupsd process on configuration written into a temporary folder, makes one queue in it,
 * and reports when that queue's jobs are done. start has to succeed first: it writes the files,
 * launches the scheduler, polls until it answers, and only then makes the queue. Programs that
 * print are then given environment(), and waitForCompletedJob polls until their jobs are through.
 * The command-line clients go through run, which points them at the same socket path the scheduler
 * was told to listen on. The folder and the process are the shared state, and the destructor ends
 * the process before the folder goes.
 */
#include "PrivatePrintScheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

constexpr const char *kCupsd = "/usr/sbin/cupsd";

// Only the socket, no browsing, no web pages, and every operation open to whoever reaches the
// socket: the folder it lies in is the test's own.
constexpr const char *kCupsdConf = R"(Listen %1
LogLevel debug
DefaultAuthType None
Browsing No
WebInterface No
MaxLogSize 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
)";

// Every folder the scheduler writes below the test's folder; file devices allowed, which the
// queue needs.
constexpr const char *kCupsFilesConf = R"(ServerRoot %1
RequestRoot %1/spool
TempDir %1/spool
CacheDir %1/cache
StateDir %1/state
AccessLog %1/log/access_log
ErrorLog %1/log/error_log
PageLog %1/log/page_log
FileDevice Yes
)";

// A colour printer of A4 and letter paper, a quarter inch unprintable on every side. Its one
// filter takes a PDF and writes it out as it came (the decompressing filter of CUPS passes
// uncompressed input through), so the device file is the job.
constexpr const char *kPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PLOTTER.PPD"
*Manufacturer: "Test"
*Product: "(Plotter)"
*ModelName: "Test Plotter"
*ShortNickName: "Test Plotter"
*NickName: "Test Plotter"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*ImageableArea Letter/US Letter: "18 18 594 774"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
)PPD";

// The count to match is that of the UTF-8 bytes, not of the characters, so a short write is a
// failure, as is the -1 that write returns on an error.
bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

PrivatePrintScheduler::PrivatePrintScheduler() = default;

// Members are destroyed in reverse order, m_cupsd before m_dir, and this body runs before both, so
// the scheduler still has its folder while it shuts down. It gets ten seconds to end on request
// and is then killed.
PrivatePrintScheduler::~PrivatePrintScheduler()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
}

QProcessEnvironment PrivatePrintScheduler::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // insert replaces a CUPS_SERVER inherited from the surroundings, which would otherwise send
    // the clients to another scheduler. CUPS takes a value that begins with a slash as the path of
    // a local socket.
    env.insert(QStringLiteral("CUPS_SERVER"), server());
    return env;
}

QString PrivatePrintScheduler::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("log/error_log")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no scheduler log)");
    // The end of the log says why a job or the start failed.
    const QByteArray all = file.readAll();
    // The limit is in bytes: a shorter log comes back whole, and a longer one may begin in the
    // middle of a line.
    return QString::fromUtf8(all.right(6000));
}

// Blocks until the program ends or the time is up. True means that it ended by itself with exit
// code 0; output is replaced on every call, whatever the result.
bool PrivatePrintScheduler::run(const QString &program, const QStringList &arguments, QString &output,
                                int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    // The clients write their complaints to standard error; merged, these reach output and from
    // there the reasons start gives.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(timeoutMs);
    output = QString::fromUtf8(process.readAll());
    // waitForFinished is also false when the program could not be started, so a missing client
    // ends here too, with the same note added to its output.
    if (!done) {
        process.kill();
        process.waitForFinished(5000);
        output += QStringLiteral("\n(%1 did not finish)").arg(program);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PrivatePrintScheduler::start(QString &why)
{
    if (!m_dir.isValid()) {
        why = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    if (!QFileInfo(QString::fromLatin1(kCupsd)).isExecutable()) {
        why = QStringLiteral("%1 is missing; scripts/install-deps installs it").arg(QLatin1String(kCupsd));
        return false;
    }
    const QDir dir(m_dir.path());
    // The first four are the folders named in kCupsFilesConf; out is where the queue's file device
    // writes, see spooledFile.
    for (const char *sub : {"spool", "cache", "state", "log", "out"})
        dir.mkpath(QLatin1String(sub));
    // Run as root, the scheduler hands jobs to its filters as the lp user, who must reach the
    // spool below this folder.
    QFile::setPermissions(m_dir.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                              QFile::ReadOther | QFile::ExeOther);
    const QString conf = dir.filePath(QStringLiteral("cupsd.conf"));
    const QString files = dir.filePath(QStringLiteral("cups-files.conf"));
    const QString ppd = dir.filePath(QStringLiteral("plotter.ppd"));
    // arg fills every %1 of a template at once, so one folder path serves all the lines of the
    // files configuration. The Listen line gets server(), the same path the clients find in
    // CUPS_SERVER.
    if (!writeFile(conf, QString::fromLatin1(kCupsdConf).arg(server())) ||
        !writeFile(files, QString::fromLatin1(kCupsFilesConf).arg(m_dir.path())) ||
        !writeFile(ppd, QString::fromLatin1(kPpd))) {
        why = QStringLiteral("the scheduler's configuration could not be written");
        return false;
    }

    m_cupsd.setProcessEnvironment(environment());
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // With -f cupsd stays in the foreground, so m_cupsd is the scheduler itself. If it went to the
    // background, the state check below would see an ended process and the destructor would have
    // nothing to stop.
    m_cupsd.start(QString::fromLatin1(kCupsd),
                  {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    if (!m_cupsd.waitForStarted(10000)) {
        why = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    // Ready once it answers on its socket.
    const QDeadlineTimer deadline(30000);
    QString output;
    // Both conditions count: the exit code alone does not say that the scheduler is up, and the
    // answer "is not running" does not contain "is running".
    while (!run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, output, 10000) ||
           !output.contains(QStringLiteral("is running"))) {
        // A scheduler that has ended, for instance over its configuration, is reported at once
        // instead of after the full 30 seconds.
        if (m_cupsd.state() == QProcess::NotRunning || deadline.hasExpired()) {
            why = QStringLiteral("cupsd did not answer: ") + QString::fromUtf8(m_cupsd.readAll()) + u'\n' + log();
            return false;
        }
        QThread::msleep(100);
    }
    const QString queue = QString::fromLatin1(kQueue);
    // The -E must follow -p: there it enables the queue and lets it accept jobs, while before -p
    // it would ask for encryption. The queue has to exist before -d can make it the default, and
    // the || stops at the first failure, so output holds the words of the command that failed.
    if (!run(QStringLiteral("lpadmin"),
             {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
              QStringLiteral("file://") + spooledFile(), QStringLiteral("-P"), ppd},
             output) ||
        !run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}, output)) {
        why = QStringLiteral("lpadmin could not make the queue: ") + output + u'\n' + log();
        return false;
    }
    return true;
}

bool PrivatePrintScheduler::waitForCompletedJob(int timeoutMs, QString &why)
{
    const QString queue = QString::fromLatin1(kQueue);
    const QDeadlineTimer deadline(timeoutMs);
    QString pending, completed;
    for (;;) {
        // Both lists are needed. No waiting job is also the state before the first job arrives,
        // and a completed one says nothing about a second still in the queue.
        const bool asked =
            run(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), QStringLiteral("not-completed"), QStringLiteral("-o"), queue}, pending, 10000) &&
            run(QStringLiteral("lpstat"),
                {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue}, completed, 10000);
        if (asked && pending.trimmed().isEmpty() && !completed.trimmed().isEmpty())
            return true;
        // Checked after asking, so even a very short time allows one look at the queue.
        if (deadline.hasExpired()) {
            // The three texts are filled in by a single arg call, so a percent sign and digit
            // within the log are not taken for another place to fill.
            why = QStringLiteral("no completed job on the queue; waiting: %1; completed: %2\n%3")
                      .arg(pending.trimmed(), completed.trimmed(), log());
            return false;
        }
        QThread::msleep(200);
    }
}
