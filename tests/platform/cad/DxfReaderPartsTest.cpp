// Invariants: a DXF file whose entities section is read in parts on several threads loads into
// exactly the drawing one reader makes (every entity, point, bulge, extra, layer, block, image
// definition, viewport, extent and load-log line, to the bit), wherever the parts are cut: inside
// polylines with vertices, inserts with attributes, between model and paper space, before an
// objects section; a fault in the section gives the error one reader meets first; the spatial
// index built on several threads lists exactly the entities that meet a box.
#include "DrawingDump.h"
#include "platform/cad/DxfReader.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using namespace cad;

namespace {

// The drawing's tables and blocks, then `entities` generated entities of every kind the reader
// knows (and two it skips) on table layers and layers the entities name first in mixed case,
// inserts of defined and undefined blocks, some in paper space, some seen from below.
QByteArray MixedDrawing(int entities, uint32_t seed, bool objectsAfter = false)
{
    std::mt19937 rnd(seed);
    auto pick = [&](int n) { return int(rnd() % uint32_t(n)); };
    auto num = [&](double lo, double hi) {
        return QByteArray::number(lo + (hi - lo) * double(rnd() % 100000) / 100000.0, 'f', 4);
    };
    auto xy = [&](int code) {
        return QByteArray::number(code) + "\n" + num(-500, 500) + "\n" + QByteArray::number(code + 10) + "\n" +
            num(-500, 500) + "\n";
    };
    const QByteArray layers[] = {"WALLS", "doors", "New1", "NEW1", "new2", "0", "Paper Notes"};
    auto common = [&] {
        QByteArray s = "8\n" + layers[pick(7)] + "\n";
        if (pick(3) == 0)
            s += "62\n" + QByteArray::number(pick(255) + 1) + "\n";
        return s;
    };

    QByteArray s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n"
                   "0\nSECTION\n2\nTABLES\n"
                   "0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nDASHED\n3\nDashes\n49\n1.0\n49\n-0.5\n0\nENDTAB\n"
                   "0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nWALLS\n62\n1\n70\n0\n0\nLAYER\n2\nDOORS\n62\n-3\n70\n0\n"
                   "0\nENDTAB\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nStandard\n3\ntxt\n0\nENDTAB\n0\nENDSEC\n"
                   "0\nSECTION\n2\nBLOCKS\n"
                   "0\nBLOCK\n2\nDOOR\n10\n0\n20\n0\n70\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n"
                   "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1\n50\n0\n51\n90\n0\nENDBLK\n"
                   "0\nBLOCK\n2\nTAG\n10\n0\n20\n0\n70\n2\n0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n1\n1\nT\n0\nENDBLK\n"
                   "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < entities; ++i) {
        switch (pick(18)) {
        case 0:
        case 1:
            s += "0\nLINE\n" + common() + xy(10) + xy(11);
            break;
        case 2: {
            s += "0\nLWPOLYLINE\n" + common() + "70\n" + QByteArray::number(pick(2)) + "\n";
            for (int v = pick(4) + 2; v > 0; --v)
                s += xy(10) + (pick(2) ? "42\n" + num(-1, 1) + "\n" : QByteArray());
            break;
        }
        case 3: {
            const bool is3d = pick(3) == 0;
            s += "0\nPOLYLINE\n" + common() + "66\n1\n70\n" + QByteArray(is3d ? "8" : "1") + "\n30\n2.5\n";
            if (!is3d && pick(2))
                s += "210\n0\n220\n0\n230\n-1\n";
            for (int v = pick(5) + 1; v > 0; --v)
                s += "0\nVERTEX\n" + common() + xy(10) + (pick(2) ? "42\n" + num(-2, 2) + "\n" : QByteArray()) +
                    (is3d ? "70\n32\n" : "");
            s += "0\nSEQEND\n8\n0\n";
            break;
        }
        case 4: {
            const int which = pick(4);
            const QByteArray block = which == 0 ? "DOOR" : which == 1 ? "TAG" : "Missing" + QByteArray::number(pick(3));
            const bool attributes = pick(2) == 0;
            s += "0\nINSERT\n" + common() + "2\n" + block + "\n" + xy(10) + "41\n2\n50\n" + num(0, 360) + "\n" +
                (attributes ? "66\n1\n" : "");
            if (attributes) {
                for (int a = pick(3) + 1; a > 0; --a)
                    s += "0\nATTRIB\n" + common() + xy(10) + "40\n2\n1\nValue " + QByteArray::number(a) +
                        "\n2\nTAG\n70\n" + QByteArray::number(pick(2)) + "\n";
                s += "0\nSEQEND\n8\n0\n";
            }
            break;
        }
        case 5:
            s += "0\nCIRCLE\n" + common() + xy(10) + "40\n" + num(0, 20) + "\n" +
                (pick(2) ? "210\n0\n220\n0\n230\n-1\n" : "");
            break;
        case 6:
            s += "0\nARC\n" + common() + xy(10) + "40\n" + num(1, 20) + "\n50\n" + num(0, 360) + "\n51\n" +
                num(0, 360) + "\n" + (pick(2) ? "210\n0.6\n220\n0\n230\n0.8\n" : "");
            break;
        case 7:
            s += "0\nTEXT\n" + common() + xy(10) + "40\n2.5\n1\nRoom " + QByteArray::number(i) + "\n7\nStandard\n";
            break;
        case 8:
            s += "0\nMTEXT\n" + common() + xy(10) + "40\n2\n71\n5\n3\nFirst part \\P\n1\n{\\fArial;end}\n";
            break;
        case 9:
            s += "0\nHATCH\n" + common() + "2\nSOLID\n70\n1\n91\n1\n92\n2\n72\n1\n73\n1\n93\n3\n" + xy(10) + xy(10) +
                xy(10) + "97\n0\n";
            break;
        case 10:
            s += "0\nSPLINE\n" + common() +
                "70\n8\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n" + xy(10) +
                xy(10) + xy(10) + xy(10);
            break;
        case 11:
            s += "0\nELLIPSE\n" + common() + xy(10) + "11\n" + num(1, 30) + "\n21\n0\n40\n0.5\n41\n0\n42\n" +
                num(1, 6) + "\n";
            break;
        case 12:
            s += "0\nIMAGE\n" + common() + xy(10) + "11\n1\n21\n0\n12\n0\n22\n1\n13\n640\n23\n480\n340\n" +
                QByteArray(pick(2) ? "A0" : "B" + QByteArray::number(pick(3))) + "\n";
            break;
        case 13:
            s += "0\nLINE\n" + common() + "67\n1\n" + xy(10) + xy(11);
            break;
        case 14:
            s += "0\nVIEWPORT\n8\n0\n67\n1\n" + xy(10) + "40\n100\n41\n80\n12\n5\n22\n5\n45\n50\n69\n" +
                QByteArray::number(pick(3) + 1) + "\n";
            break;
        case 15:
            s += QByteArray(pick(2) ? "0\nWIPEOUT\n" : "0\nMYTHING\n") + common() + xy(10);
            break;
        case 16:
            s += "0\nDIMENSION\n" + common() + "2\n*D" + QByteArray::number(pick(4)) + "\n" + xy(10) + "42\n" +
                num(1, 100) + "\n1\n<>\n";
            break;
        default:
            s += "0\nSOLID\n" + common() + xy(10) + xy(11) + xy(12) + (pick(2) ? xy(13) : QByteArray());
            break;
        }
    }
    s += "0\nENDSEC\n";
    if (objectsAfter) {
        s += "0\nSECTION\n2\nOBJECTS\n0\nIMAGEDEF\n5\nA0\n1\nplan.png\n10\n640\n20\n480\n";
        for (int i = 0; i < entities; ++i)
            s += "0\nDICTIONARY\n5\n" + QByteArray::number(i + 4096, 16) + "\n3\nENTRY\n350\n1F\n";
        s += "0\nENDSEC\n";
    }
    return s + "0\nEOF\n";
}

