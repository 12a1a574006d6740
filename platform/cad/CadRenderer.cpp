#include "platform/cad/CadRenderer.h"
#include "platform/cad/CadStrokeFont.h"
#include "platform/rtl/ParallelFor.h"

#include <QCache>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QVector>
#include <atomic>
#include <cmath>
#include <numbers>

namespace cad {

int CadViewTransform::quarterTurnsOf(int hundredths)
{
    int q = int(std::lround(hundredths / 9000.0)) % 4;
    if (q < 0)
        q += 4;
    return q;
}

namespace {

inline void Rotate(int q, double x, double y, double &u, double &v)
{
    switch (q & 3) {
    case 0:
        u = x;
        v = y;
        break;
    case 1:
        u = -y;
        v = x;
        break;
    case 2:
        u = -x;
        v = -y;
        break;
    default:
        u = y;
        v = -x;
        break;
    }
}

inline void Unrotate(int q, double u, double v, double &x, double &y)
{
    switch (q & 3) {
    case 0:
        x = u;
        y = v;
        break;
    case 1:
        x = v;
        y = -u;
        break;
    case 2:
        x = -u;
        y = -v;
        break;
    default:
        x = -v;
        y = u;
        break;
    }
}

} // namespace

QPointF CadViewTransform::toDevice(const TFPoint &p) const
{
    double u, v;
    Rotate(QuarterTurns, p.X, p.Y, u, v);
    return {OffsetX + Scale * u, OffsetY - Scale * v};
}

TFPoint CadViewTransform::toDrawing(const QPointF &d) const
{
    const double s = Scale != 0 ? Scale : 1;
    double x, y;
    Unrotate(QuarterTurns, (d.x() - OffsetX) / s, (OffsetY - d.y()) / s, x, y);
    return {x, y, 0};
}

QTransform CadViewTransform::qtransform() const
{
    const QPointF o = toDevice({0, 0, 0});
    const QPointF ex = toDevice({1, 0, 0});
    const QPointF ey = toDevice({0, 1, 0});
    return QTransform(ex.x() - o.x(), ex.y() - o.y(), ey.x() - o.x(), ey.y() - o.y(), o.x(), o.y());
}

TFBox CadViewTransform::drawingBox(const QRectF &device) const
{
    TFBox b;
    b.add(toDrawing(device.topLeft()));
    b.add(toDrawing(device.bottomRight()));
    return b;
}

QRectF CadViewTransform::deviceRect(const TFBox &drawing) const
{
    if (drawing.isEmpty())
        return {};
    const QPointF a = toDevice({drawing.MinX, drawing.MinY, 0});
    const QPointF b = toDevice({drawing.MaxX, drawing.MaxY, 0});
    return QRectF(a, b).normalized();
}

CadViewTransform CadViewTransform::fit(const TFBox &drawing, const QRectF &device, int quarterTurns)
{
    CadViewTransform t;
    t.QuarterTurns = quarterTurns & 3;
    if (drawing.isEmpty() || device.isEmpty()) {
        t.OffsetX = device.center().x();
        t.OffsetY = device.center().y();
        return t;
    }
    double u0, v0, u1, v1;
    Rotate(t.QuarterTurns, drawing.MinX, drawing.MinY, u0, v0);
    Rotate(t.QuarterTurns, drawing.MaxX, drawing.MaxY, u1, v1);
    const double uw = std::max(std::fabs(u1 - u0), 1e-12), vh = std::max(std::fabs(v1 - v0), 1e-12);
    t.Scale = std::min(device.width() / uw, device.height() / vh);
    if (!std::isfinite(t.Scale) || t.Scale <= 0)
        t.Scale = 1;
    const double uc = (u0 + u1) / 2, vc = (v0 + v1) / 2;
    t.OffsetX = device.center().x() - t.Scale * uc;
    t.OffsetY = device.center().y() + t.Scale * vc;
    return t;
}

namespace {

// Block coordinates to device coordinates.
struct Affine
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    QPointF map(const TFPoint &p) const { return {a * p.X + c * p.Y + e, b * p.X + d * p.Y + f}; }
    double scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
    static Affine of(const CadViewTransform &v, const TFMatrix &m)
    {
        const QPointF o = v.toDevice(Transform(m, {0, 0, 0}));
        const QPointF x = v.toDevice(Transform(m, {1, 0, 0}));
        const QPointF y = v.toDevice(Transform(m, {0, 1, 0}));
        return {x.x() - o.x(), x.y() - o.y(), y.x() - o.x(), y.y() - o.y(), o.x(), o.y()};
    }
};

// Cuts the segment a-b to the rectangle (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(const QRectF &r, QPointF &a, QPointF &b)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return false;
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = start + QPointF(dx, dy) * t0;
    b = start + QPointF(dx, dy) * t1;
    return true;
}

// The colour of the last entity asked about: runs of entities share theirs.
struct ColorCache
{
    int key[3] = {0, 0, 0};
    QRgb keyBlock = 0;
    QColor value;
    QRgb rgb = 0;
    bool have = false;

    const QColor &of(const CadDrawing &d, const CadEntity &e, const QColor &byBlock, const CadRenderOptions &o)
    {
        return of(d, e, byBlock, byBlock.rgba(), o);
    }
    // The same where the caller holds the insert's colour as a value already.
    const QColor &of(const CadDrawing &d, const CadEntity &e, const QColor &byBlock, QRgb byBlockRgb,
                     const CadRenderOptions &o);
};

// What the pixel shortcuts make of an entity: a dot or a one-pixel line set straight into the
// pixels, or nothing because it is hidden; else the painter draws it.
enum class PieceKind : uint8_t { Painter, Hidden, Dot, Line };

