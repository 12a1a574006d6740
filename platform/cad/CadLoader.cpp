#include "platform/cad/CadLoader.h"
#include "platform/cad/DwfxReader.h"
#include "platform/cad/DwgConverter.h"
#include "platform/cad/DxfReader.h"
#include "platform/cad/HpglReader.h"
#include "platform/rtl/UserFile.h"

#include <QFile>
#include <QFileInfo>

namespace cad {

std::unique_ptr<CadDrawing> CadLoader::load(const QString &fileName)
{
    // A pipe waits in open() for a writer and a device has no end: neither is opened.
    if (rtl::ExistsButIsNotARegularFile(fileName))
        throw CadLoadError(QStringLiteral("The drawing \"%1\" cannot be opened: %2")
                               .arg(fileName, rtl::NotARegularFileReason(fileName)));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw CadLoadError(QStringLiteral("The drawing \"%1\" cannot be opened: %2").arg(fileName, f.errorString()));
    const QByteArray head = f.read(64);
    f.close();
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (head.startsWith("AC10") || ext == QLatin1String("dwg")) {
        if (!head.startsWith("AC10"))
            throw CadLoadError(QStringLiteral("The drawing \"%1\" is not a DWG file.").arg(fileName));
        return DwgConverter::load(fileName);
    }
    // DWFx sheet sets are zip packages, whatever their name says; a classic DWF is refused.
    if (DwfxReader::looksLikeClassicDwf(head))
        throw CadLoadError(DwfxReader::classicDwfMessage(fileName));
    if (ext == QLatin1String("dwf") || ext == QLatin1String("dwfx")) {
        if (!DwfxReader::looksLikePackage(head))
            throw CadLoadError(
                QStringLiteral("\"%1\" is neither a DWFx sheet set nor a DWF drawing that can be opened. "
                               "Publish the sheets as DWFx, PDF or DXF and open that file instead.")
                    .arg(fileName));
        return DwfxReader::readFile(fileName);
    }
    // A plain XPS or OpenXPS document is a DWFx sheet set without the DWF parts: its pages are
    // sheets just the same.
    if (ext == QLatin1String("xps") || ext == QLatin1String("oxps")) {
        if (!DwfxReader::looksLikePackage(head))
            throw CadLoadError(
                QStringLiteral("\"%1\" is not an XPS document that can be opened: XPS documents are zip packages.")
                    .arg(fileName));
        return DwfxReader::readFile(fileName);
    }
    if (ext == QLatin1String("dxf") || head.startsWith("AutoCAD Binary DXF"))
        return DxfReader::readFile(fileName);
    static const QStringList plotExtensions = {QStringLiteral("plt"), QStringLiteral("hgl"),  QStringLiteral("hg"),
                                               QStringLiteral("hpg"), QStringLiteral("plo"),  QStringLiteral("hp"),
                                               QStringLiteral("hp1"), QStringLiteral("hpgl"), QStringLiteral("hpgl2"),
                                               QStringLiteral("gl2"), QStringLiteral("prn"),  QStringLiteral("spl")};
    if (HpglReader::looksLikeHpgl(head) || plotExtensions.contains(ext))
        return HpglReader::readFile(fileName);
    // Unknown names: DXF is the most common exchange format.
    return DxfReader::readFile(fileName);
}

} // namespace cad