// Release 12 writers put the group codes right-aligned in three places and end lines with CR LF.
QByteArray R12Style(const QByteArray &dxf)
{
    QByteArray out;
    const QList<QByteArray> lines = dxf.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        out += i % 2 == 0 ? lines[i].rightJustified(3, ' ') : lines[i];
        out += "\r\n";
    }
    return out;
}

// The file with the value of the n-th group of the given code from the middle on replaced.
QByteArray WithFault(const QByteArray &dxf, const QByteArray &code, const QByteArray &value)
{
    const QByteArray key = "\n" + code + "\n";
    qsizetype at = dxf.indexOf(key, dxf.size() / 2);
    if (at < 0)
        return {};
    at += key.size();
    const qsizetype end = dxf.indexOf('\n', at);
    return dxf.left(at) + value + dxf.mid(end);
}

struct Reading
{
    std::string dump;
    std::optional<std::string> error;
    size_t joined = 0;
};

Reading Read(const QByteArray &dxf, size_t parts)
{
    Reading r;
    try {
        r.dump = cadtest::DrawingDump::of(
            *DxfReader::readData(dxf.constData(), size_t(dxf.size()), QStringLiteral("x.dxf"), parts, &r.joined));
    } catch (const CadLoadError &e) {
        r.error = e.message().toStdString();
    }
    return r;
}

