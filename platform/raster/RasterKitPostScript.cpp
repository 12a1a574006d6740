// EPS and PostScript drawn by Ghostscript, run by the kit itself as a separate process: an
// argument list (never a shell), its safe mode, input and output in a private temporary folder,
// a time limit after which it is killed, and limits that end it if this process dies first or
// if it runs past its time on its own. The page's size is known from the file's bounding-box
// comment before the interpreter runs, so the file's information never runs its program.
#include "platform/raster/RasterKitBackends.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <array>
#include <cmath>
#include <optional>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace rasterkit {

namespace {

// A file without a bounding box is drawn on a US Letter page.
constexpr double LetterWidth = 612;
constexpr double LetterHeight = 792;
// What the interpreter may map; a page within MaxDrawnPixels needs far less.
constexpr rlim_t InterpreterAddressSpace = rlim_t(2) << 30;
constexpr char InputName[] = "input.ps";
constexpr char OutputName[] = "page.ppm";

struct PostScriptPage
{
    QByteArray program;
    double left = 0, bottom = 0, width = LetterWidth, height = LetterHeight;
};

// The PostScript part of a DOS EPS binary (which carries a TIFF or WMF preview besides), or the
// file itself.
bool postScriptOf(const QByteArray &bytes, QByteArray &program)
{
    if (!bytes.startsWith("\xC5\xD0\xD3\xC6")) {
        program = bytes;
        return true;
    }
    if (bytes.size() < 12)
        return false;
    const auto *h = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 offset = qFromLittleEndian<quint32>(h + 4), length = qFromLittleEndian<quint32>(h + 8);
    if (offset < 12 || offset > quint64(bytes.size()) || length > quint64(bytes.size()) - offset)
        return false;
    program = bytes.mid(offset, length);
    return true;
}

// Index of the next DSC comment `key` at the start of a line, or -1.
qsizetype commentAt(const QByteArray &text, const char *key, qsizetype from, bool backwards)
{
    for (qsizetype at = backwards ? text.lastIndexOf(key, from) : text.indexOf(key, from); at >= 0;
         at = backwards ? (at > 0 ? text.lastIndexOf(key, at - 1) : -1) : text.indexOf(key, at + 1))
        if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r')
            return at;
    return -1;
}

std::optional<std::array<double, 4>> boxValues(const QByteArray &text, qsizetype at)
{
    const qsizetype start = at + qsizetype(sizeof("%%BoundingBox:") - 1);
    qsizetype end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    const QList<QByteArray> parts = text.mid(start, end - start).simplified().split(' ');
    if (parts.size() < 4)
        return std::nullopt;
    std::array<double, 4> v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[size_t(i)] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[size_t(i)]))
            return std::nullopt;
    }
    return v;
}

// The bounding box the file declares: the first "%%BoundingBox:" comment, or the last one when
// the first defers to the trailer with "(atend)".
std::optional<std::array<double, 4>> boundingBox(const QByteArray &text)
{
    const qsizetype first = commentAt(text, "%%BoundingBox:", 0, false);
    if (first < 0)
        return std::nullopt;
    if (auto box = boxValues(text, first))
        return box;
    const qsizetype last = commentAt(text, "%%BoundingBox:", text.size(), true);
    return last > first ? boxValues(text, last) : std::nullopt;
}

int pageOf(const RasterSource &source, const QByteArray &head, bool wantProgram, PostScriptPage &page)
{
    std::optional<std::array<double, 4>> box;
    if (!wantProgram && !head.startsWith("\xC5\xD0\xD3\xC6")) {
        // Only whole lines of the first bytes count: a comment cut short would give a wrong size.
        box = boundingBox(head.size() < RecogniseBytes ? head : head.left(head.lastIndexOf('\n') + 1));
    }
    if (wantProgram || !box) {
        QByteArray bytes;
        if (!source.readAll(bytes))
            return FileReadError;
        if (!postScriptOf(bytes, page.program))
            return FileFormatError;
        box = boundingBox(page.program);
    }
    if (box) {
        const auto &[llx, lly, urx, ury] = *box;
        page.left = llx;
        page.bottom = lly;
        page.width = urx - llx;
        page.height = ury - lly;
    }
    return Success;
}

// The page of the file and its size in pixels at the resolution it is drawn at.
int pageAndSize(const RasterSource &source, const QByteArray &head, int page, bool wantProgram, PostScriptPage &ps,
                int &dpi, int64_t &width, int64_t &height)
{
    if (page != 1)
        return PageNotFound;
    if (int code = pageOf(source, head, wantProgram, ps); code != Success)
        return code;
    if (int code = drawnResolution(ps.width, ps.height, dpi); code != Success)
        return code;
    width = drawnPixels(ps.width, dpi);
    height = drawnPixels(ps.height, dpi);
    return Success;
}

// Reads the interpreter's PPM page, which must be the size asked for.
int readPage(const QString &fileName, int width, int height, QImage &out)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FileFormatError;
    auto token = [&]() -> QByteArray {
        QByteArray t;
        char c = 0;
        while (file.getChar(&c)) {
            if (c == '#' && t.isEmpty()) {
                while (file.getChar(&c) && c != '\n') { }
                continue;
            }
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                if (!t.isEmpty())
                    return t;
                continue;
            }
            if (t.size() >= 16)
                return {};
            t += c;
        }
        return t;
    };
    if (token() != "P6" || token().toInt() != width || token().toInt() != height || token() != "255")
        return FileFormatError;
    out = newImage(width, height, QImage::Format_RGB888);
    if (out.isNull())
        return NoMemory;
    const qint64 row = qint64(width) * 3;
    for (int y = 0; y < height; ++y)
        if (file.read(reinterpret_cast<char *>(out.scanLine(y)), row) != row)
            return FileFormatError;
    return Success;
}