// A dot is a line from a pixel to itself. Inside: some of it is writable.
struct PixelPiece
{
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    QRgb Rgb = 0;
    PieceKind Kind = PieceKind::Painter;
    bool Inside = false;
};

struct Context
{
    Context(QPainter &p, const CadDrawing &d, const CadViewTransform &v, const CadRenderOptions &o)
        : p(p), d(d), view(v), opt(o)
    { }
    QPainter &p;
    const CadDrawing &d;
    const CadViewTransform &view;
    const CadRenderOptions &opt;
    // A plot's pen widths are paper widths (PenWidth).
    const bool plotPens = d.Version == QLatin1String("HPGL/2");
    TFBox visible; // drawing coordinates of the top level
    CadRenderStats stats;
    QVector<QLineF> lines;
    QPen linePen;
    bool havePen = false;
    QRgb keyRgb = 0;
    double keyWidth = 0, keyScale = 0;
    int keyLineType = 0, keyLayer = 0;
    std::vector<std::vector<TFPoint>> outline;
    std::vector<uint32_t> candidates;
    int instances = 0;
    // Where pixel shortcuts write: the painted image itself, or else a layer over the device
    // area drawn once after everything else. Null bits: no shortcuts.
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    QPointF origin; // device position of pixel (0, 0)
    QRect clip; // pixels that may be written
    bool direct = false; // the painted image itself
    QImage layer;
    // The last entity transform and colour, which runs of entities share.
    const TFMatrix *affineKey = nullptr;
    Affine affine;
    bool haveAffine = false;
    ColorCache colors;

    const Affine &affineFor(const TFMatrix &m)
    {
        // The entities of one container share their transform object; each container drawn
        // starts afresh (see DrawContainer), so an address seen before means the same transform.
        if (!haveAffine || affineKey != &m) {
            affine = Affine::of(view, m);
            affineKey = &m;
            haveAffine = true;
        }
        return affine;
    }

    const QColor &colorFor(const CadEntity &e, const QColor &byBlock);

    // The pixel of a dot at a (device coordinates); false when it is not writable.
    bool dotPixel(const QPointF &at, PixelPiece &piece) const
    {
        const double x = at.x() - origin.x(), y = at.y() - origin.y();
        if (!(x >= clip.left() && y >= clip.top() && x < clip.right() + 1 && y < clip.bottom() + 1))
            return false;
        piece.X0 = piece.X1 = int(x);
        piece.Y0 = piece.Y1 = int(y);
        return true;
    }

    // The end pixels of a one-pixel line from a to b (device coordinates), cut to the writable
    // pixels; false when nothing of it is writable.
    bool linePixels(QPointF a, QPointF b, PixelPiece &piece) const
    {
        a -= origin;
        b -= origin;
        if (!ClipSegment(QRectF(clip.left(), clip.top(), clip.width() - 1e-9, clip.height() - 1e-9), a, b))
            return false;
        // Clipping may leave an end a rounding error outside.
        auto px = [](double v, int lo, int hi) { return std::clamp(int(std::floor(v)), lo, hi); };
        piece.X0 = px(a.x(), clip.left(), clip.right());
        piece.Y0 = px(a.y(), clip.top(), clip.bottom());
        piece.X1 = px(b.x(), clip.left(), clip.right());
        piece.Y1 = px(b.y(), clip.top(), clip.bottom());
        return true;
    }