// The first line where two dumps differ, to show on failure instead of megabytes of text.
std::string FirstDifference(const std::string &a, const std::string &b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at);
    return "one reader: " + a.substr(from, 200) + "\nparts: " + b.substr(std::min(from, b.size()), 200);
}

} // namespace

TEST(DxfReaderParts, PartsMakeTheDrawingOneReaderMakes)
{
    const QByteArray mixed = MixedDrawing(600, 7);
    const struct
    {
        const char *name;
        QByteArray dxf;
        bool joinsParts; // every reading in parts has more than one part joined
    } cases[] = {
        {"mixed entities", mixed, true},
        {"another mix", MixedDrawing(900, 99), true},
        {"objects section after the entities", MixedDrawing(300, 3, true), false},
        {"release 12 group codes and CR LF", R12Style(MixedDrawing(400, 11)), true},
        {"blank lines before records", MixedDrawing(400, 13).replace("\n0\nLINE\n", "\n\n0\nLINE\n"), true},
        {"two entities sections",
         MixedDrawing(200, 5).replace("0\nENDSEC\n0\nEOF\n",
                                      "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nLATE\n10\n1\n20\n2\n11\n3\n21\n"
                                      "4\n0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n0\n20\n0\n42\n1\n0\nVERTEX\n10\n1\n20\n"
                                      "0\n0\nSEQEND\n0\nENDSEC\n0\nEOF\n"),
         true},
        // The reading goes on after the parts at the line where they ended.
        {"stray group after the section", QByteArray(mixed).replace("0\nENDSEC\n0\nEOF\n", "0\nENDSEC\n5\nAB\n"), true},
        {"stray group after the section, blank lines and CR LF",
         R12Style(QByteArray(mixed).replace("0\nENDSEC\n0\nEOF\n", "0\nENDSEC\n5\nAB\n"))
             .replace("\r\n  0\r\nLINE\r\n", "\r\n\r\n  0\r\nLINE\r\n"),
         true},
        {"bad number mid-section", WithFault(mixed, "10", "1.2.3"), false},
        {"bad group code mid-section", WithFault(mixed, "20", "0\nxx"), false},
        {"coordinate out of range mid-section", WithFault(mixed, "20", "1e300"), false},
        {"polyline without SEQEND mid-section", WithFault(mixed, "0", "SEQEND").replace("0\nSEQEND\n8\n0\n", ""),
         false},
        {"record type where entities belong", WithFault(mixed, "0", "SECTION"), false},
        {"file ends mid-section", mixed.left(mixed.size() * 2 / 3), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.dxf.isEmpty());
        const Reading one = Read(c.dxf, 1);
        EXPECT_EQ(one.joined, 1u);
        size_t mostJoined = 0;
        for (size_t parts : {2, 3, 5, 8, 17, 64}) {
            SCOPED_TRACE(parts);
            const Reading parted = Read(c.dxf, parts);
            mostJoined = std::max(mostJoined, parted.joined);
            EXPECT_EQ(parted.error, one.error);
            if (parted.dump != one.dump)
                ADD_FAILURE() << FirstDifference(one.dump, parted.dump);
            if (c.joinsParts) {
                EXPECT_GT(parted.joined, 1u);
            }
        }
        if (!one.error) {
            EXPECT_GT(mostJoined, 1u);
        }
    }
}

