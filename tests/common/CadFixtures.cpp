/*
 * Builds CAD test input in memory and probes rendered images. Entity and block text is wrapped
 * into a whole DXF file, which the picture fixture parses straight into a drawing. The proxy
 * writer's shape, text and colour calls each append one finished binary record and return the
 * writer, so calls chain and their order is the order of the records. The records are then joined
 * behind a header and can be turned into hex inside a DXF entity, ready to be passed back as
 * entity text.
 */
#include "common/CadFixtures.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace cadfixtures {

// Both arguments are spliced in verbatim, so each must be complete group code and value lines
// ending in a newline; otherwise the following "0" would run into the last value.
QByteArray Dxf(const QByteArray &entities, const QByteArray &blocks)
{
    return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nRED\n62\n1\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
           "0\nSECTION\n2\nBLOCKS\n" +
        blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::unique_ptr<cad::CadDrawing> PictureDrawing()
{
    // The line has no colour of its own and so takes that of layer RED, while the hatch sets
    // colour 5 itself. The hatch's vertex count (group 93) must match the four 10/20 pairs after
    // it.
    return cad::DxfReader::readData(
        Dxf("0\nLINE\n8\nRED\n10\n0\n20\n0\n11\n100\n21\n0\n"
            "0\nARC\n8\n0\n10\n50\n20\n50\n40\n20\n50\n0\n51\n90\n"
            "0\nHATCH\n8\n0\n62\n5\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n"
            "10\n200\n20\n0\n10\n300\n20\n0\n10\n300\n20\n100\n10\n200\n20\n100\n97\n0\n"));
}

namespace {

void putU32(QByteArray &b, uint32_t v)
{
    // Shifting puts the low byte first whatever the host's byte order: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

void putF64(QByteArray &b, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        b.append(char((bits >> (8 * i)) & 0xFF));
}

void putPoint(QByteArray &b, const cad::TFPoint &p)
{
    putF64(b, p.X);
    putF64(b, p.Y);
    putF64(b, p.Z);
}

void pad(QByteArray &b, qsizetype from)
{
    // Alignment is counted from the given offset: "abc" with its terminator fills four bytes and
    // gets no padding, "abcd" takes five and gets three more.
    while ((b.size() - from) % 4 != 0)
        b.append('\0');
}

void putString(QByteArray &b, const QString &s, bool utf16, qsizetype from)
{
    if (utf16) {
        for (const QChar c : s) {
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
        b.append(2, '\0');
    } else {
        b.append(s.toUtf8());
        b.append('\0');
    }
    pad(b, from);
}

// Start, normal and direction of a text record.
QByteArray textFrame(const cad::TFPoint &at, double rotationDeg)
{
    QByteArray b;
    const double a = rotationDeg * std::numbers::pi / 180;
    putPoint(b, at);
    putPoint(b, {0, 0, 1});
    putPoint(b, {std::cos(a), std::sin(a), 0});
    return b;
}

// The body of a text record without style: frame, height, width factor 1, no slant, the string.
QByteArray plainText(const cad::TFPoint &at, double height, double rotationDeg, const QString &text, bool utf16)
{
    QByteArray b = textFrame(at, rotationDeg);
    putF64(b, height);
    putF64(b, 1);
    putF64(b, 0);
    putString(b, text, utf16, 0);
    return b;
}

QByteArray vertices(const std::vector<cad::TFPoint> &points)
{
    QByteArray b;
    putU32(b, uint32_t(points.size()));
    for (const cad::TFPoint &p : points)
        putPoint(b, p);
    return b;
}

} // namespace

void ProxyGraphicsWriter::record(uint32_t type, const QByteArray &body)
{
    QByteArray r;
    // The stored size includes the 8 bytes of size and type: a circle's body is 24 + 8 + 24 = 56
    // bytes, so its record says 64.
    putU32(r, uint32_t(8 + body.size()));
    putU32(r, type);
    m_records.push_back(r + body);
}

ProxyGraphicsWriter &ProxyGraphicsWriter::polyline(const std::vector<cad::TFPoint> &points)
{
    record(6, vertices(points));
    return *this;
}

ProxyGraphicsWriter &ProxyGraphicsWriter::polygon(const std::vector<cad::TFPoint> &points)
{
    record(7, vertices(points));
    return *this;
}

ProxyGraphicsWriter &ProxyGraphicsWriter::circle(const cad::TFPoint &centre, double radius)
{
    QByteArray b;
    putPoint(b, centre);
    putF64(b, radius);
    putPoint(b, {0, 0, 1});
    record(2, b);
    return *this;
}

ProxyGraphicsWriter &ProxyGraphicsWriter::arc(const cad::TFPoint &centre, double radius, double startDeg,
                                              double sweepDeg)
{
    QByteArray b;
    // The start angle is stored as a unit direction vector, but the sweep as a number in radians.
    const double a = startDeg * std::numbers::pi / 180;
    putPoint(b, centre);
    putF64(b, radius);
    putPoint(b, {0, 0, 1});
    putPoint(b, {std::cos(a), std::sin(a), 0});
    putF64(b, sweepDeg * std::numbers::pi / 180);
    putU32(b, 0); // arc type: open
    record(4, b);
    return *this;
}

ProxyGraphicsWriter &ProxyGraphicsWriter::text(const cad::TFPoint &at, double height, double rotationDeg,
                                               const QString &text)
{
    record(10, plainText(at, height, rotationDeg, text, false));
    return *this;
}

ProxyGraphicsWriter &ProxyGraphicsWriter::text2(const cad::TFPoint &at, double height, double rotationDeg,
                                                const QString &text)
{
    QByteArray b = textFrame(at, rotationDeg);
    putString(b, text, false, 0);
    // The length counts UTF-8 bytes without terminator or padding, so "é" counts as 2.
    putU32(b, uint32_t(text.toUtf8().size()));
    putU32(b, 0); // not raw
    for (double v : {height, 1.0, 0.0, 100.0}) // height, width factor, oblique, tracking
        putF64(b, v);
    for (int i = 0; i < 5; ++i) // backwards, upside down, vertical, underline, overline
        putU32(b, 0);
    putString(b, QStringLiteral("txt.shx"), false, 0);
    putString(b, QString(), false, 0);
    record(11, b);
    return *this;
}

ProxyGraphicsWriter &ProxyGraphicsWriter::unicodeText(const cad::TFPoint &at, double height, double rotationDeg,
                                                      const QString &text)
{
    record(36, plainText(at, height, rotationDeg, text, true));
    return *this;
}

ProxyGraphicsWriter &ProxyGraphicsWriter::mesh()
{
    QByteArray b;
    putU32(b, 0); // rows
    putU32(b, 0); // columns
    putU32(b, 0); // no traits
    record(8, b);
    return *this;
}

ProxyGraphicsWriter &ProxyGraphicsWriter::colour(int aci)
{
    QByteArray b;
    putU32(b, uint32_t(aci));
    record(14, b);
    return *this;
}

QByteArray ProxyGraphicsWriter::bytes() const
{
    QByteArray body;
    for (const QByteArray &r : m_records)
        body += r;
    QByteArray out;
    // As in a record, the total includes its own 8-byte header: a single circle gives 72, then a
    // count of 1.
    putU32(out, uint32_t(8 + body.size()));
    putU32(out, uint32_t(m_records.size()));
    return out + body;
}

QByteArray ProxyGraphicsWriter::entity(const QByteArray &layer, int colour) const
{
    const QByteArray data = bytes();
    const QByteArray hex = data.toHex().toUpper();
    QByteArray out = "0\nACAD_PROXY_ENTITY\n8\n" + layer + "\n62\n" + QByteArray::number(colour) + "\n90\n498\n92\n" +
        QByteArray::number(data.size()) + "\n";
    // 254 digits are 127 whole bytes, so no byte is split between groups; 200 bytes give lines of
    // 254 and 146 digits. Group 92 above holds the byte count, not the digit count.
    for (qsizetype at = 0; at < hex.size(); at += 254)
        out += "310\n" + hex.mid(at, 254) + "\n";
    return out;
}

bool Inked(const QImage &img, QPointF p, int r, QColor *seen)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // Rounding down keeps a point at -0.5 in pixel -1, where a plain cast would move it to
            // 0.
            const int x = int(std::floor(p.x())) + dx, y = int(std::floor(p.y())) + dy;
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
                continue;
            const QColor c = img.pixelColor(x, y);
            // The background must be exactly opaque white; even a faint antialiased edge counts as
            // ink.
            if (c != QColor(Qt::white)) {
                // This is the first hit from the top left, row by row, not the one nearest the
                // point; without a hit the caller's colour stays unchanged.
                if (seen)
                    *seen = c;
                return true;
            }
        }
    return false;
}

} // namespace cadfixtures