    // Sets the pixels of a piece: a dot is a line of one pixel. Pieces of one colour may be set
    // from several threads at once: a pixel two of them share ends in that colour either way.
    void put(const PixelPiece &piece) const
    {
        if (!piece.Inside)
            return;
        const QRgb rgb = piece.Rgb;
        int x0 = piece.X0, y0 = piece.Y0;
        const int x1 = piece.X1, y1 = piece.Y1;
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            std::atomic_ref(reinterpret_cast<QRgb *>(bits + qsizetype(y0) * bytesPerLine)[x0])
                .store(rgb, std::memory_order_relaxed);
            if (x0 == x1 && y0 == y1)
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    void flush()
    {
        if (!lines.isEmpty()) {
            p.setPen(linePen);
            p.drawLines(lines);
            lines.clear();
        }
    }

    // Sets a piece the pixel shortcuts made of an entity, in the entity's turn: lines the painter
    // still holds back came first and are drawn before a line. False for an entity the painter
    // draws.
    bool take(const PixelPiece &piece)
    {
        switch (piece.Kind) {
        case PieceKind::Hidden:
            return true;
        case PieceKind::Dot:
            ++stats.Drawn;
            put(piece);
            return true;
        case PieceKind::Line:
            ++stats.Drawn;
            flush();
            put(piece);
            return true;
        case PieceKind::Painter:
            break;
        }
        return false;
    }
};

constexpr int kMaxInstances = 2'000'000; // nested insert instances drawn in one pass

bool IsTrueTypeStyle(const CadDrawing &d, int style)
{
    return style >= 0 && size_t(style) < d.Styles.size() && !d.Styles[size_t(style)].Font.isEmpty() &&
        !d.Styles[size_t(style)].isShx();
}

// The Qt font family of a text style. Shape (SHX) fonts fall back to the built-in sans font,
// as the font resolver never resolves them. TrueType styles
// name their file; its base name is the family fontconfig matches ("arial.ttf" -> Arial).
QString TextFamily(const CadDrawing &d, int style)
{
    static const QString builtIn = QStringLiteral("DejaVu Sans");
    if (style < 0 || size_t(style) >= d.Styles.size())
        return builtIn;
    const CadStyle &s = d.Styles[size_t(style)];
    if (s.Font.isEmpty())
        return builtIn;
    if (s.isShx()) // shape fonts are not drawn here, resolved or not
        return builtIn;
    QString base = QFileInfo(s.Font).completeBaseName();
    return base.isEmpty() ? builtIn : base;
}

QColor ResolveColor(const CadDrawing &d, const CadEntity &e, const QColor &byBlock, const CadRenderOptions &o)
{
    if (o.Monochrome)
        return o.DefaultColor;
    QColor c;
    const CadLayer *layer = e.Layer >= 0 && size_t(e.Layer) < d.Layers.size() ? &d.Layers[size_t(e.Layer)] : nullptr;
    if (e.TrueColor >= 0) {
        c = QColor::fromRgb(QRgb(e.TrueColor));
    } else if (e.Color == ColorByBlock) {
        c = byBlock;
    } else if (e.Color == ColorByLayer || e.Color > 255 || e.Color < 0) {
        if (layer && layer->TrueColor >= 0)
            c = QColor::fromRgb(QRgb(layer->TrueColor));
        else
            c = layer && layer->Color != 7 ? QColor::fromRgb(QRgb(AciToRgb(layer->Color))) : o.DefaultColor;
    } else {
        c = e.Color == 7 ? o.DefaultColor : QColor::fromRgb(QRgb(AciToRgb(e.Color)));
    }
    if (!c.isValid())
        c = o.DefaultColor;
    // A colour that would vanish on the background shows in the default colour.
    if (std::abs(c.red() - o.Background.red()) + std::abs(c.green() - o.Background.green()) +
            std::abs(c.blue() - o.Background.blue()) <
        24)
        c = o.DefaultColor;
    return c;
}

const QColor &ColorCache::of(const CadDrawing &d, const CadEntity &e, const QColor &byBlock, QRgb byBlockRgb,
                             const CadRenderOptions &o)
{
    if (!have || key[0] != e.Color || key[1] != e.TrueColor || key[2] != e.Layer || keyBlock != byBlockRgb) {
        value = ResolveColor(d, e, byBlock, o);
        rgb = value.rgba();
        key[0] = e.Color;
        key[1] = e.TrueColor;
        key[2] = e.Layer;
        keyBlock = byBlockRgb;
        have = true;
    }
    return value;
}

const QColor &Context::colorFor(const CadEntity &e, const QColor &byBlock)
{
    return colors.of(d, e, byBlock, opt);
}

// A drawing's line weights keep their width on the screen at every zoom; a plot's pens are as
// wide on the paper as the plot sets them, so their widths are drawing millimetres that grow
// with the zoom.
double PenWidth(const Context &ctx, const CadEntity &e, int byBlockWeight, double deviceScale)
{
    if (!ctx.opt.ShowLineWeights)
        return 0;
    int lw = e.LineWeight;
    if (lw == LineWeightByLayer && e.Layer >= 0 && size_t(e.Layer) < ctx.d.Layers.size())
        lw = ctx.d.Layers[size_t(e.Layer)].LineWeight;
    else if (lw == LineWeightByBlock)
        lw = byBlockWeight;
    if (lw < 0)
        lw = 25;
    const double px = ctx.plotPens ? lw / 100.0 * deviceScale : lw / 100.0 / 25.4 * ctx.opt.Dpi;
    return px < 1.5 ? 0 : px; // thin lines stay cosmetic (one device pixel)
}

bool LayerShown(const CadDrawing &d, const CadEntity &e)
{
    if (e.Layer < 0 || size_t(e.Layer) >= d.Layers.size())
        return true;
    const CadLayer &l = d.Layers[size_t(e.Layer)];
    return l.Visible && !l.Frozen;
}

// The line type whose dashes an entity shows at this scale, or null when it is drawn solid.
const CadLineType *DashesShown(const Context &ctx, const CadEntity &e, double deviceScale)
{
    int lt = e.LineType;
    if (lt == -1 && e.Layer >= 0 && size_t(e.Layer) < ctx.d.Layers.size())
        lt = ctx.d.Layers[size_t(e.Layer)].LineType;
    if (lt < 0 || size_t(lt) >= ctx.d.LineTypes.size())
        return nullptr;
    const CadLineType &t = ctx.d.LineTypes[size_t(lt)];
    if (t.Dashes.size() >= 2 && t.totalLength() * deviceScale > 4 && t.totalLength() * deviceScale < 1e5)
        return &t;
    return nullptr;
}

QPen MakePen(const Context &ctx, const CadEntity &e, const QColor &color, double width, double deviceScale)
{
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    if (const CadLineType *dashed = DashesShown(ctx, e, deviceScale)) {
        const CadLineType &t = *dashed;
        const double w = std::max(width, 1.0);
        {
            QVector<qreal> pattern;
            for (double dash : t.Dashes)
                pattern << std::max(1.0, std::fabs(dash) * deviceScale / w);
            if (pattern.size() % 2)
                pattern << 1;
            pen.setDashPattern(pattern);
        }
    }
    return pen;
}

void DrawContainer(Context &ctx, const CadContainer &c, const TFMatrix &m, const QColor &byBlock, int byBlockWeight,
                   int depth, const std::vector<uint32_t> *only);

// Raster images of image entities, found by their recorded name: as given, beside the drawing,
// or by file name in the drawing's folder. Loaded once per path; a missing one is remembered
// as missing so every repaint does not look again.
const QImage *RasterOf(const CadDrawing &d, const CadImageDef &def)
{
    static QCache<QString, QImage> cache(256 * 1024); // cost in kilobytes
    if (def.FileName.isEmpty())
        return nullptr;
    QString path = def.FileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = QFileInfo(d.FileName).absolutePath();
    const QString key = folder + QLatin1Char('|') + path;
    if (QImage *hit = cache.object(key))
        return hit->isNull() ? nullptr : hit;
    QStringList candidates;
    if (QFileInfo(path).isAbsolute())
        candidates << path;
    if (!d.FileName.isEmpty()) {
        candidates << QDir(folder).filePath(path);
        candidates << QDir(folder).filePath(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    }
    auto *img = new QImage;
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile()) {
            QImageReader reader(c);
            if (reader.read(img))
                break;
        }
    const int cost = std::max<qsizetype>(1, img->sizeInBytes() / 1024);
    const bool found = !img->isNull();
    if (!cache.insert(key, img, int(std::min<qsizetype>(cost, 256 * 1024))))
        return nullptr;
    return found ? cache.object(key) : nullptr;
}

// Hatch lines inside their boundary at their true spacing, only across the part in view. Lines
// closer than two device pixels would merge anyway: at that zoom the hatch shows solid.
void DrawPatternLines(Context &ctx, const Affine &A, const QPainterPath &boundary,
                      const std::vector<CadHatchLines> &families, const QColor &color, double width)
{
    const QRectF area = boundary.boundingRect().intersected(ctx.view.deviceRect(ctx.visible));
    if (area.isEmpty())
        return;
    ctx.p.save();
    ctx.p.setClipPath(boundary, Qt::IntersectClip);
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    ctx.p.setPen(pen);
    const QPointF corners[4] = {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()};
    for (const CadHatchLines &f : families) {
        const double ang = f.Angle * std::numbers::pi / 180;
        const QPointF o = A.map(f.Origin);
        const QPointF along = A.map(f.Origin + TFPoint{std::cos(ang), std::sin(ang), 0}) - o;
        const QPointF step = A.map(f.Origin + TFPoint{-std::sin(ang) * f.Spacing, std::cos(ang) * f.Spacing, 0}) - o;
        const double len = std::hypot(along.x(), along.y());
        if (!(len > 0) || !std::isfinite(len) || !std::isfinite(o.x()) || !std::isfinite(o.y()))
            continue;
        const QPointF d = along / len;
        QPointF n(-d.y(), d.x());
        double gap = step.x() * n.x() + step.y() * n.y();
        if (gap < 0) {
            n = -n;
            gap = -gap;
        }
        if (!std::isfinite(gap) || gap <= 0)
            continue;
        if (gap < 2) {
            ctx.p.fillPath(boundary, color);
            continue;
        }
        double t0 = INFINITY, t1 = -INFINITY, s0 = INFINITY, s1 = -INFINITY;
        for (const QPointF &corner : corners) {
            const QPointF r = corner - o;
            const double t = r.x() * n.x() + r.y() * n.y(), s = r.x() * d.x() + r.y() * d.y();
            t0 = std::min(t0, t);
            t1 = std::max(t1, t);
            s0 = std::min(s0, s);
            s1 = std::max(s1, s);
        }
        QVector<QLineF> lines;
        for (double k = std::ceil(t0 / gap); k <= std::floor(t1 / gap); ++k) {
            const QPointF base = o + n * (k * gap);
            lines << QLineF(base + d * s0, base + d * s1);
        }
        ctx.p.drawLines(lines);
    }
    ctx.p.restore();
}

// What the pixel shortcuts make of an entity drawn through A. It only reads the context, so
// several threads may ask about the entities of one frame at once, each with its own colours.
PieceKind PieceOf(const Context &ctx, ColorCache &colors, const CadContainer &c, const CadEntity &e, const Affine &A,
                  const QColor &byBlock, QRgb byBlockRgb, int byBlockWeight, PixelPiece &piece)
{
    if ((e.Flags & efInvisible) || !LayerShown(ctx.d, e))
        return piece.Kind = PieceKind::Hidden;
    piece.Kind = PieceKind::Painter;
    if (!ctx.bits)
        return piece.Kind;
    const double devScale = A.scale();
    colors.of(ctx.d, e, byBlock, byBlockRgb, ctx.opt);
    const QRgb rgb = colors.rgb;
    if (qAlpha(rgb) != 255)
        return piece.Kind;
    piece.Rgb = rgb;
    if (e.Kind != CadEntityKind::Point && !e.Box.isEmpty()) {
        QPointF lo, hi;
        double w, h;
        if (e.Kind == CadEntityKind::Line) {
            lo = A.map(c.point(e, 0));
            hi = A.map(c.point(e, 1));
            w = std::fabs(hi.x() - lo.x());
            h = std::fabs(hi.y() - lo.y());
        } else {
            lo = A.map({e.Box.MinX, e.Box.MinY, 0});
            hi = A.map({e.Box.MaxX, e.Box.MaxY, 0});
            const QPointF lh = A.map({e.Box.MinX, e.Box.MaxY, 0}), hl = A.map({e.Box.MaxX, e.Box.MinY, 0});
            w = std::max({lo.x(), hi.x(), lh.x(), hl.x()}) - std::min({lo.x(), hi.x(), lh.x(), hl.x()});
            h = std::max({lo.y(), hi.y(), lh.y(), hl.y()}) - std::min({lo.y(), hi.y(), lh.y(), hl.y()});
        }
        if (w < 1 && h < 1) {
            piece.Inside = ctx.dotPixel((lo + hi) / 2, piece);
            return piece.Kind = PieceKind::Dot;
        }
    }
    if (e.Kind == CadEntityKind::Line && ctx.direct && PenWidth(ctx, e, byBlockWeight, devScale) == 0 &&
        !DashesShown(ctx, e, devScale)) {
        piece.Inside = ctx.linePixels(A.map(c.point(e, 0)), A.map(c.point(e, 1)), piece);
        return piece.Kind = PieceKind::Line;
    }
    return piece.Kind;
}

void DrawEntity(Context &ctx, const CadContainer &c, const CadEntity &e, const TFMatrix &m, const QColor &byBlock,
                int byBlockWeight, int depth)
{
    const Affine A = ctx.affineFor(m);
    PixelPiece piece;
    PieceOf(ctx, ctx.colors, c, e, A, byBlock, byBlock.rgba(), byBlockWeight, piece);
    if (ctx.take(piece))
        return;
    const double devScale = A.scale();
    const QColor color = ctx.colorFor(e, byBlock);
    const double width = PenWidth(ctx, e, byBlockWeight, devScale);
    ++ctx.stats.Drawn;

    if (e.Kind == CadEntityKind::Line) {
        if (!ctx.havePen || ctx.keyRgb != color.rgba() || ctx.keyWidth != width || ctx.keyLineType != e.LineType ||
            ctx.keyLayer != e.Layer || ctx.keyScale != devScale) {
            ctx.flush();
            ctx.linePen = MakePen(ctx, e, color, width, devScale);
            ctx.havePen = true;
            ctx.keyRgb = color.rgba();
            ctx.keyWidth = width;
            ctx.keyLineType = e.LineType;
            ctx.keyLayer = e.Layer;
            ctx.keyScale = devScale;
        }
        ctx.lines.append(QLineF(A.map(c.point(e, 0)), A.map(c.point(e, 1))));
        if (ctx.lines.size() >= 4096)
            ctx.flush();
        return;
    }
    ctx.flush();

    if (e.Kind == CadEntityKind::Insert || e.Kind == CadEntityKind::Dimension) {
        const CadEntityExtra *x = c.extra(e);
        if (!x || x->Block < 0 || size_t(x->Block) >= ctx.d.Blocks.size() || depth >= CadDrawing::MaxNesting)
            return;
        const CadBlock &blk = ctx.d.Blocks[size_t(x->Block)];
        const int lw =
            e.LineWeight >= 0 ? e.LineWeight : (e.LineWeight == LineWeightByBlock ? byBlockWeight : LineWeightDefault);
        if (e.Kind == CadEntityKind::Dimension) {
            DrawContainer(ctx, blk.Content, m, color, lw, depth + 1, nullptr);
            return;
        }
        const TFMatrix base = InsertMatrix(ctx.d, c, e);
        const double ang = e.A * std::numbers::pi / 180;
        const TFPoint u{std::cos(ang), std::sin(ang), 0}, v{-std::sin(ang), std::cos(ang), 0};
        for (int row = 0; row < x->Rows; ++row)
            for (int col = 0; col < x->Columns; ++col) {
                if (++ctx.instances > kMaxInstances)
                    return;
                const TFPoint off = u * (x->ColumnSpacing * col) + v * (x->RowSpacing * row);
                const TFMatrix im = Multiply(m, Multiply(TranslationMatrix(off), base));
                // Cull the instance against the visible area.
                const TFBox world = blk.Content.Box.transformed(im);
                TFBox top = ctx.visible;
                if (!world.intersects(top))
                    continue;
                DrawContainer(ctx, blk.Content, im, color, lw, depth + 1, nullptr);
            }
        return;
    }

    QPen pen = MakePen(ctx, e, color, width, devScale);
    ctx.p.setPen(pen);
    if (e.Kind == CadEntityKind::Point) {
        const QPointF q = A.map(c.point(e, 0));
        ctx.p.drawPoint(q);
        return;
    }
    if (e.Kind == CadEntityKind::Text || e.Kind == CadEntityKind::MText) {
        const CadEntityExtra *x = c.extra(e);
        if (!x || x->Text.isEmpty())
            return;
        const double hpx = e.A * devScale;
        if (hpx < 1.0 || hpx > 20000 || !std::isfinite(hpx)) {
            if (hpx >= 0.2) { // too small to read: a line where the text stands
                ctx.outline.clear();
                EntityOutline(c, e, 0, ctx.outline);
                if (!ctx.outline.empty() && ctx.outline[0].size() >= 2)
                    ctx.p.drawLine(A.map(ctx.outline[0][0]), A.map(ctx.outline[0][1]));
            }
            return;
        }
        const QPointF at = A.map(c.point(e, 0));
        // The text's direction after the block and view transforms.
        const double ang = e.B * std::numbers::pi / 180;
        const QPointF dir = A.map({c.point(e, 0).X + std::cos(ang), c.point(e, 0).Y + std::sin(ang), 0}) - at;
        const double widthFactor = e.Kind == CadEntityKind::Text && e.C > 0 && e.C < 100 ? e.C : 1.0;
        const QStringList lines = x->Text.split(QLatin1Char('\n'));
        ctx.p.save();
        ctx.p.translate(at);
        ctx.p.rotate(std::atan2(dir.y(), dir.x()) * 180 / std::numbers::pi);
        if (x->Oblique != 0) // device y grows downward: leaning right moves the tops right
            ctx.p.shear(-std::tan(std::clamp(x->Oblique, -85.0, 85.0) * std::numbers::pi / 180), 0);
        if (!IsTrueTypeStyle(ctx.d, x->Style)) {
            // Shape fonts: the built-in stroke font, in cap heights with y up.
            ctx.p.scale(hpx * widthFactor, -hpx);
            ctx.p.setBrush(Qt::NoBrush);
            QPainterPath path;
            // MTEXT: how far the block's top stands above the insertion point, by its attachment.
            const double top = (1 - MTextDropShare(x->HAlign)) * MTextBlockHeight(int(lines.size()));
            for (int i = 0; i < lines.size(); ++i) {
                double y = e.Kind == CadEntityKind::MText ? top - (1.0 + i * MTextLineSpacing) : 0;
                double xo = 0;
                if (e.Kind == CadEntityKind::MText) {
                    xo = -MTextLeftShare(x->HAlign) *
                        (CadStrokeFont::width(lines[i]) - (CadStrokeFont::Advance - 4.0 / 6.0));
                } else {
                    const double w = CadStrokeFont::width(lines[i]) - (CadStrokeFont::Advance - 4.0 / 6.0);
                    if (x->HAlign == 1 || x->HAlign == 4)
                        xo = -w / 2;
                    else if (x->HAlign == 2)
                        xo = -w;
                    if (x->VAlign == 2)
                        y = -0.5;
                    else if (x->VAlign == 3)
                        y = -1;
                }
                QPainterPath line;
                CadStrokeFont::addText(line, lines[i],
                                       x->CharAdvance > 0 ? x->CharAdvance / widthFactor : CadStrokeFont::Advance);
                path.addPath(line.translated(xo, y));
            }
            ctx.p.drawPath(path);
            ctx.p.restore();
            return;
        }
        QFont font(TextFamily(ctx.d, x->Style));
        font.setPixelSize(std::max(1, int(std::lround(hpx * 1.35)))); // cap height to em size
        ctx.p.setFont(font);
        if (std::fabs(widthFactor - 1) > 1e-6)
            ctx.p.scale(widthFactor, 1);
        const double lineStep = hpx * MTextLineSpacing;
        const QFontMetricsF fm(font);
        const double top = (1 - MTextDropShare(x->HAlign)) * MTextBlockHeight(int(lines.size())) * hpx;
        for (int i = 0; i < lines.size(); ++i) {
            double y = e.Kind == CadEntityKind::MText ? hpx + i * lineStep - top : 0;
            double xo = 0;
            if (e.Kind == CadEntityKind::MText) {
                xo = -MTextLeftShare(x->HAlign) * fm.horizontalAdvance(lines[i]);
            } else {
                const double w = fm.horizontalAdvance(lines[i]);
                if (x->HAlign == 1 || x->HAlign == 4)
                    xo = -w / 2;
                else if (x->HAlign == 2)
                    xo = -w;
                if (x->VAlign == 2)
                    y = hpx / 2;
                else if (x->VAlign == 3)
                    y = hpx;
            }
            ctx.p.drawText(QPointF(xo, y), lines[i]);
        }
        ctx.p.restore();
        return;
    }

    if (e.Kind == CadEntityKind::Image) {
        const CadEntityExtra *x = c.extra(e);
        if (x && x->ImageDef >= 0 && size_t(x->ImageDef) < ctx.d.ImageDefs.size() && x->PixelsU > 0 && x->PixelsV > 0) {
            if (const QImage *img = RasterOf(ctx.d, ctx.d.ImageDefs[size_t(x->ImageDef)])) {
                const TFPoint o = c.point(e, 0), u = c.point(e, 1) * x->PixelsU, v = c.point(e, 2) * x->PixelsV;
                const QPointF bl = A.map(o), br = A.map(o + u), tl = A.map(o + v);
                const QPointF ex = (br - bl) / img->width(), ey = (bl - tl) / img->height();
                ctx.p.save();
                ctx.p.setTransform(QTransform(ex.x(), ex.y(), ey.x(), ey.y(), tl.x(), tl.y()), true);
                ctx.p.drawImage(QPointF(0, 0), *img);
                ctx.p.restore();
                return;
            }
        }
    }

    ctx.outline.clear();
    const double tol = devScale > 0 ? 0.3 / devScale : 0;
    EntityOutline(c, e, tol, ctx.outline);
    const bool filled = (e.Kind == CadEntityKind::Solid && ctx.opt.FillSolids) || e.Kind == CadEntityKind::Hatch;
    if (filled) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const auto &pl : ctx.outline) {
            if (pl.empty())
                continue;
            QPolygonF poly;
            poly.reserve(qsizetype(pl.size()));
            for (const TFPoint &pt : pl)
                poly << A.map(pt);
            path.addPolygon(poly);
            path.closeSubpath();
        }
        const CadEntityExtra *x = e.Kind == CadEntityKind::Hatch ? c.extra(e) : nullptr;
        if (x && !(e.Flags & efSolidFill) && !x->PatternLines.empty())
            DrawPatternLines(ctx, A, path, x->PatternLines, color, width);
        else if (e.Kind == CadEntityKind::Hatch && !(e.Flags & efSolidFill))
            ctx.p.fillPath(path, QBrush(color, Qt::FDiagPattern));
        else
            ctx.p.fillPath(path, color);
        if (e.Kind == CadEntityKind::Solid)
            ctx.p.drawPath(path);
        return;
    }
    for (const auto &pl : ctx.outline) {
        if (pl.size() == 1) {
            ctx.p.drawPoint(A.map(pl[0]));
            continue;
        }
        QPolygonF poly;
        poly.reserve(qsizetype(pl.size()));
        for (const TFPoint &pt : pl)
            poly << A.map(pt);
        ctx.p.drawPolyline(poly);
    }
}

