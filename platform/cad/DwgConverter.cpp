#include "platform/cad/DwgConverter.h"
#include "platform/cad/DxfReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace cad {

QString DwgConverter::ScriptPath;
QString DwgConverter::PackageDir;
int DwgConverter::TimeoutMs = 120000;

namespace {

// Looks for a path relative to the program's folder and its parents (an installed tree or a
// build folder inside the source tree).
QString FindUp(const QString &relative)
{
    QStringList roots;
    if (QCoreApplication::instance())
        roots << QCoreApplication::applicationDirPath();
    roots << QDir::currentPath();
    for (const QString &root : roots) {
        QDir dir(root);
        for (int i = 0; i < 6; ++i) {
            const QString candidate = dir.filePath(relative);
            if (QFileInfo::exists(candidate))
                return QFileInfo(candidate).absoluteFilePath();
            if (!dir.cdUp())
                break;
        }
    }
    return {};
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

QString DwgConverter::scriptPath()
{
    return !ScriptPath.isEmpty() ? ScriptPath : FindUp(QStringLiteral("platform/cad/dwg2dxf.mjs"));
}

QString DwgConverter::packageDir()
{
    return !PackageDir.isEmpty() ? PackageDir
                                 : FindUp(QStringLiteral(".deps/dwg/node_modules/@mlightcad/libredwg-web"));
}

bool DwgConverter::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty() && !scriptPath().isEmpty() &&
        QFileInfo::exists(packageDir() + QStringLiteral("/wasm/libredwg-web.js"));
}

bool DwgConverter::convert(const QString &in, const QString &out, QString &error, QString *log)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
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
