/*
 * Holds the content of a CAD drawing and works out what is needed to show and search it: entity
 * outlines, boxes, insert matrices and a grid index for each layout. finish() must run after the
 * content is filled or changed: it computes block boxes from the innermost block outwards, checks
 * the limits, then builds the indexes from the finished boxes. ForEachEntity walks a layout with
 * its blocks expanded, and resolveExternalReferences copies other drawings into this one and calls
 * finish() again. Layers and blocks refer to each other by index, with -1 for none.
 */
#include "platform/cad/CadDrawing.h"
#include "platform/cad/CadLoader.h"
#include "platform/rtl/MemoryPages.h"
#include "platform/rtl/ParallelFor.h"

#include <QDir>
#include <QFileInfo>

#include <bit>
#include <cmath>
#include <numbers>

namespace cad {

namespace {
const uint32_t kAci[256] = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0, 0xFF0000,
    0xFF7F7F, 0xA50000, 0xA55252, 0x7F0000, 0x7F3F3F, 0x4C0000, 0x4C2626, 0x260000, 0x261313, 0xFF3F00, 0xFF9F7F,
    0xA52900, 0xA56752, 0x7F1F00, 0x7F4F3F, 0x4C1300, 0x4C2F26, 0x260900, 0x261713, 0xFF7F00, 0xFFBF7F, 0xA55200,
    0xA57C52, 0x7F3F00, 0x7F5F3F, 0x4C2600, 0x4C3926, 0x261300, 0x261C13, 0xFFBF00, 0xFFDF7F, 0xA57C00, 0xA59152,
    0x7F5F00, 0x7F6F3F, 0x4C3900, 0x4C4226, 0x261C00, 0x262113, 0xFFFF00, 0xFFFF7F, 0xA5A500, 0xA5A552, 0x7F7F00,
    0x7F7F3F, 0x4C4C00, 0x4C4C26, 0x262600, 0x262613, 0xBFFF00, 0xDFFF7F, 0x7CA500, 0x91A552, 0x5F7F00, 0x6F7F3F,
    0x394C00, 0x424C26, 0x1C2600, 0x212613, 0x7FFF00, 0xBFFF7F, 0x52A500, 0x7CA552, 0x3F7F00, 0x5F7F3F, 0x264C00,
    0x394C26, 0x132600, 0x1C2613, 0x3FFF00, 0x9FFF7F, 0x29A500, 0x67A552, 0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26,
    0x092600, 0x172613, 0x00FF00, 0x7FFF7F, 0x00A500, 0x52A552, 0x007F00, 0x3F7F3F, 0x004C00, 0x264C26, 0x002600,
    0x132613, 0x00FF3F, 0x7FFF9F, 0x00A529, 0x52A567, 0x007F1F, 0x3F7F4F, 0x004C13, 0x264C2F, 0x002609, 0x135817,
    0x00FF7F, 0x7FFFBF, 0x00A552, 0x52A57C, 0x007F3F, 0x3F7F5F, 0x004C26, 0x264C39, 0x002613, 0x13581C, 0x00FFBF,
    0x7FFFDF, 0x00A57C, 0x52A591, 0x007F5F, 0x3F7F6F, 0x004C39, 0x264C42, 0x00261C, 0x135858, 0x00FFFF, 0x7FFFFF,
    0x00A5A5, 0x52A5A5, 0x007F7F, 0x3F7F7F, 0x004C4C, 0x264C4C, 0x002626, 0x135858, 0x00BFFF, 0x7FDFFF, 0x007CA5,
    0x5291A5, 0x005F7F, 0x3F6F7F, 0x00394C, 0x26427E, 0x001C26, 0x135858, 0x007FFF, 0x7FBFFF, 0x0052A5, 0x527CA5,
    0x003F7F, 0x3F5F7F, 0x00264C, 0x26397E, 0x001326, 0x131C58, 0x003FFF, 0x7F9FFF, 0x0029A5, 0x5267A5, 0x001F7F,
    0x3F4F7F, 0x00134C, 0x262F7E, 0x000926, 0x131758, 0x0000FF, 0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F, 0x3F3F7F,
    0x00004C, 0x26267E, 0x000026, 0x131358, 0x3F00FF, 0x9F7FFF, 0x2900A5, 0x6752A5, 0x1F007F, 0x4F3F7F, 0x13004C,
    0x2F267E, 0x090026, 0x171358, 0x7F00FF, 0xBF7FFF, 0x5200A5, 0x7C52A5, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39267E,
    0x130026, 0x1C1358, 0xBF00FF, 0xDF7FFF, 0x7C00A5, 0x9152A5, 0x5F007F, 0x6F3F7F, 0x39004C, 0x42264C, 0x1C0026,
    0x581358, 0xFF00FF, 0xFF7FFF, 0xA500A5, 0xA552A5, 0x7F007F, 0x7F3F7F, 0x4C004C, 0x4C264C, 0x260026, 0x581358,
    0xFF00BF, 0xFF7FDF, 0xA5007C, 0xA55291, 0x7F005F, 0x7F3F6F, 0x4C0039, 0x4C2642, 0x26001C, 0x581358, 0xFF007F,
    0xFF7FBF, 0xA50052, 0xA5527C, 0x7F003F, 0x7F3F5F, 0x4C0026, 0x4C2639, 0x260013, 0x58131C, 0xFF003F, 0xFF7F9F,
    0xA50029, 0xA55267, 0x7F001F, 0x7F3F4F, 0x4C0013, 0x4C262F, 0x260009, 0x581317, 0x000000, 0x656565, 0x666666,
    0x999999, 0xCCCCCC, 0xFFFFFF};
}

// A negative number stands for the colour of its absolute value, and one above 255 falls back to
// entry 7: -3 reads entry 3, 300 reads entry 7.
uint32_t AciToRgb(int aci)
{
    if (aci < 0)
        aci = -aci;
    if (aci > 255)
        aci = 7;
    return kAci[aci];
}

// Measured in text heights: the first line counts 1 and each further one adds MTextLineSpacing. No
// lines count as one.
double MTextBlockHeight(int lines)
{
    return 1.0 + MTextLineSpacing * (std::max(lines, 1) - 1);
}

// The share of the width lying left of the anchor. Attachments 1 to 9 run in rows of three, so 4
// gives column 0 and 0.0, 5 gives 0.5 and 6 gives 1.0; values outside are pulled to 1 or 9.
double MTextLeftShare(int attachment)
{
    const int column = (std::clamp(attachment, 1, 9) - 1) % 3;
    return column / 2.0;
}

// The share of the height lying below the anchor: 1.0 for the top row (1 to 3), 0.5 for 4 to 6 and
// 0.0 for the bottom row (7 to 9).
double MTextDropShare(int attachment)
{
    const int row = (std::clamp(attachment, 1, 9) - 1) / 3;
    return 1.0 - row / 2.0;
}

QString EntityKindName(CadEntityKind kind)
{
    // The names stand in the order of CadEntityKind, as the kind is the index; a new kind needs
    // its name at the same place.
    static const char *const names[CadEntityKindCount] = {
        "POINT",  "LINE",   "SOLID", "CIRCLE", "ARC",   "ELLIPSE",   "LWPOLYLINE", "POLYLINE",         "3DPOLYLINE",
        "SPLINE", "INSERT", "TEXT",  "MTEXT",  "HATCH", "DIMENSION", "IMAGE",      "ACAD_PROXY_ENTITY"};
    const int i = int(kind);
    return i >= 0 && i < CadEntityKindCount ? QString::fromLatin1(names[i]) : QString();
}

double CadLineType::totalLength() const
{
    double t = 0;
    // Negative entries count by their size, so 0.5 and -0.25 add up to 0.75.
    for (double d : Dashes)
        t += std::fabs(d);
    return t;
}

CadDrawing::CadDrawing() = default;
CadDrawing::~CadDrawing() = default;