// The entities found lie scattered over the drawing's memory: asks for entity k + 16 and the
// points of entity k + 8, so work on entity k does not wait on each one in turn.
inline void PrefetchAhead(const CadContainer &c, const uint32_t *ids, size_t k, size_t end)
{
    if (k + 16 < end)
        __builtin_prefetch(&c.Entities[ids[k + 16]]);
    if (k + 8 < end) {
        const CadEntity &ahead = c.Entities[ids[k + 8]];
        if (ahead.First < c.Points.size())
            __builtin_prefetch(&c.Points[ahead.First]);
    }
}

// Found entities from this many on are worked out on several threads (see DrawFoundInParallel).
constexpr size_t kPiecesInParallel = 8192;

// What the pieces of one part of a block come to: whether they are all set straight into the
// pixels (or hidden), in one colour, and how many are drawn.
struct PartPieces
{
    bool Painter = false; // some entity is left to the painter
    bool Mixed = false; // pieces of more than one colour
    bool Any = false; // some piece is drawn
    QRgb Rgb = 0; // the colour of the drawn pieces
    size_t Drawn = 0;

    void add(const PixelPiece &piece)
    {
        switch (piece.Kind) {
        case PieceKind::Hidden:
            return;
        case PieceKind::Painter:
            Painter = true;
            return;
        case PieceKind::Dot:
        case PieceKind::Line:
            ++Drawn;
            if (Any && Rgb != piece.Rgb)
                Mixed = true;
            Rgb = piece.Rgb;
            Any = true;
            return;
        }
    }
};

