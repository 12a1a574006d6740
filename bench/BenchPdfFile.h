#pragma once
// Writes a PDF file from object bodies numbered from 1 (object 1 the catalog), with a classic
// cross-reference table: the benchmarks generate their own documents.
#include <QByteArray>
#include <vector>

namespace benchpdf {

inline QByteArray pdfFromObjects(const std::vector<QByteArray> &objs)
{
    QByteArray out = "%PDF-1.7\n";
    std::vector<qsizetype> offs;
    offs.reserve(objs.size());
    for (size_t i = 0; i < objs.size(); ++i) {
        offs.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objs[i] + "\nendobj\n";
    }
    qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qsizetype(objs.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype o : offs)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objs.size() + 1)) + " /Root 1 0 R >>\nstartxref\n" +
        QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A stream object body, compressed with zlib.
inline QByteArray flateStream(const QByteArray &data)
{
    QByteArray z = qCompress(data, 6).mid(4); // zlib stream without Qt's length prefix
    return "<< /Length " + QByteArray::number(z.size()) + " /Filter /FlateDecode >>\nstream\n" + z + "\nendstream";
}

} // namespace benchpdf
