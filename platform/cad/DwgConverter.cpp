/*
 * Opens a DWG drawing by having an external Node.js script write it as DXF and reading that file
 * back. load makes a temporary folder, has convert run the script into it, hands the result to
 * DxfReader and then corrects the name, layers and log. convert first asks problem whether script,
 * package and Node.js are all there, so a missing piece is reported before any process starts. The
 * paths come from the static settings when these are set, otherwise from the folder beside the
 * library; the settings are shared by all callers and read without a lock.
 */
#include "platform/cad/DwgConverter.h"
#include "platform/cad/DxfReader.h"
#include "platform/rtl/ModuleInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace cad {

QString DwgConverter::ScriptPath;
QString DwgConverter::PackageDir;
// Two minutes, for the conversion alone; starting and killing the process have waits of their own
// in convert.
int DwgConverter::TimeoutMs = 120000;

namespace {

const QString ScriptName = QStringLiteral("dwg2dxf.mjs");
const QString PackageName = QStringLiteral("@mlightcad/libredwg-web");
const QString PackageEntry = QStringLiteral("/wasm/libredwg-web.js");

// Node.js from the absolute folders of PATH: a relative entry ("." or an empty one) would find a
// program in the working folder.
QString NodeProgram()
{
    QStringList folders;
    for (const QString &folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    // An empty list must not reach findExecutable, which would then search PATH itself, relative
    // entries included.
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(QStringLiteral("node"), folders);
}

// Tells a DXF written to its end from one cut short, without reading it all.
bool EndsWithEof(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 3)
        return false;
    // The last 64 bytes are enough, as trimming takes off the line ends after EOF. A file of 20
    // bytes would give -44, so the offset is held at 0.
    f.seek(std::max<qint64>(0, f.size() - 64));
    const QByteArray tail = f.readAll().trimmed();
    return tail.endsWith("EOF");
}

} // namespace

QString DwgConverter::installedFolder()
{
    // Only beside the library, as its modules: a folder named at build time may not exist where
    // the library is installed, and whoever makes it there would have their script run in every
    // user's session.
    const QFileInfo library(rtl::ModuleFileName(reinterpret_cast<const void *>(&DwgConverter::installedFolder)));
    return library.isAbsolute() ? library.canonicalPath() + QStringLiteral("/dwg") : QString();
}

QString DwgConverter::scriptPath()
{
    if (!ScriptPath.isEmpty())
        return ScriptPath;
    const QString folder = installedFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + ScriptName;
}

QString DwgConverter::packageDir()
{
    if (!PackageDir.isEmpty())
        return PackageDir;
    const QString folder = installedFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/node_modules/") + PackageName;
}

// Gives the first obstacle found, as a clause without capital or full stop, because convert sets
// it after a colon in its own sentence.
QString DwgConverter::problem()
{
    if (scriptPath().isEmpty())
        return QStringLiteral("the DWG converter cannot be looked for: the folder the library was loaded from is not "
                              "known");
    if (!QFileInfo(scriptPath()).isFile())
        return QStringLiteral("the DWG converter's script %1 is not installed beside the library in %2")
            .arg(ScriptName, QFileInfo(scriptPath()).absolutePath());
    // The package's name has two parts, so by default going up two folders names node_modules in
    // the message.
    if (!QFileInfo(packageDir() + PackageEntry).isFile())
        return QStringLiteral("the DWG converter's package %1 is not installed beside the library in %2")
            .arg(PackageName, QDir::cleanPath(packageDir() + QStringLiteral("/../..")));
    if (NodeProgram().isEmpty())
        return QStringLiteral("Node.js (node), which runs the DWG converter, is not found in the folders of PATH");
    return {};
}

bool DwgConverter::available()
{
    return problem().isEmpty();
}

// error is set only when the result is false. log is filled once the process has ended in time,
// even if the conversion then counts as failed.
bool DwgConverter::convert(const QString &in, const QString &out, QString &error, QString *log)
{
    const QString missing = problem();
    if (!missing.isEmpty()) {
        error = QStringLiteral("No DWG drawing can be opened: %1. The drawing \"%2\" itself was not read.")
                    .arg(missing, QFileInfo(in).fileName());
        return false;
    }
    const QString node = NodeProgram();
    const QString script = scriptPath();
    const QString package = packageDir();
    QProcess p;
    // Errors and ordinary output arrive as one text, which becomes the log.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // What stands before the script is an option for Node.js itself; what follows reaches the
    // script as its arguments, in this order.
    p.start(node,
            {QStringLiteral("--liftoff-only"), script, QFileInfo(in).absoluteFilePath(),
             QFileInfo(out).absoluteFilePath(), package});
    if (!p.waitForStarted(10000)) {
        error = QStringLiteral("DWG drawings cannot be opened: the DWG converter does not start.");
        return false;
    }
    if (!p.waitForFinished(TimeoutMs)) {
        // Waits after the kill so that the process is normally gone before p is destroyed and load
        // removes the folder it writes to.
        p.kill();
        p.waitForFinished(5000);
        error = QStringLiteral("The DWG converter took too long over \"%1\".").arg(QFileInfo(in).fileName());
        return false;
    }
    // Keeps at most 64 KiB, however much the converter prints.
    const QString text = QString::fromUtf8(p.readAll().left(64 * 1024));
    if (log)
        *log = text;
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("The DWG drawing \"%1\" could not be converted.").arg(QFileInfo(in).fileName());
        return false;
    }
    if (!EndsWithEof(out)) {
        error =
            QStringLiteral("The DWG converter wrote an incomplete drawing for \"%1\".").arg(QFileInfo(in).fileName());
        return false;
    }
    return true;
}

std::unique_ptr<CadDrawing> DwgConverter::load(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        throw CadLoadError(QStringLiteral("The drawing \"%1\" does not exist.").arg(fileName));
    // Removed with the DXF in it when load returns or throws.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw CadLoadError(QStringLiteral("No temporary folder for the DWG conversion."));
    const QString out = dir.filePath(QStringLiteral("converted.dxf"));
    QString error, log;
    if (!convert(fileName, out, error, &log))
        throw CadLoadError(error);
    auto d = DxfReader::readFile(out);
    // The reader has put the temporary DXF's path here.
    d->FileName = fileName;
    // LibreDWG writes the layers of some releases with a negative colour, which reads as
    // "off"; a drawing whose every used layer is off would open blank, so that case is taken
    // for the converter's mistake and those layers are shown.
    bool anyUsed = false, anyUsedVisible = false;
    for (const CadLayer &l : d->Layers)
        if (l.Used) {
            anyUsed = true;
            anyUsedVisible = anyUsedVisible || l.Visible;
        }
    // One visible used layer is enough to leave all as they are: with two used layers and one of
    // them off, that one stays off.
    if (anyUsed && !anyUsedVisible) {
        for (CadLayer &l : d->Layers)
            if (l.Used)
                l.Visible = true;
        d->LoadLog << QStringLiteral("Every layer holding entities came out switched off; they are shown.");
    }
    for (const QString &line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        d->LoadLog << line;
    return d;
}

} // namespace cad