// With pixel shortcuts most entities of a dense view end as a dot or a short line, and their time
// goes to reading the entity and its points and working out the pixels. That part runs on
// several threads, a block of found entities at a time. A long run of pieces that all go straight
// into the pixels in one colour, with no lines of the painter's waiting, is set on those threads
// too: pixels of one colour end the same whichever piece sets them last. Everything else is set in
// drawing order on this thread, the entities the painter draws drawn in their turn, so the picture
// is the one drawing each entity in turn makes.
void DrawFoundInParallel(Context &ctx, const CadContainer &c, const TFMatrix &m, const QColor &byBlock,
                         int byBlockWeight, int depth, const std::vector<uint32_t> &ids)
{
    // A block is one loop the threads share, in parts small enough that this thread, taking the
    // parts no thread has started, seldom waits long for a thread the machine holds back.
    constexpr size_t Block = 262144, PartSize = 2048;
    // Fewer pieces than this are set quicker here than the threads start and stop again.
    constexpr size_t PutInParallel = 65536;
    // Kept between frames; the threads reach it through this reference, not as their own.
    static thread_local std::vector<PixelPiece> kept;
    std::vector<PixelPiece> &pieces = kept;
    static thread_local std::vector<PartPieces> keptParts;
    std::vector<PartPieces> &made = keptParts;
    const Affine A = Affine::of(ctx.view, m);
    const QRgb byBlockRgb = byBlock.rgba();
    const size_t n = ids.size();
    for (size_t from = 0; from < n; from += Block) {
        const size_t count = std::min(Block, n - from);
        pieces.resize(count);
        const uint32_t *found = ids.data() + from;
        const size_t parts = rtl::ParallelParts(count, PartSize, 2) == 1 ? 1 : (count + PartSize - 1) / PartSize;
        made.assign(parts, PartPieces{});
        rtl::ParallelForKept(count, parts, [&](size_t part, size_t begin, size_t end) {
            ColorCache colors;
            // Summed here and stored once: the sums of neighbouring parts, which other threads are
            // working on at the same time, share a cache line.
            PartPieces sum;
            for (size_t k = begin; k < end; ++k) {
                PrefetchAhead(c, found, k, end);
                PieceOf(ctx, colors, c, c.Entities[found[k]], A, byBlock, byBlockRgb, byBlockWeight, pieces[k]);
                sum.add(pieces[k]);
            }
            made[part] = sum;
        });
        // The parts as the loop split the block.
        auto partBegin = [&](size_t part) { return count * part / parts; };
        for (size_t part = 0; part < parts;) {
            // The longest run of parts from here whose pieces all go straight into the pixels in
            // one colour; lines the painter holds back would have to come first.
            size_t last = part, drawn = 0;
            bool any = false;
            QRgb rgb = 0;
            while (ctx.lines.isEmpty() && last < parts) {
                const PartPieces &sum = made[last];
                if (sum.Painter || sum.Mixed || (any && sum.Any && sum.Rgb != rgb))
                    break;
                any = any || sum.Any;
                rgb = sum.Any ? sum.Rgb : rgb;
                drawn += sum.Drawn;
                ++last;
            }
            const size_t begin = partBegin(part);
            if (partBegin(last) - begin >= PutInParallel) {
                ctx.stats.Drawn += drawn;
                rtl::ParallelForKept(partBegin(last) - begin, last - part, [&](size_t, size_t from, size_t to) {
                    for (size_t k = begin + from; k < begin + to; ++k)
                        if (pieces[k].Kind != PieceKind::Hidden)
                            ctx.put(pieces[k]);
                });
                part = last;
                continue;
            }
            last = std::max(last, part + 1);
            for (size_t k = begin; k < partBegin(last); ++k)
                if (!ctx.take(pieces[k]))
                    DrawEntity(ctx, c, c.Entities[found[k]], m, byBlock, byBlockWeight, depth);
            part = last;
        }
    }
}