int CadDrawing::layerIndex(const QString &name) const
{
    // Names are compared without regard to case by way of upper case keys, the same that addLayer
    // and addBlock store.
    return m_layerByName.value(name.toUpper(), -1);
}

int CadDrawing::blockIndex(const QString &name) const
{
    return m_blockByName.value(name.toUpper(), -1);
}

// Returns the index of the layer, adding it if its name is new; an existing layer is left as it
// is. The name map stores positions, so layers must not be reordered or removed behind it. Keep
// the index rather than a reference, since a growing list may move its elements.
int CadDrawing::addLayer(const QString &name)
{
    const QString key = name.toUpper();
    auto it = m_layerByName.constFind(key);
    if (it != m_layerByName.constEnd())
        return it.value();
    CadLayer l;
    l.Name = name;
    Layers.push_back(l);
    m_layerByName.insert(key, int(Layers.size() - 1));
    return int(Layers.size() - 1);
}

// Like addLayer: a known name gives the existing block with its content, so a caller that fills
// the block afterwards replaces what it held.
int CadDrawing::addBlock(const QString &name)
{
    const QString key = name.toUpper();
    auto it = m_blockByName.constFind(key);
    if (it != m_blockByName.constEnd())
        return it.value();
    CadBlock b;
    b.Name = name;
    Blocks.push_back(std::move(b));
    m_blockByName.insert(key, int(Blocks.size() - 1));
    return int(Blocks.size() - 1);
}

int CadDrawing::modelLayout() const
{
    for (size_t i = 0; i < Layouts.size(); ++i)
        if (Layouts[i].IsModel)
            return int(i);
    return -1;
}

std::vector<int> CadDrawing::nonEmptyLayouts() const
{
    std::vector<int> r;
    for (size_t i = 0; i < Layouts.size(); ++i) {
        const CadLayout &l = Layouts[i];
        // The model layout is listed even when it is empty; another layout needs a block with at
        // least one entity.
        if (l.IsModel || (l.Block >= 0 && !Blocks[size_t(l.Block)].Content.Entities.empty()))
            r.push_back(int(i));
    }
    return r;
}

const CadContainer &CadDrawing::layoutContent(int layout) const
{
    // A layout out of range or without a block gets this shared empty container, so callers can
    // loop over the result without a test.
    static const CadContainer empty;
    if (layout < 0 || size_t(layout) >= Layouts.size())
        return empty;
    const int b = Layouts[size_t(layout)].Block;
    return b >= 0 && size_t(b) < Blocks.size() ? Blocks[size_t(b)].Content : empty;
}

const CadSpatialIndex *CadDrawing::spatialIndex(int layout) const
{
    // Null until finish() has made the indexes, and for a layout number out of range.
    return layout >= 0 && size_t(layout) < m_indexes.size() ? m_indexes[size_t(layout)].get() : nullptr;
}

TFBox CadDrawing::extents(int layout) const
{
    if (layout < 0 || size_t(layout) >= Layouts.size())
        return {};
    return Layouts[size_t(layout)].Extents;
}

size_t CadDrawing::entityCount() const
{
    // Counts stored entities: a block's content counts once, however often it is inserted. The
    // count with repeats is kept in m_drawnCount.
    size_t n = 0;
    for (const CadBlock &b : Blocks)
        n += b.Content.Entities.size();
    return n;
}

TFMatrix InsertMatrix(const CadDrawing &d, const CadContainer &c, const CadEntity &e)
{
    const CadEntityExtra *x = c.extra(e);
    TFPoint scale{1, 1, 1};
    TFPoint base;
    if (x) {
        scale = x->Scale;
        if (x->Block >= 0 && size_t(x->Block) < d.Blocks.size())
            base = d.Blocks[size_t(x->Block)].Base;
    }
    // Read from the right: the block's base point moves to the origin, then comes scale and
    // rotation, then the move to the insertion point. With base (2, 0), scale 3, no rotation and
    // insertion at (10, 0), the block point (4, 0) becomes 2, then 6, then 16. Changing the order
    // would scale or turn the insertion point too.
    const TFMatrix sr = ScaleRotateMatrix(scale.X, scale.Y, scale.Z, e.A * std::numbers::pi / 180.0);
    return Multiply(TranslationMatrix(c.point(e, 0)), Multiply(sr, TranslationMatrix(TFPoint{} - base)));
}

namespace {

double NormalizeDeg(double a)
{
    // fmod keeps the sign of its argument, so -90 stays -90 and needs the added turn to become
    // 270.
    a = std::fmod(a, 360.0);
    if (a < 0)
        a += 360.0;
    return a;
}

// Number of segments for an arc of the given radius and sweep so the chord error stays below
// tolerance; bounded so a huge radius or a tiny tolerance cannot explode the count.
int ArcSegments(double radius, double sweepRad, double tolerance)
{
    double n = 8;
    if (tolerance > 0 && radius > tolerance) {
        // The step is the angle whose chord lies tolerance away from the arc at its middle. Radius
        // 100 and tolerance 0.5 give acos(0.995), about 0.1, so a step of about 0.2 and 32
        // segments for a full circle. A tolerance of 0, or one not below the radius, leaves the
        // default of 8.
        const double step = 2 * std::acos(std::max(-1.0, 1 - tolerance / radius));
        if (step > 0)
            n = std::ceil(std::fabs(sweepRad) / step);
    }
    return int(std::clamp(n, 2.0, 512.0));
}

// The sweep of an ellipse from its start to its end parameter, in (0, 2 pi]: a sweep of a whole turn
// or more, or none, is the whole ellipse. Whole turns are taken off by division, so parameters of
// any size cost the same.
double EllipseSweep(double start, double end)
{
    constexpr double turn = 2 * std::numbers::pi;
    double sweep = end - start;
    if (!std::isfinite(sweep) || sweep > turn + 1e-9)
        return turn;
    if (sweep <= 1e-12) {
        // A start of 6 and an end of 1 give -5, which becomes about 1.28 after adding a turn.
        // Equal parameters give 0 and so the whole ellipse.
        sweep = std::fmod(sweep, turn);
        if (sweep <= 1e-12)
            sweep += turn;
    }
    return sweep;
}

// The bounds of the elliptic arc c + major cos t + minor sin t for t from start over sweep: its
// end points and the points where x or y turn back, where they lie on the arc.
void AddEllipticArcBox(TFBox &b, const TFPoint &c, const TFPoint &major, const TFPoint &minor, double start,
                       double sweep)
{
    auto at = [&](double t) {
        return TFPoint{c.X + major.X * std::cos(t) + minor.X * std::sin(t),
                       c.Y + major.Y * std::cos(t) + minor.Y * std::sin(t), c.Z};
    };
    constexpr double turn = 2 * std::numbers::pi;
    b.add(at(start));
    b.add(at(start + sweep));
    // x turns back where its derivative is zero, at tan t = minor.X / major.X, and again half a
    // turn later; the same goes for y. For a circle this gives 0 and 180 degrees for x, 90 and 270
    // for y.
    for (const double turning : {std::atan2(minor.X, major.X), std::atan2(minor.Y, major.Y)})
        for (const double t : {turning, turning + std::numbers::pi}) {
            // How far the turning point lies past the start, in [0, turn). On an arc from 350
            // degrees over 20 the point at 0 degrees is 10 past the start and belongs to it, so
            // the box reaches the full radius.
            double past = std::fmod(t - start, turn);
            if (past < 0)
                past += turn;
            if (past <= sweep)
                b.add(at(t));
        }
}

// Angles are in radians and a negative sweep runs clockwise. Without includeFirst the start is
// left out, for callers whose list already ends there; n points are then added, else n + 1.
void ArcPoints(const TFPoint &c, double r, double a0, double sweep, double tol, std::vector<TFPoint> &out,
               bool includeFirst)
{
    const int n = ArcSegments(r, sweep, tol);
    for (int i = includeFirst ? 0 : 1; i <= n; ++i) {
        const double a = a0 + sweep * i / n;
        out.push_back({c.X + r * std::cos(a), c.Y + r * std::sin(a), c.Z});
    }
}

// Text with its own character spacing or slant: the box of its glyphs (each 4/6 of the height
// wide in the built-in font), leaning with the characters. False for any other text.
bool SpacedTextOutline(const CadContainer &c, const CadEntity &e, std::vector<std::vector<TFPoint>> &out)
{
    const CadEntityExtra *x = c.extra(e);
    if (e.Kind != CadEntityKind::Text || !x || (x->CharAdvance <= 0 && x->Oblique == 0))
        return false;
    const double h = e.A > 0 ? e.A : 1;
    // A width factor outside 0 to 100 is taken as 1.
    const double wf = e.C > 0 && e.C < 100 ? e.C : 1;
    const double advance = x->CharAdvance > 0 ? x->CharAdvance : wf * 5.0 / 6.0;
    // The last character adds its glyph width, the ones before it a full advance, both in units of
    // the height. Three characters of height 10 with factor 1 and no advance of their own give 10
    // * (2 * 5/6 + 4/6), about 23.3.
    const double w = h * ((std::max<qsizetype>(x->Text.size(), 1) - 1) * advance + wf * 4.0 / 6.0);
    // How far the top edge is shifted against the bottom: height 10 at 45 degrees gives 10. The
    // angle is held to 85 degrees because the tangent grows without limit towards 90.
    const double lean = h * std::tan(std::clamp(x->Oblique, -85.0, 85.0) * std::numbers::pi / 180);
    const double ang = e.B * std::numbers::pi / 180;
    const TFPoint u{std::cos(ang), std::sin(ang), 0}, v{-std::sin(ang), std::cos(ang), 0};
    const TFPoint o = c.point(e, 0);
    out.push_back({o, o + u * w, o + u * (w + lean) + v * h, o + u * lean + v * h, o});
    return true;
}

} // namespace

