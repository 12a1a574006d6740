#include "platform/cad/DwgConverter.h"
#include "platform/cad/DxfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <dlfcn.h>

namespace cad {

QString DwgConverter::ScriptPath;
QString DwgConverter::PackageDir;
int DwgConverter::TimeoutMs = 120000;

namespace {

const QString ScriptName = QStringLiteral("dwg2dxf.mjs");
const QString PackageInFolder = QStringLiteral("node_modules/@mlightcad/libredwg-web");

// The folder of the file this code was loaded from (the library, or a program linking the kit);
// empty when unknown. A name that is not absolute would be read against the working folder, so
// it is not used.
QString LoadedFromFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&LoadedFromFolder), &info) == 0 || !info.dli_fname)
        return {};
    const QFileInfo file(QFile::decodeName(info.dli_fname));
    return file.isAbsolute() ? file.canonicalPath() : QString();
}

// The first search folder holding the converter's script and its package.
QString ConverterFolder()
{
    for (const QString &folder : DwgConverter::searchFolders())
        if (QFileInfo(folder + QLatin1Char('/') + ScriptName).isFile() &&
            QFileInfo(folder + QLatin1Char('/') + PackageInFolder + QStringLiteral("/wasm/libredwg-web.js")).isFile())
            return folder;
    return {};
}

// Node.js from the absolute folders of PATH: a relative entry ("." or an empty one) would find a
// program in the working folder.
QString NodeProgram()
{
    QStringList folders;
    for (const QString &folder : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(QStringLiteral("node"), folders);
}

bool EndsWithEof(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 3)
        return false;
    f.seek(std::max<qint64>(0, f.size() - 64));
    const QByteArray tail = f.readAll().trimmed();
    return tail.endsWith("EOF");
}

} // namespace

QStringList DwgConverter::searchFolders()
{
    QStringList folders;
    const QString loadedFrom = LoadedFromFolder();
    if (!loadedFrom.isEmpty())
        folders << QDir::cleanPath(loadedFrom + QStringLiteral("/../share/ScribvaneXL/dwg"));
    folders << QDir::cleanPath(QStringLiteral(SCRIBVANE_BUILD_DATA_DIR "/dwg"));
    folders.removeDuplicates();
    return folders;
}

QString DwgConverter::scriptPath()
{
    if (!ScriptPath.isEmpty())
        return ScriptPath;
    const QString folder = ConverterFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + ScriptName;
}

QString DwgConverter::packageDir()
{
    if (!PackageDir.isEmpty())
        return PackageDir;
    const QString folder = ConverterFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + PackageInFolder;
}

bool DwgConverter::available()
{
    return !NodeProgram().isEmpty() && !scriptPath().isEmpty() &&
        QFileInfo::exists(packageDir() + QStringLiteral("/wasm/libredwg-web.js"));
}

bool DwgConverter::convert(const QString &in, const QString &out, QString &error, QString *log)
{
    const QString node = NodeProgram();
    const QString script = scriptPath();
    const QString package = packageDir();
    if (node.isEmpty() || script.isEmpty() || package.isEmpty()) {
        error = QStringLiteral("DWG drawings cannot be opened: the DWG converter is not installed.");
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(node,
            {QStringLiteral("--liftoff-only"), script, QFileInfo(in).absoluteFilePath(),
             QFileInfo(out).absoluteFilePath(), package});
    if (!p.waitForStarted(10000)) {
        error = QStringLiteral("DWG drawings cannot be opened: the DWG converter does not start.");
        return false;
    }
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        error = QStringLiteral("The DWG converter took too long over \"%1\".").arg(QFileInfo(in).fileName());
        return false;
    }
    const QString text = QString::fromUtf8(p.readAll().left(64 * 1024));
    if (log)
        *log = text;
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
    QTemporaryDir dir;
    if (!dir.isValid())
        throw CadLoadError(QStringLiteral("No temporary folder for the DWG conversion."));
    const QString out = dir.filePath(QStringLiteral("converted.dxf"));
    QString error, log;
    if (!convert(fileName, out, error, &log))
        throw CadLoadError(error);
    auto d = DxfReader::readFile(out);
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
