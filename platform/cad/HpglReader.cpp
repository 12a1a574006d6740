/*
 * Recognises plot data by its first command and turns a plot into a CadDrawing. readFile checks
 * the size and hands the bytes to readData, which lets HpglPlotter fill the drawing and then
 * finishes it. A file that cannot be opened or exceeds the size limit ends in CadLoadError.
 */
#include "platform/cad/HpglReader.h"
#include "platform/cad/HpglPlotter.h"

#include <QFile>

namespace cad {

bool HpglReader::looksLikeHpgl(const QByteArray &head)
{
    qsizetype i = 0;
    while (i < head.size()) {
        const char c = head[i];
        if (c == 27) { // PCL wrapper: skip to the next letter after the sequence
            ++i;
            while (i < head.size() && !(head[i] == 'B' && i > 0 && head[i - 1] == '1'))
                ++i;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\r' || c == '\n' || c == ';' || c == '\t')
            ++i;
        else
            break;
    }
    // Only the first two characters after the skipped prefix count, in either case, so "in;sp1" is
    // accepted as IN. When nothing is left, the comparison is with an empty string and the answer
    // is false.
    const QByteArray rest = head.mid(i, 2).toUpper();
    return rest == "IN" || rest == "BP" || rest == "DF" || rest == "PS" || rest == "SP" || rest == "PU" ||
        rest == "PA" || rest == "IP" || rest == "SC" || rest == "RO" || rest == "CO";
}

std::unique_ptr<CadDrawing> HpglReader::readData(const QByteArray &data, const QString &fileName)
{
    auto d = std::make_unique<CadDrawing>();
    d->FileName = fileName;
    d->Version = QStringLiteral("HPGL/2");
    d->Units = 4; // millimetres
    try {
        HpglPlotter p(data, *d);
        p.run();
        d->LoadLog << p.log();
    } catch (const std::bad_alloc &) {
        throw CadLoadError(QStringLiteral("The plot file is too large to load."));
    }
    d->finish();
    return d;
}

std::unique_ptr<CadDrawing> HpglReader::readFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw CadLoadError(QStringLiteral("The plot file \"%1\" cannot be opened: %2").arg(fileName, f.errorString()));
    // Checked before readAll, so an oversized file is refused without being read into memory.
    if (f.size() > MaxFileSize)
        throw CadLoadError(QStringLiteral("The plot file \"%1\" is too large.").arg(fileName));
    return readData(f.readAll(), fileName);
}

} // namespace cad