void DrawContainer(Context &ctx, const CadContainer &c, const TFMatrix &m, const QColor &byBlock, int byBlockWeight,
                   int depth, const std::vector<uint32_t> *only)
{
    ctx.haveAffine = false;
    if (only && ctx.bits && only->size() >= kPiecesInParallel) {
        DrawFoundInParallel(ctx, c, m, byBlock, byBlockWeight, depth, *only);
        return;
    }
    if (only) {
        const std::vector<uint32_t> &ids = *only;
        const size_t n = ids.size();
        for (size_t k = 0; k < n; ++k) {
            PrefetchAhead(c, ids.data(), k, n);
            DrawEntity(ctx, c, c.Entities[ids[k]], m, byBlock, byBlockWeight, depth);
        }
        return;
    }
    // Nested content: cull each entity by its box against the visible area in block terms.
    TFMatrix inv;
    TFBox local;
    const bool canCull = Invert2D(m, inv);
    if (canCull)
        local = ctx.visible.transformed(inv);
    for (const CadEntity &e : c.Entities) {
        if (canCull && !e.Box.intersects(local))
            continue;
        DrawEntity(ctx, c, e, m, byBlock, byBlockWeight, depth);
        if (ctx.instances > kMaxInstances)
            return;
    }
}

// Writes straight into the painted image when nothing stands between the painter and its
// pixels (no transform, clip, opacity or blending of the caller's, a 32-bit image not shared with
// anyone); otherwise sub-pixel dots go to a layer of their own.
void PreparePixelShortcuts(Context &ctx, QPainter &painter, const QRectF &deviceArea)
{
    QPaintDevice *device = painter.device();
    if (device && device->devType() == QInternal::Image && !painter.hasClipping() &&
        painter.deviceTransform().isIdentity() && painter.opacity() == 1 &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver) {
        auto *image = static_cast<QImage *>(device);
        const QImage::Format f = image->format();
        if (image->isDetached() &&
            (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied)) {
            const QRect area = deviceArea.toAlignedRect().intersected(image->rect());
            if (area.isEmpty())
                return;
            // constBits: the image is not shared, and the painter keeps writing to this memory.
            ctx.bits = const_cast<uchar *>(image->constBits());
            ctx.bytesPerLine = image->bytesPerLine();
            ctx.origin = QPointF(0, 0);
            ctx.clip = area;
            ctx.direct = true;
            return;
        }
    }
    if (deviceArea.width() < 1 || deviceArea.height() < 1 || deviceArea.width() * deviceArea.height() > 64e6)
        return;
    ctx.layer = QImage(int(std::ceil(deviceArea.width())), int(std::ceil(deviceArea.height())),
                       QImage::Format_ARGB32_Premultiplied);
    ctx.layer.fill(Qt::transparent);
    ctx.bits = ctx.layer.bits();
    ctx.bytesPerLine = ctx.layer.bytesPerLine();
    ctx.origin = deviceArea.topLeft();
    ctx.clip = ctx.layer.rect();
}

} // namespace