// Adds the points after a up to and including b, so the caller must already have stored a. The
// bulge is the tangent of a quarter of the included angle; near 0, or on a chord of no length, a
// straight step to b is all that is added.
void AppendBulge(const TFPoint &a, const TFPoint &b, double bulge, double tolerance, std::vector<TFPoint> &out)
{
    const double chord = Distance2D(a, b);
    if (std::fabs(bulge) < 1e-9 || chord < 1e-12 || !std::isfinite(bulge)) {
        out.push_back(b);
        return;
    }
    // A bulge of 1 from (0, 0) to (10, 0) gives theta = pi, r = 5 and d = 0, so the centre is (5,
    // 0). The arc starts at angle pi and runs counter-clockwise through (5, -5) to b.
    const double theta = 4 * std::atan(bulge); // included angle, signed
    const double r = chord / (2 * std::sin(std::fabs(theta) / 2));
    const TFPoint mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2, a.Z};
    const double d = r * std::cos(std::fabs(theta) / 2); // centre distance from the chord
    const TFPoint dir{(b.X - a.X) / chord, (b.Y - a.Y) / chord, 0};
    // A counter-clockwise arc (positive bulge) has its centre left of the chord; past half a
    // turn d turns negative and moves it to the other side.
    const double sgn = bulge > 0 ? 1 : -1;
    const TFPoint centre{mid.X - dir.Y * d * sgn, mid.Y + dir.X * d * sgn, a.Z};
    const double a0 = std::atan2(a.Y - centre.Y, a.X - centre.X);
    ArcPoints(centre, r, a0, theta, tolerance, out, false);
    // The computed end differs from b by rounding; storing b itself keeps the joint with the next
    // segment exact.
    out.back() = b;
}

// Appends to out the polylines that stand for an entity, in the coordinates of its container.
// Curves are split so that tol is kept within the limits of ArcSegments. A list may come back
// empty or with a single point, so callers must not count on two.
void EntityOutline(const CadContainer &c, const CadEntity &e, double tol, std::vector<std::vector<TFPoint>> &out)
{
    auto P = [&](uint32_t i) { return c.point(e, i); };
    // Boundary loops stored one after the other; hatch loops are closed back to their start.
    auto addLoops = [&](const auto &loopSizes, bool close) {
        uint32_t at = 0;
        for (uint32_t n : loopSizes) {
            std::vector<TFPoint> v;
            // The second test keeps loop sizes that add up to more than the entity's points from
            // reading beyond them; such a loop comes out short or empty.
            for (uint32_t i = 0; i < n && at + i < e.Count; ++i)
                v.push_back(P(at + i));
            if (close && !v.empty())
                v.push_back(v.front());
            at += n;
            out.push_back(std::move(v));
        }
    };
    switch (e.Kind) {
    case CadEntityKind::Point:
        out.push_back({P(0)});
        break;
    case CadEntityKind::Line:
        out.push_back({P(0), P(1)});
        break;
    case CadEntityKind::Solid: {
        std::vector<TFPoint> v;
        for (uint32_t i = 0; i < e.Count; ++i)
            v.push_back(P(i));
        if (!v.empty())
            v.push_back(v.front());
        out.push_back(std::move(v));
        break;
    }
    case CadEntityKind::Circle: {
        std::vector<TFPoint> v;
        ArcPoints(P(0), e.A, 0, 2 * std::numbers::pi, tol, v, true);
        out.push_back(std::move(v));
        break;
    }
    case CadEntityKind::Arc: {
        std::vector<TFPoint> v;
        const double s = NormalizeDeg(e.B), en = NormalizeDeg(e.C);
        // Angles are in degrees and run counter-clockwise: from 350 to 10 the difference is -340
        // and becomes 20. Equal angles give a full circle.
        double sweep = en - s;
        if (sweep <= 0)
            sweep += 360;
        ArcPoints(P(0), e.A, s * std::numbers::pi / 180, sweep * std::numbers::pi / 180, tol, v, true);
        out.push_back(std::move(v));
        break;
    }
    case CadEntityKind::Ellipse: {
        std::vector<TFPoint> v;
        const TFPoint ctr = P(0), maj = P(1);
        // The minor axis is the major one turned a quarter to the left and scaled by the ratio in
        // e.A: (10, 0) with 0.5 gives (0, 5).
        const TFPoint minr{-maj.Y * e.A, maj.X * e.A, 0};
        const double sweep = EllipseSweep(e.B, e.C);
        const int n = ArcSegments(Length(maj), sweep, tol);
        for (int i = 0; i <= n; ++i) {
            // e.B and e.C are parameters of the ellipse in radians, unlike the degrees of an arc.
            const double t = e.B + sweep * i / n;
            v.push_back({ctr.X + maj.X * std::cos(t) + minr.X * std::sin(t),
                         ctr.Y + maj.Y * std::cos(t) + minr.Y * std::sin(t), ctr.Z});
        }
        out.push_back(std::move(v));
        break;
    }
    case CadEntityKind::LwPolyline:
    case CadEntityKind::Polyline2D:
    case CadEntityKind::Polyline3D: {
        std::vector<TFPoint> v;
        // Without points there is nothing to start from, and Count - 1 below would wrap round to
        // the largest unsigned number.
        if (e.Count == 0)
            break;
        v.push_back(P(0));
        // A closed polyline of four points has four segments, the last one leading from point 3
        // back to 0 through the remainder below; an open one has three. The bulge at i belongs to
        // the segment leaving point i.
        const uint32_t segs = (e.Flags & efClosed) ? e.Count : e.Count - 1;
        for (uint32_t i = 0; i < segs; ++i)
            AppendBulge(P(i), P((i + 1) % e.Count), c.bulge(e, i), tol, v);
        out.push_back(std::move(v));
        break;
    }
    case CadEntityKind::Spline: {
        std::vector<TFPoint> v;
        // The stored points are joined by straight lines; tol plays no part here.
        for (uint32_t i = 0; i < e.Count; ++i)
            v.push_back(P(i));
        out.push_back(std::move(v));
        break;
    }
    case CadEntityKind::Hatch: {
        const CadEntityExtra *x = c.extra(e);
        if (!x)
            break;
        addLoops(x->LoopSizes, true);
        break;
    }
    case CadEntityKind::Image: {
        const CadEntityExtra *x = c.extra(e);
        // Points 1 and 2 hold the step for one pixel along each image direction, so the pixel
        // counts stretch them to the full sides. Without extras the image counts as one pixel.
        const double pu = x ? x->PixelsU : 1, pv = x ? x->PixelsV : 1;
        const TFPoint o = P(0), u = P(1) * pu, w = P(2) * pv;
        out.push_back({o, o + u, o + u + w, o + w, o});
        break;
    }
    case CadEntityKind::Text:
    case CadEntityKind::MText: {
        if (SpacedTextOutline(c, e, out))
            break;
        // The text's box: height by the built-in font's width (5/6 of the height per character).
        const CadEntityExtra *x = c.extra(e);
        const double h = e.A > 0 ? e.A : 1;
        int chars = 1;
        if (x) {
            int longest = 0;
            // The longest line decides the width, with a minimum of one character so that an empty
            // text still has a box.
            for (const QString &line : x->Text.split(QLatin1Char('\n')))
                longest = std::max(longest, int(line.size()));
            chars = std::max(1, longest);
        }
        const int lines = x ? int(x->Text.count(QLatin1Char('\n'))) + 1 : 1;
        const bool mtext = e.Kind == CadEntityKind::MText;
        // e.C means two things: the given box width for MText, a width factor for Text. Six
        // characters of height 2 are 6 * 2 * 5/6 = 10 wide; a Text with factor 1.5 gets 15, an
        // MText with e.C = 40 gets 40.
        const double w = mtext && e.C > 0 ? e.C : chars * h * (5.0 / 6.0) * (e.C > 0 && !mtext ? e.C : 1);
        const double ht = mtext ? h * MTextBlockHeight(lines) : h;
        const double ang = e.B * std::numbers::pi / 180;
        const TFPoint u{std::cos(ang), std::sin(ang), 0}, vv{-std::sin(ang), std::cos(ang), 0};
        TFPoint o = P(0); // the lower left corner
        if (mtext) {
            const int attachment = x ? x->HAlign : 1;
            // The insertion point of MText is its anchor, so the corner is found by going left and
            // down along the turned axes. Attachment 5 goes back half the width and half the
            // height, attachment 1 just down by the full height.
            o = o - u * (w * MTextLeftShare(attachment)) - vv * (ht * MTextDropShare(attachment));
        }
        out.push_back({o, o + u * w, o + u * w + vv * ht, o + vv * ht, o});
        break;
    }
    case CadEntityKind::Proxy: {
        const CadEntityExtra *x = c.extra(e);
        if (!x)
            break;
        // Loops of a proxy are left open, unlike those of a hatch.
        addLoops(x->LoopSizes, false);
        break;
    }
    case CadEntityKind::Insert:
    case CadEntityKind::Dimension:
        // Just the insertion point: this function has no drawing at hand to look a block up in.
        // EntityBox and Walker go into the block instead.
        out.push_back({P(0)});
        break;
    }
}