QString pointsText(double points)
{
    return QString::number(points, 'f', 4);
}

// Runs the interpreter on the page in a private folder; FileFormatError when it fails or does
// not finish within the kit's time limit.
int interpret(const PostScriptPage &page, int dpi, int width, int height, QImage &out)
{
    const QString interpreter = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (interpreter.isEmpty())
        return EpsFilterMissing;
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/scribvane-ps-XXXXXX"));
    if (!folder.isValid())
        return FileCreateError;
    {
        QFile input(folder.filePath(QString::fromLatin1(InputName)));
        if (!input.open(QIODevice::WriteOnly) || input.write(page.program) != page.program.size() || !input.flush())
            return FileCreateError;
    }
    const QStringList arguments = {
        QStringLiteral("-q"),
        QStringLiteral("-dSAFER"),
        QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"),
        QStringLiteral("-dNOPROMPT"),
        // The page is the size asked for, whatever the program asks of the page device, and only
        // the first page is drawn.
        QStringLiteral("-dFIXEDMEDIA"),
        QStringLiteral("-dLastPage=1"),
        QStringLiteral("-sBandListStorage=memory"),
        QStringLiteral("-dTextAlphaBits=4"),
        QStringLiteral("-dGraphicsAlphaBits=4"),
        QStringLiteral("-sDEVICE=ppmraw"),
        QStringLiteral("-r%1").arg(dpi),
        QStringLiteral("-g%1x%2").arg(width).arg(height),
        QStringLiteral("-sOutputFile=%1").arg(QString::fromLatin1(OutputName)),
        // The bounding box's corner goes to the page's corner, also after the program resets
        // its graphics state.
        QStringLiteral("-c"),
        QStringLiteral("<</Install {%1 %2 translate}>> setpagedevice")
            .arg(pointsText(-page.left), pointsText(-page.bottom)),
        QStringLiteral("-f"),
        QString::fromLatin1(InputName),
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Options from the environment could switch the safe mode off.
    environment.remove(QStringLiteral("GS_OPTIONS"));
    environment.insert(QStringLiteral("TMPDIR"), folder.path());

    const int limitMs = interpreterTimeLimit();
    const pid_t parent = getpid();
    const rlim_t cpuSeconds = rlim_t(limitMs / 1000 + 2);
    const rlim_t outputBytes = rlim_t(width) * rlim_t(height) * 3 + (rlim_t(64) << 20);
    QProcess process;
    process.setProgram(interpreter);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder.path());
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([parent, cpuSeconds, outputBytes] {
        // Killed with this process, even when this process is killed itself; a backstop of CPU
        // time ends it should that ever fail. Only async-signal-safe calls here.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit memory{InterpreterAddressSpace, InterpreterAddressSpace};
        setrlimit(RLIMIT_AS, &memory);
        const rlimit output{outputBytes, outputBytes};
        setrlimit(RLIMIT_FSIZE, &output);
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        // None of this process's open files (pipes a parent waits on among them) goes with it.
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            rlimit files{};
            getrlimit(RLIMIT_NOFILE, &files);
            for (int fd = 3; fd < int(std::min<rlim_t>(files.rlim_cur, 65536)); ++fd)
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    });
    QDeadlineTimer deadline(limitMs);
    process.start();
    if (!process.waitForStarted(int(deadline.remainingTime())))
        return process.error() == QProcess::FailedToStart ? EpsFilterMissing : FileFormatError;
    if (!process.waitForFinished(int(deadline.remainingTime()))) {
        process.kill();
        process.waitForFinished(-1);
        return FileFormatError;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return FileFormatError;
    return readPage(folder.filePath(QString::fromLatin1(OutputName)), width, height, out);
}

void describe(int64_t width, int64_t height, int dpi, int page, FileInfo &info)
{
    info.format = FormatEps;
    info.width = int(width);
    info.height = int(height);
    info.bitsPerPixel = 24;
    info.xResolution = info.yResolution = dpi;
    info.pageNumber = page;
    info.viewPerspective = TopLeft;
    fillSize(info);
}

int postScriptInfo(const RasterSource &source, const QByteArray &head, FileInfo &info, bool wantTotal, int page)
{
    PostScriptPage ps;
    int dpi = 0;
    int64_t width = 0, height = 0;
    if (int code = pageAndSize(source, head, page, false, ps, dpi, width, height); code != Success)
        return code;
    describe(width, height, dpi, page, info);
    info.totalPageNumber = wantTotal ? 1 : 0;
    return Success;
}

int postScriptLoad(const RasterSource &source, const QByteArray &head, RasterKitImage &image, int page, FileInfo *info,
                   bool *)
{
    PostScriptPage ps;
    int dpi = 0;
    int64_t width = 0, height = 0;
    if (int code = pageAndSize(source, head, page, true, ps, dpi, width, height); code != Success)
        return code;
    if (!sizeAllowed(width, height, 24))
        return NoMemory;
    QImage out;
    if (int code = interpret(ps, dpi, int(width), int(height), out); code != Success)
        return code;
    image.setImage(out);
    image.xResolution = image.yResolution = dpi;
    image.viewPerspective = TopLeft;
    if (info)
        describe(width, height, dpi, page, *info);
    return Success;
}

bool recognisesPostScript(const QByteArray &head)
{
    return head.startsWith("%!PS") || head.startsWith("\xC5\xD0\xD3\xC6");
}

} // namespace

const RasterReader PostScriptReader = {recognisesPostScript, postScriptInfo, postScriptLoad};

} // namespace rasterkit