// The faults of the table above stand where parts begin and end: each one moved through the
// whole section gives the error one reader meets, whichever part it falls in.
TEST(DxfReaderParts, AFaultAnywhereGivesTheErrorOfOneReader)
{
    const QByteArray good = MixedDrawing(120, 21);
    const qsizetype from = good.indexOf("ENTITIES");
    int groups = 0, faults = 0;
    for (qsizetype at = good.indexOf("\n10\n", from); at >= 0; at = good.indexOf("\n10\n", at + 1)) {
        if (++groups % 3 != 0)
            continue;
        const qsizetype value = at + 4, end = good.indexOf('\n', value);
        const QByteArray bad = good.left(value) + "nan" + good.mid(end);
        SCOPED_TRACE(groups);
        const Reading one = Read(bad, 1);
        // Skipped records and viewports do not check their coordinates.
        if (!one.error)
            continue;
        ++faults;
        EXPECT_EQ(Read(bad, 6).error, one.error);
    }
    EXPECT_GT(faults, 40);
}

// Big containers build their grid aside, on several threads; a query asked at once still answers
// exactly the entities whose boxes meet it, each once, in drawing order: a small box, one over a
// few thousand entities, one over most of the drawing (read in parts on several threads) and one
// over all of it.
TEST(SpatialIndex, ThreadedBuildListsExactlyTheEntitiesThatMeetABox)
{
    CadContainer c;
    std::mt19937 rnd(5);
    auto coord = [&] { return double(rnd() % 1'000'000) / 10.0; };
    for (uint32_t i = 0; i < 400'000; ++i) {
        CadEntity e;
        if (i % 1000 != 7) { // some entities frame nothing
            const double x = coord(), y = coord();
            // Mostly small boxes, some across many cells.
            const double w = i % 97 == 0 ? 30'000 : double(rnd() % 400) / 10.0;
            e.Box.add(x, y);
            e.Box.add(x + w, y + w / 2);
        }
        c.Box.add(e.Box);
        c.Entities.push_back(e);
    }
    {
        // An index given up while its grid is still being built stops building and goes.
        CadSpatialIndex dropped;
        dropped.build(c);
    }
    CadSpatialIndex index;
    index.build(c);
    index.build(c); // built again before the first building is done
    std::vector<uint32_t> got;
    for (int q = 0; q < 40; ++q) {
        SCOPED_TRACE(q);
        TFBox box;
        double x = coord(), y = coord(), w = q % 4 == 0 ? 20'000 : 800;
        if (q % 10 == 3) {
            x /= 4;
            y /= 4;
            w = 100'000;
        } else if (q == 5) {
            x = y = -1;
            w = 200'000;
        }
        box.add(x, y);
        box.add(x + w, y + w);
        index.query(box, got);
        std::vector<uint32_t> want;
        for (uint32_t i = 0; i < c.Entities.size(); ++i)
            if (c.Entities[i].Box.intersects(box))
                want.push_back(i);
        EXPECT_EQ(got, want);
    }
}