const QImage *CadRenderer::imageOf(const CadDrawing &d, int imageDef)
{
    if (imageDef < 0 || size_t(imageDef) >= d.ImageDefs.size())
        return nullptr;
    return RasterOf(d, d.ImageDefs[size_t(imageDef)]);
}

QColor CadRenderer::entityColor(const CadDrawing &d, const CadEntity &e, const QColor &byBlock,
                                const CadRenderOptions &options)
{
    return ResolveColor(d, e, byBlock, options);
}

CadRenderStats CadRenderer::draw(QPainter &painter, const CadDrawing &drawing, const CadViewTransform &view,
                                 const QRectF &deviceArea, const CadRenderOptions &options)
{
    Context ctx(painter, drawing, view, options);
    const CadContainer &content = drawing.layoutContent(options.Layout);
    const CadSpatialIndex *index = drawing.spatialIndex(options.Layout);
    // One device pixel of margin so lines on the edge are not lost.
    ctx.visible = view.drawingBox(deviceArea.adjusted(-1, -1, 1, 1));
    // The candidate list of a large view runs to millions: its memory is kept between frames.
    static thread_local std::vector<uint32_t> spareCandidates;
    std::swap(ctx.candidates, spareCandidates);
    if (index)
        index->query(ctx.visible, ctx.candidates);
    ctx.stats.Candidates = ctx.candidates.size();
    if (options.PixelShortcuts)
        PreparePixelShortcuts(ctx, painter, deviceArea);
    painter.save();
    painter.setClipRect(deviceArea, Qt::IntersectClip);
    DrawContainer(ctx, content, TFMatrix{}, options.DefaultColor, LineWeightDefault, 0, &ctx.candidates);
    ctx.flush();
    std::swap(ctx.candidates, spareCandidates);
    if (!ctx.layer.isNull())
        painter.drawImage(ctx.origin, ctx.layer);
    painter.restore();

    const int model = drawing.modelLayout();
    if (options.DrawViewports && model >= 0 && model != options.Layout && options.Layout >= 0 &&
        size_t(options.Layout) < drawing.Layouts.size()) {
        for (const CadViewport &vp : drawing.Layouts[size_t(options.Layout)].Viewports) {
            if (!(vp.Height > 0 && vp.Width > 0 && vp.ViewHeight > 0))
                continue;
            TFBox paper;
            paper.add(vp.Center.X - vp.Width / 2, vp.Center.Y - vp.Height / 2);
            paper.add(vp.Center.X + vp.Width / 2, vp.Center.Y + vp.Height / 2);
            const QRectF clip = view.deviceRect(paper).intersected(deviceArea);
            if (clip.isEmpty())
                continue;
            // The viewport shows the model around its view centre, its view height filling
            // the viewport's height.
            CadViewTransform mv = view;
            mv.Scale = view.Scale * vp.Height / vp.ViewHeight;
            mv.OffsetX = 0;
            mv.OffsetY = 0;
            const QPointF at = mv.toDevice(vp.ViewCenter), target = view.toDevice(vp.Center);
            mv.OffsetX = target.x() - at.x();
            mv.OffsetY = target.y() - at.y();
            if (!std::isfinite(mv.Scale) || !std::isfinite(mv.OffsetX) || !std::isfinite(mv.OffsetY))
                continue;
            CadRenderOptions inner = options;
            inner.Layout = model;
            inner.DrawViewports = false;
            const CadRenderStats s = draw(painter, drawing, mv, clip, inner);
            ctx.stats.Drawn += s.Drawn;
        }
    }
    return ctx.stats;
}

} // namespace cad