// The box of an entity in its container's coordinates, empty when it shows nothing. Circles, arcs
// and ellipses are framed from their equations rather than from segments. Inserts and dimensions
// read the box of their block, so computeBlockBox must have finished that block first.
TFBox EntityBox(const CadDrawing &d, const CadContainer &c, const CadEntity &e)
{
    TFBox b;
    switch (e.Kind) {
    case CadEntityKind::Circle:
        if (e.A == 0) // a dot of no size: nothing to frame
            return b;
        b.add(c.point(e, 0).X - e.A, c.point(e, 0).Y - e.A);
        b.add(c.point(e, 0).X + e.A, c.point(e, 0).Y + e.A);
        return b;
    case CadEntityKind::Arc: {
        if (e.A == 0)
            return b;
        const double start = NormalizeDeg(e.B);
        double sweep = NormalizeDeg(e.C) - start;
        if (sweep <= 0)
            sweep += 360;
        // A circular arc is the elliptic one with two axes of equal length at right angles, here
        // on x and y.
        AddEllipticArcBox(b, c.point(e, 0), {e.A, 0, 0}, {0, e.A, 0}, start * std::numbers::pi / 180,
                          sweep * std::numbers::pi / 180);
        return b;
    }
    case CadEntityKind::Ellipse: {
        const TFPoint major = c.point(e, 1);
        AddEllipticArcBox(b, c.point(e, 0), major, {-major.Y * e.A, major.X * e.A, 0}, e.B, EllipseSweep(e.B, e.C));
        return b;
    }
    case CadEntityKind::Line:
    case CadEntityKind::Point:
    case CadEntityKind::Solid:
    case CadEntityKind::Spline:
        for (uint32_t i = 0; i < e.Count; ++i)
            b.add(c.point(e, i));
        return b;
    case CadEntityKind::Insert:
    case CadEntityKind::Dimension: {
        const CadEntityExtra *x = c.extra(e);
        if (!x || x->Block < 0 || size_t(x->Block) >= d.Blocks.size()) {
            // A dimension shows nothing but its picture block; an insert of a missing block
            // still marks its insertion point.
            if (e.Kind == CadEntityKind::Insert && e.Count > 0)
                b.add(c.point(e, 0));
            return b;
        }
        const TFBox inner = d.Blocks[size_t(x->Block)].Content.Box;
        if (inner.isEmpty())
            return b;
        if (e.Kind == CadEntityKind::Dimension) // dimension pictures are drawn in place
            return inner;
        const TFMatrix m = InsertMatrix(d, c, e);
        const TFBox one = inner.transformed(m);
        b.add(one);
        // The cells of an array lie on a regular lattice, so the four corner cells bound the rest.
        // Three columns at spacing 5 put the last one 10 along the turned x axis.
        if (x->Columns > 1 || x->Rows > 1) {
            const double ang = e.A * std::numbers::pi / 180;
            const TFPoint u{std::cos(ang), std::sin(ang), 0}, v{-std::sin(ang), std::cos(ang), 0};
            const TFPoint far = u * (x->ColumnSpacing * (x->Columns - 1)) + v * (x->RowSpacing * (x->Rows - 1));
            b.add(one.transformed(TranslationMatrix(far)));
            b.add(one.transformed(TranslationMatrix(u * (x->ColumnSpacing * (x->Columns - 1)))));
            b.add(one.transformed(TranslationMatrix(v * (x->RowSpacing * (x->Rows - 1)))));
        }
        return b;
    }
    default: {
        std::vector<std::vector<TFPoint>> outline;
        // The remaining kinds are framed by the points of their outline; tolerance 0 selects the
        // fixed segment count of ArcSegments.
        EntityOutline(c, e, 0, outline);
        for (const auto &pl : outline)
            for (const TFPoint &p : pl)
                b.add(p);
        return b;
    }
    }
}

