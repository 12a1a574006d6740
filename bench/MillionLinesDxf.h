/*
 * Constructing a Fixture builds the whole DXF text in memory and writes it to a temporary folder
 * that is removed with the object. Callers read the file themselves or ask loaded() for a drawing
 * parsed on first request and kept.
 */
#pragma once
// The CAD benchmarks' drawing: a generated DXF of one million LINE entities (about 100 MB) on one
// layer, scattered over a square of 100 000 drawing units, written once per run.
#include "platform/cad/DxfReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <memory>
#include <string>

namespace benchcad {

constexpr int kLines = 1'000'000;
constexpr double kSide = 100000; // drawing units

struct Fixture
{
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<cad::CadDrawing> drawing;

    Fixture()
    {
        file = dir.filePath("million_lines.dxf");
        std::string s;
        s.reserve(size_t(kLines) * 110 + 4096);
        s += "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
             "0\nLAYER\n2\nWALLS\n62\n1\n70\n0\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
        uint64_t seed = 12345;
        auto rnd = [&] {
            // The product wraps modulo 2^64, and the fixed seed gives every run the same
            // coordinates. The top 53 bits, which a double holds exactly, become a value from 0 to
            // just under 1.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return double(seed >> 11) / double(1ULL << 53);
        };
        char buf[64];
        auto num = [&](double v) {
            auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
            (void)ec;
            s.append(buf, p);
            s += '\n';
        };
        for (int i = 0; i < kLines; ++i) {
            const double x = rnd() * kSide, y = rnd() * kSide;
            s += "0\nLINE\n5\n";
            // Handles are unique and hexadecimal: 100 for i = 0, f433f for the last. They share
            // buf with num(), so the digits are appended before it runs.
            auto [p, ec] = std::to_chars(buf, buf + sizeof buf, i + 256, 16);
            (void)ec;
            s.append(buf, p);
            s += "\n100\nAcDbEntity\n8\nWALLS\n100\nAcDbLine\n10\n";
            num(x);
            s += "20\n";
            num(y);
            s += "30\n0.0\n11\n";
            // The end lies at most 100 units right and up, so it may pass kSide slightly.
            num(x + rnd() * 100);
            s += "21\n";
            num(y + rnd() * 100);
            s += "31\n0.0\n";
        }
        s += "0\nENDSEC\n0\nEOF\n";
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(s.data(), qint64(s.size()));
    }

    const cad::CadDrawing &loaded()
    {
        if (!drawing)
            drawing = cad::DxfReader::readFile(file);
        return *drawing;
    }
};

} // namespace benchcad