// Computes the box and drawn count of one block, visiting the blocks it inserts first. finish()
// sizes state and m_drawnCount to the number of blocks before calling it. Throws CadLoadError for
// a block that inserts itself, for nesting beyond MaxNesting and for coordinates out of range.
void CadDrawing::computeBlockBox(int block, std::vector<uint8_t> &state, int depth)
{
    // state: 0 not seen, 1 in progress, 2 done. A block met again while in progress inserts
    // itself through some chain; drawing it would never end.
    if (state[size_t(block)] == 2)
        return;
    CadBlock &blk = Blocks[size_t(block)];
    if (state[size_t(block)] == 1)
        throw CadLoadError(QStringLiteral("The block \"%1\" inserts itself.").arg(blk.Name));
    if (depth > MaxNesting)
        throw CadLoadError(QStringLiteral("Blocks are nested more than %1 levels deep.").arg(MaxNesting));
    state[size_t(block)] = 1;
    CadContainer &c = blk.Content;
    // finish() can run more than once, so the box of an earlier run must not be added to.
    c.Box = TFBox{};
    // Nested blocks first: only inserts and dimensions name one, through their extras. Each
    // reference draws its block once per array cell.
    uint64_t drawn = 0;
    const uint64_t limit = MaxDrawnEntities;
    for (const CadEntityExtra &x : c.Extras)
        if (x.Block >= 0 && size_t(x.Block) < Blocks.size()) {
            computeBlockBox(x.Block, state, depth + 1);
            // A 10 by 10 array of a block that draws 50 entities adds 5000. An empty block counts
            // as 1, so that huge arrays of nothing still reach the limit.
            const uint64_t cells = uint64_t(std::max(x.Columns, 1)) * uint64_t(std::max(x.Rows, 1));
            const uint64_t inner = std::max<uint64_t>(m_drawnCount[size_t(x.Block)], 1);
            // The limit is compared by division because cells * inner could overflow. A count past
            // the limit is held at limit + 1, which is enough to mean too many and keeps later
            // sums small.
            drawn += inner > limit / cells ? limit + 1 : cells * inner;
            drawn = std::min(drawn, limit + 1);
        }
    m_drawnCount[size_t(block)] = std::min(drawn + c.Entities.size(), limit + 1);

    // Then the entity boxes, which only read finished blocks: in parallel for big containers.
    struct Part
    {
        TFBox box;
        std::vector<uint8_t> used;
        bool outOfRange = false;
    };
    const size_t n = c.Entities.size();
    // Each part gathers its own box and layer flags, since c.Box and Layers are shared between the
    // threads; they are merged below on the calling thread.
    std::vector<Part> parts(rtl::ParallelParts(n, 200'000, 8));
    rtl::ParallelForKept(n, parts.size(), [&](size_t t, size_t begin, size_t end) {
        // Made here and stored once: the parts of neighbouring threads share cache lines.
        Part part;
        part.used.assign(Layers.size(), 0);
        for (size_t i = begin; i < end; ++i) {
            CadEntity &e = c.Entities[i];
            e.Box = EntityBox(*this, c, e);
            // Also catches finite corners whose difference overflows to infinity, as widths are
            // used for the grid later on. The thread merely sets a flag, and the exception is
            // thrown once the parallel pass is over.
            if (!e.Box.isEmpty() &&
                (!std::isfinite(e.Box.MaxX - e.Box.MinX) || !std::isfinite(e.Box.MaxY - e.Box.MinY))) {
                part.outOfRange = true;
                e.Box = TFBox{};
            }
            part.box.add(e.Box);
            if (e.Layer >= 0 && size_t(e.Layer) < part.used.size())
                part.used[size_t(e.Layer)] = 1;
        }
        parts[t] = std::move(part);
    });
    for (const Part &part : parts) {
        if (part.outOfRange)
            throw CadLoadError(QStringLiteral("The drawing holds coordinates out of range."));
        c.Box.add(part.box);
        for (size_t l = 0; l < part.used.size(); ++l)
            if (part.used[l])
                Layers[l].Used = true;
    }
    // Set last, so that a reference back to this block during the work above still finds it in
    // progress.
    state[size_t(block)] = 2;
}

// Brings everything derived from the entities up to date: boxes, used layers, drawn counts,
// extents and indexes. Must be called again after any change to the blocks. When it throws, the
// indexes are already gone and spatialIndex returns null.
void CadDrawing::finish()
{
    // A grid still being built reads the entity boxes this rewrites.
    m_indexes.clear();
    std::vector<uint8_t> state(Blocks.size(), 0);
    m_drawnCount.assign(Blocks.size(), 0);
    // Starts from each block in turn, whether or not a layout reaches it; those already done
    // through another block return at once.
    for (size_t i = 0; i < Blocks.size(); ++i)
        computeBlockBox(int(i), state, 0);
    // The limit applies to what a layout shows. A block past it that no layout draws does no harm
    // and does not stop the loading.
    for (const CadLayout &l : Layouts)
        if (l.Block >= 0 && size_t(l.Block) < Blocks.size() && m_drawnCount[size_t(l.Block)] > MaxDrawnEntities)
            throw CadLoadError(QStringLiteral("The block references of the drawing make more than %1 entities.")
                                   .arg(MaxDrawnEntities));
    for (CadLayout &l : Layouts) {
        auto idx = std::make_unique<CadSpatialIndex>();
        if (l.Block >= 0 && size_t(l.Block) < Blocks.size()) {
            l.Extents = Blocks[size_t(l.Block)].Content.Box;
            idx->build(Blocks[size_t(l.Block)].Content);
        }
        // A layout without a block gets an unbuilt index, so that positions in m_indexes match
        // those in Layouts. The unique_ptr keeps an index at its address while the list grows,
        // which its building thread relies on.
        m_indexes.push_back(std::move(idx));
    }
}

namespace {

// Looks for a referenced file and returns an empty string when there is none. The order is the
// resolver's answer, the recorded path (taken from the drawing's folder if relative), the bare
// name in the search folders, then the bare name beside the drawing.
QString FindExternalFile(const CadDrawing &d, const QString &recorded)
{
    QString resolved;
    if (d.XRefResolver && d.XRefResolver(recorded, resolved) && QFileInfo::exists(resolved))
        return resolved;
    QString path = recorded;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "..\site\plan.dwg" becomes "../site/plan.dwg" with the name "plan.dwg". Without a slash
    // lastIndexOf gives -1 and the whole path is the name.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString folder = QFileInfo(d.FileName).absolutePath();
    QStringList candidates;
    if (QFileInfo(path).isAbsolute())
        candidates << path;
    else if (!d.FileName.isEmpty())
        candidates << QDir(folder).filePath(path);
    for (const QString &f : d.XRefSearchFolders)
        candidates << QDir(f.trimmed()).filePath(name);
    if (!d.FileName.isEmpty())
        candidates << QDir(folder).filePath(name);
    for (const QString &c : candidates)
        if (!name.isEmpty() && QFileInfo(c).isFile())
            return c;
    return {};
}

// Copies a container of another drawing into this one: layers and blocks get the reference's
// name as prefix ("SITE|WALLS"), so nothing of the host drawing is overwritten.
void CopyContainer(CadDrawing &to, const CadDrawing &from, const CadContainer &src, CadContainer &dst,
                   const QString &prefix, QHash<int, int> &blockMap, int depth);

// Returns the index in the host of block b of the other drawing, copying it on first use. A
// missing block, or one nested too deep, gives -1 and so draws nothing.
int MapBlock(CadDrawing &to, const CadDrawing &from, int b, const QString &prefix, QHash<int, int> &blockMap, int depth)
{
    if (b < 0 || size_t(b) >= from.Blocks.size() || depth > CadDrawing::MaxNesting)
        return -1;
    auto it = blockMap.constFind(b);
    if (it != blockMap.constEnd())
        return it.value();
    const CadBlock &src = from.Blocks[size_t(b)];
    const int idx = to.addBlock(prefix + QLatin1Char('|') + src.Name);
    // Entered before the content is copied: a block that inserts itself then finds its index here
    // and the recursion ends. finish() reports such a loop later.
    blockMap.insert(b, idx);
    to.Blocks[size_t(idx)].Base = src.Base;
    // The content is put together outside to.Blocks, because copying nested blocks adds to that
    // list and may move its elements.
    CadContainer content;
    CopyContainer(to, from, src.Content, content, prefix, blockMap, depth + 1);
    to.Blocks[size_t(idx)].Content = std::move(content);
    return idx;
}

void CopyContainer(CadDrawing &to, const CadDrawing &from, const CadContainer &src, CadContainer &dst,
                   const QString &prefix, QHash<int, int> &blockMap, int depth)
{
    // Copies everything first and then rewrites the indexes inside, which still point into the
    // tables of the other drawing.
    dst = src;
    QHash<int, int> layerMap;
    for (CadEntity &e : dst.Entities) {
        if (e.Layer >= 0 && size_t(e.Layer) < from.Layers.size()) {
            auto it = layerMap.constFind(e.Layer);
            if (it == layerMap.constEnd()) {
                const CadLayer &l = from.Layers[size_t(e.Layer)];
                // Layer "0" keeps its name and maps to index 0 of the host, so its entities still
                // take the layer of the insert that shows them, as Walker does. The host's own
                // layer 0 is not restyled.
                const int nl = l.Name == QLatin1String("0") ? 0 : to.addLayer(prefix + QLatin1Char('|') + l.Name);
                if (nl != 0) {
                    CadLayer &t = to.Layers[size_t(nl)];
                    t.Color = l.Color;
                    t.TrueColor = l.TrueColor;
                    t.Visible = l.Visible;
                    t.Frozen = l.Frozen;
                    t.LineWeight = l.LineWeight;
                }
                it = layerMap.insert(e.Layer, nl);
            }
            e.Layer = it.value();
        }
        // An index into the other drawing's line types means nothing here, so it becomes -1;
        // values already negative are kept. Image definitions below are dropped for the same
        // reason.
        e.LineType = e.LineType >= 0 ? -1 : e.LineType;
    }
    for (CadEntityExtra &x : dst.Extras) {
        if (x.Block >= 0)
            x.Block = MapBlock(to, from, x.Block, prefix, blockMap, depth);
        x.ImageDef = -1;
    }
}

} // namespace

namespace {

// Walks a container and its nested blocks in drawing order, passing down the matrix and layer that
// apply. walk returns false when the visitor or the budget ends the walk, and each level hands
// that on, so nothing more is visited.
struct Walker
{
    const CadDrawing &d;
    bool expand;
    const std::function<bool(const CadEntityVisit &)> &visit;
    // Shared by all levels of one walk, so nested arrays cannot multiply the work without limit.
    size_t budget = 50'000'000;

    bool walk(const CadContainer &c, const TFMatrix &m, int parentLayer, const CadEntity *insert, int depth)
    {
        for (const CadEntity &e : c.Entities) {
            if (budget-- == 0)
                return false;
            // An entity on layer 0 inside a block takes the layer of the insert; at the top, where
            // parentLayer is -1, it keeps layer 0.
            const int layer = (e.Layer == 0 && parentLayer >= 0) ? parentLayer : e.Layer;
            const bool nested = e.Kind == CadEntityKind::Insert || e.Kind == CadEntityKind::Dimension;
            // When expanding, inserts and dimensions are replaced by their content and not
            // reported themselves; otherwise they are visited like other entities.
            if (!nested || !expand) {
                if (!visit(CadEntityVisit{e, c, m, layer, insert}))
                    return false;
                continue;
            }
            const CadEntityExtra *x = c.extra(e);
            if (!x || x->Block < 0 || size_t(x->Block) >= d.Blocks.size() || depth >= CadDrawing::MaxNesting)
                continue;
            const CadContainer &inner = d.Blocks[size_t(x->Block)].Content;
            if (e.Kind == CadEntityKind::Dimension) {
                // The picture of a dimension is already in the coordinates of its container, so
                // the matrix passes through unchanged.
                if (!walk(inner, m, layer, &e, depth + 1))
                    return false;
                continue;
            }
            const TFMatrix base = InsertMatrix(d, c, e);
            const double ang = e.A * std::numbers::pi / 180;
            const TFPoint u{std::cos(ang), std::sin(ang), 0}, v{-std::sin(ang), std::cos(ang), 0};
            for (int row = 0; row < x->Rows; ++row)
                for (int col = 0; col < x->Columns; ++col) {
                    const TFPoint off = u * (x->ColumnSpacing * col) + v * (x->RowSpacing * row);
                    // The cell offset is applied after the insert's own matrix, so spacing follows
                    // the rotation but not the scale: spacing 5 at scale 3 still sets the cells 5
                    // apart.
                    if (!walk(inner, Multiply(m, Multiply(TranslationMatrix(off), base)), layer, &e, depth + 1))
                        return false;
                }
        }
        return true;
    }
};

} // namespace

// Visits the entities of a layout until visit returns false. A layout number out of range gives
// the empty container and so no visit.
void ForEachEntity(const CadDrawing &d, int layout, bool expandInserts,
                   const std::function<bool(const CadEntityVisit &)> &visit)
{
    Walker w{d, expandInserts, visit};
    w.walk(d.layoutContent(layout), TFMatrix{}, -1, nullptr, 0);
}

// Loads the external references not loaded yet and returns how many succeeded. A file that is
// missing or cannot be read is noted in LoadLog and the others go on. Because the content of
// blocks changes, earlier references into Blocks and pointers to indexes are no longer valid after
// a load.
int CadDrawing::resolveExternalReferences()
{
    int loaded = 0;
    // Goes by index and reads the size anew each time, since copying a reference can add blocks to
    // this list.
    for (size_t i = 0; i < Blocks.size(); ++i) {
        if (!Blocks[i].isXRef() || Blocks[i].XRefLoaded)
            continue;
        const QString recorded = Blocks[i].XRefPath;
        const QString file = FindExternalFile(*this, recorded);
        if (file.isEmpty()) {
            LoadLog << QStringLiteral("The external reference \"%1\" was not found.").arg(recorded);
            continue;
        }
        try {
            const std::unique_ptr<CadDrawing> x = CadLoader::load(file);
            const int model = x->modelLayout();
            if (model < 0)
                continue;
            QHash<int, int> blockMap;
            CadContainer content;
            const QString prefix = Blocks[i].Name;
            // The name of the host's block becomes the prefix for the copied layers and blocks,
            // and a fresh blockMap per file keeps the block numbers of different files apart.
            CopyContainer(*this, *x, x->layoutContent(model), content, prefix, blockMap, 0);
            Blocks[i].Content = std::move(content);
            Blocks[i].XRefLoaded = true;
            Blocks[i].XRefLoadedPath = file;
            ++loaded;
        } catch (const CadLoadError &e) {
            LoadLog << QStringLiteral("The external reference \"%1\" could not be read: %2").arg(recorded, e.message());
        }
    }
    // Boxes, counts and indexes still describe the state before the copies, so they have to be
    // computed anew.
    if (loaded > 0) {
        try {
            finish();
        } catch (const CadLoadError &e) {
            // The references nest too deep together with the host: show the host alone.
            LoadLog << e.message();
            for (CadBlock &b : Blocks)
                if (b.XRefLoaded) {
                    // All loaded references are emptied, not just the one at fault, since finish()
                    // does not tell which it was. The second finish() also restores the indexes
                    // that the failed one had cleared.
                    b.Content = CadContainer{};
                    b.XRefLoaded = false;
                }
            finish();
            return 0;
        }
    }
    return loaded;
}

// Containers from this many entities on have their grid built on a thread of its own.
constexpr size_t kGridBuiltAside = 200'000;

CadSpatialIndex::~CadSpatialIndex()
{
    // The builder thread uses the members of this object, and destroying a std::thread that is
    // still joinable ends the program.
    stopBuilding();
}

void CadSpatialIndex::stopBuilding()
{
    // Set before taking the lock: a query waiting in gridReady holds the mutex while it joins, and
    // the flag lets that wait end early as well. It is cleared at the end so that the next build
    // can run.
    m_stopBuilding = true;
    const std::lock_guard lock(m_builderMutex);
    if (m_builder.joinable())
        m_builder.join();
    m_stopBuilding = false;
}

bool CadSpatialIndex::gridReady() const
{
    // The first query that needs the grid waits here for the thread. The mutex lets just one
    // caller join it, and m_gridFailed is read after the join, when the builder can no longer
    // change it.
    const std::lock_guard lock(m_builderMutex);
    if (m_builder.joinable())
        m_builder.join();
    return !m_gridFailed;
}

// Prepares an index over c, which is kept by pointer: the container must outlive the index, and
// its boxes must be final. The grid may still be under construction on return; gridReady waits for
// it.
void CadSpatialIndex::build(const CadContainer &c)
{
    // An earlier builder may still be writing to the members reset below.
    stopBuilding();
    m_container = &c;
    m_bounds = c.Box;
    m_gridFailed = false;
    m_cellStart.clear();
    m_items.clear();
    m_large.clear();
    const size_t n = c.Entities.size();
    // The query scratch space is made by the first query that needs it.
    m_stamp.clear();
    m_stamp.shrink_to_fit();
    m_stampValue = 0;
    if (m_bounds.isEmpty() || n == 0) {
        // Zero columns tell query that there is nothing to find.
        m_cols = m_rows = 0;
        return;
    }
    // About four entities per cell, square cells, at most 4M cells.
    const double w = std::max(m_bounds.width(), 1e-9), h = std::max(m_bounds.height(), 1e-9);
    // 40,000 entities ask for 10,000 cells; over bounds of 200 by 50 each cell is then 1 wide,
    // which gives 200 columns and 50 rows. The small minimum for w and h keeps a drawing without
    // width or height from dividing by zero.
    const double cells = std::clamp(double(n) / 4.0, 1.0, 4.0e6);
    double cell = std::sqrt(w * h / cells);
    // Written this way round so that a result that is not a number is caught too.
    if (!(cell > 0))
        cell = std::max(w, h);
    // The limit of 4096 each way keeps the cell count within 16 << 20, so the bound on the parts
    // in buildGrid is at least 1.
    m_cols = int(std::clamp(std::ceil(w / cell), 1.0, 4096.0));
    m_rows = int(std::clamp(std::ceil(h / cell), 1.0, 4096.0));
    // Columns and rows were rounded up, so the cell size is set again to make them cover the
    // bounds exactly.
    m_cellW = w / m_cols;
    m_cellH = h / m_rows;
    if (n >= kGridBuiltAside) {
        try {
            m_builder = std::thread([this, &c] {
                // An exception leaving the thread function would end the program, so it is turned
                // into a flag.
                try {
                    buildGrid(c);
                } catch (...) {
                    // No memory for the grid: queries read every entity instead.
                    m_gridFailed = true;
                }
            });
            return;
        } catch (const std::system_error &) {
            // No thread to be had: the grid is built here.
        }
    }
    buildGrid(c);
}

// Fills the grid as one flat list: m_items holds entity indexes cell after cell, and cell k owns
// the entries from m_cellStart[k] up to m_cellStart[k + 1]. A first pass counts, sums turn the
// counts into positions, and a second pass writes. Cells holding 2, 0 and 3 entities start at 0, 2
// and 2, with 5 as the closing entry.
void CadSpatialIndex::buildGrid(const CadContainer &c)
{
    const size_t n = c.Entities.size();
    const size_t total = size_t(m_cols) * size_t(m_rows);
    const double kx = 1.0 / m_cellW, ky = 1.0 / m_cellH;
    const double maxC = double(m_cols - 1), maxR = double(m_rows - 1);
    auto range = [&](const TFBox &b, int &c0, int &c1, int &r0, int &r1) {
        // Clamped while still a double, as converting one outside the range of int is undefined. A
        // box on the upper border would get the index m_cols and is put in the last column.
        c0 = int(std::clamp((b.MinX - m_bounds.MinX) * kx, 0.0, maxC));
        c1 = int(std::clamp((b.MaxX - m_bounds.MinX) * kx, 0.0, maxC));
        r0 = int(std::clamp((b.MinY - m_bounds.MinY) * ky, 0.0, maxR));
        r1 = int(std::clamp((b.MaxY - m_bounds.MinY) * ky, 0.0, maxR));
    };
    // 8 by 8 cells are still listed, 13 by 5 are too many. Large entities go to m_large, which
    // grid queries test one by one.
    auto isLarge = [](int c0, int c1, int r0, int r1) { return (int64_t(c1 - c0 + 1) * (r1 - r0 + 1)) > 64; };
    // Calls cell(cell index, entity) for each cell an entity of [begin, end) lies in, or
    // large(entity) for one that spans too many cells to list.
    auto visit = [&](size_t begin, size_t end, auto &&cell, auto &&large) {
        for (size_t i = begin; i < end; ++i) {
            // An index given up stops at once: what the pass leaves is never read.
            if ((i & 0xFFFF) == 0 && m_stopBuilding.load(std::memory_order_relaxed))
                return;
            const TFBox &b = c.Entities[i].Box;
            if (b.isEmpty())
                continue;
            int c0, c1, r0, r1;
            range(b, c0, c1, r0, r1);
            if (isLarge(c0, c1, r0, r1)) {
                large(i);
                continue;
            }
            for (int r = r0; r <= r1; ++r)
                for (int cc = c0; cc <= c1; ++cc)
                    cell(size_t(r) * m_cols + cc, i);
        }
    };
    // Big containers are counted and filled in parts of consecutive entities on several threads:
    // in every cell a part's entities follow those of the parts before it, so each cell lists its
    // entities in drawing order as one pass would. Every part counts over all cells, which bounds
    // the parts by the grid's size. The passes run on kept threads: each is short enough that
    // starting threads for it would cost a good share of it.
    const size_t parts = rtl::ParallelParts(n, 200'000, std::min<size_t>(8, (size_t(16) << 20) / total));
    // Holds counts at first; after the summing pass the same slots hold the position where the
    // part writes its next entity of that cell.
    std::vector<std::vector<uint32_t>> partCells(parts);
    std::vector<std::vector<uint32_t>> partLarge(parts);
    rtl::ParallelForKept(n, parts, [&](size_t part, size_t begin, size_t end) {
        std::vector<uint32_t> &counts = partCells[part];
        rtl::ResizeFaultedIn(counts, total, 1);
        visit(
            begin, end, [&](size_t cell, size_t) { ++counts[cell]; },
            [&](size_t i) { partLarge[part].push_back(uint32_t(i)); });
    });
    // The index going away stops the building between passes.
    if (m_stopBuilding)
        return;
    // Each cell's start, and where each part's entities begin inside it: the cells are summed in
    // ranges on several threads, then each range numbers its cells from the sum of those before.
    std::vector<uint32_t> rangeStart(parts + 1, 0);
    rtl::ParallelForKept(total, parts, [&](size_t range, size_t begin, size_t end) {
        uint32_t sum = 0;
        for (const std::vector<uint32_t> &counts : partCells)
            for (size_t cell = begin; cell < end; ++cell)
                sum += counts[cell];
        rangeStart[range + 1] = sum;
    });
    // Turns the sums into starts: ranges holding 5 and 3 entries give 0, 5 and 8.
    for (size_t range = 0; range < parts; ++range)
        rangeStart[range + 1] += rangeStart[range];
    if (m_stopBuilding)
        return;
    rtl::ResizeFaultedIn(m_cellStart, total + 1, parts);
    // Splits the cells as the summing pass did, by the same total and parts, or rangeStart would
    // not fit. If a cell starts at 10 and two parts counted 2 and 3 there, they write from 10 and
    // 12 and the next cell starts at 15.
    rtl::ParallelForKept(total, parts, [&](size_t range, size_t begin, size_t end) {
        uint32_t placed = rangeStart[range];
        for (size_t cell = begin; cell < end; ++cell) {
            m_cellStart[cell] = placed;
            for (std::vector<uint32_t> &counts : partCells) {
                const uint32_t count = counts[cell];
                counts[cell] = placed;
                placed += count;
            }
        }
    });
    // The closing entry gives the last cell its end.
    m_cellStart[total] = rangeStart[parts];
    if (m_stopBuilding)
        return;
    rtl::ResizeFaultedIn(m_items, rangeStart[parts], parts);
    // Must go through the same entities in the same parts as the counting pass, since the
    // positions rest on those counts. Each part then writes to slots of its own and needs no lock.
    rtl::ParallelForKept(n, parts, [&](size_t part, size_t begin, size_t end) {
        std::vector<uint32_t> &fill = partCells[part];
        visit(
            begin, end, [&](size_t cell, size_t i) { m_items[fill[cell]++] = uint32_t(i); }, [](size_t) {});
    });
    // Joined in part order, so m_large is in drawing order too.
    for (const std::vector<uint32_t> &large : partLarge)
        m_large.insert(m_large.end(), large.begin(), large.end());
}

namespace {

// Sorts distinct indices below `bound` by their digits, eleven bits at a time from the lowest:
// a few passes over the list where comparing would take a score of them.
void SortIndices(std::vector<uint32_t> &v, size_t bound, std::vector<uint32_t> &scratch)
{
    // For a short list clearing and summing the 2048 counters costs more than comparing.
    if (v.size() < 256) {
        std::sort(v.begin(), v.end());
        return;
    }
    constexpr int Bits = 11;
    constexpr uint32_t Mask = (1u << Bits) - 1;
    // The number of bits in the largest possible index: a bound of 1,000,000 gives 20 bits and so
    // two passes. Values at or above the bound would be sorted wrongly.
    const int width = std::bit_width(uint64_t(bound > 0 ? bound - 1 : 0));
    scratch.resize(v.size());
    for (int shift = 0; shift < width; shift += Bits) {
        uint32_t count[Mask + 2] = {};
        // Counted one place up, so that after the summing count[d] is the number of smaller
        // digits, the position where digit d starts.
        for (uint32_t x : v)
            ++count[((x >> shift) & Mask) + 1];
        for (uint32_t d = 0; d <= Mask; ++d)
            count[d + 1] += count[d];
        // Going through v in order keeps equal digits as the earlier passes left them, on which
        // sorting from the lowest digit depends.
        for (uint32_t x : v)
            scratch[count[(x >> shift) & Mask]++] = x;
        v.swap(scratch);
    }
}

} // namespace

// Fills out with the indexes of the entities whose boxes meet box, in drawing order and without
// repeats. Although const, it writes to scratch members without a lock, so two queries must not
// run on one index at the same time.
void CadSpatialIndex::query(const TFBox &box, std::vector<uint32_t> &out) const
{
    out.clear();
    if (!m_container || m_cols == 0 || !box.intersects(m_bounds))
        return;
    const auto &ents = m_container->Entities;
    // A box over most of the drawing: one pass in drawing order reads less than the grid would.
    // A large drawing is read in parts on several threads, each part's finds then joined in order.
    const double overlapW = std::min(box.MaxX, m_bounds.MaxX) - std::max(box.MinX, m_bounds.MinX);
    const double overlapH = std::min(box.MaxY, m_bounds.MaxY) - std::max(box.MinY, m_bounds.MinY);
    // This branch does not touch the grid, so a first view of the whole drawing need not wait for
    // the builder thread.
    if (box.contains(m_bounds) || overlapW * overlapH >= 0.5 * m_bounds.width() * m_bounds.height()) {
        const bool all = box.contains(m_bounds);
        auto pass = [&](size_t begin, size_t end, std::vector<uint32_t> &found) {
            // When the box holds the whole bounds, any entity with a box of its own meets it and
            // the comparison is skipped.
            for (size_t i = begin; i < end; ++i)
                if (all ? !ents[i].Box.isEmpty() : ents[i].Box.intersects(box))
                    found.push_back(uint32_t(i));
        };
        const size_t parts = rtl::ParallelParts(ents.size(), 200'000, 16);
        if (parts == 1) {
            pass(0, ents.size(), out);
            return;
        }
        m_partFinds.resize(parts);
        rtl::ParallelForKept(ents.size(), parts, [&](size_t part, size_t begin, size_t end) {
            // Filled through a vector of this thread's own and handed back whole: the vectors of
            // neighbouring parts, which other threads fill at the same time, share a cache line,
            // and every find would write its end into it.
            std::vector<uint32_t> found = std::move(m_partFinds[part]);
            found.clear();
            pass(begin, end, found);
            m_partFinds[part] = std::move(found);
        });
        size_t total = 0;
        for (size_t part = 0; part < parts; ++part)
            total += m_partFinds[part].size();
        out.reserve(total);
        for (size_t part = 0; part < parts; ++part)
            out.insert(out.end(), m_partFinds[part].begin(), m_partFinds[part].end());
        return;
    }
    if (!gridReady()) {
        for (size_t i = 0; i < ents.size(); ++i)
            if (ents[i].Box.intersects(box))
                out.push_back(uint32_t(i));
        return;
    }
    // An entity spanning several cells is met once in each of them. Its stamp equals m_stampValue
    // once this query has seen it, so nothing has to be cleared between queries.
    if (m_stamp.size() != ents.size()) {
        m_stamp.assign(ents.size(), 0);
        m_stampValue = 0;
    }
    // After the counter wraps round, old stamps could match a new value, so they are cleared once
    // and counting restarts at 1, with 0 meaning never seen.
    if (++m_stampValue == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_stampValue = 1;
    }
    // Parts of the box beyond the bounds are clamped to the outermost cells, the same way
    // buildGrid places entities.
    const int c0 = int(std::clamp((box.MinX - m_bounds.MinX) / m_cellW, 0.0, double(m_cols - 1)));
    const int c1 = int(std::clamp((box.MaxX - m_bounds.MinX) / m_cellW, 0.0, double(m_cols - 1)));
    const int r0 = int(std::clamp((box.MinY - m_bounds.MinY) / m_cellH, 0.0, double(m_rows - 1)));
    const int r1 = int(std::clamp((box.MaxY - m_bounds.MinY) / m_cellH, 0.0, double(m_rows - 1)));
    for (int r = r0; r <= r1; ++r)
        for (int cc = c0; cc <= c1; ++cc) {
            const size_t cell = size_t(r) * m_cols + cc;
            // Entities listed in a cell lie within it, at least in part: in a cell wholly inside
            // the box they all meet it, and their boxes need not be read.
            TFBox cellBox;
            cellBox.add(m_bounds.MinX + cc * m_cellW, m_bounds.MinY + r * m_cellH);
            cellBox.add(m_bounds.MinX + (cc + 1) * m_cellW, m_bounds.MinY + (r + 1) * m_cellH);
            const bool inside = box.contains(cellBox);
            for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const uint32_t i = m_items[k];
                if (m_stamp[i] != m_stampValue) {
                    // Stamped before the test, so an entity that misses the box is not tested
                    // again in the next cell.
                    m_stamp[i] = m_stampValue;
                    if (inside || ents[i].Box.intersects(box))
                        out.push_back(i);
                }
            }
        }
    // Large entities are in no cell, so they cannot have been found above and need no stamp.
    for (uint32_t i : m_large)
        if (ents[i].Box.intersects(box))
            out.push_back(i);
    // The finds come in cell order and must be put in drawing order. With 160,000 entities fewer
    // than 10,000 finds are sorted; more are marked and swept below.
    if (out.size() < ents.size() / 16) {
        SortIndices(out, ents.size(), m_sortScratch);
        return;
    }
    // Most of the drawing: one sweep in drawing order costs less than sorting that many.
    m_hit.assign(ents.size(), 0);
    for (uint32_t i : out)
        m_hit[i] = 1;
    out.clear();
    for (size_t i = 0; i < m_hit.size(); ++i)
        if (m_hit[i])
            out.push_back(uint32_t(i));
}

} // namespace cad
