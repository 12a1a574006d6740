/*
 * Reads the path, colour and state operators of a page's content stream and turns what they paint
 * into entities of one drawing block. PdfPageVectors::read opens the page and runs a
 * PageInterpreter over its content, then adds the page's words as text. Numbers collect in
 * m_operands until an operator arrives; path operators build m_path in points, already
 * transformed, and a painting operator turns it into entities and empties it. Entities are stored
 * by add, which lowers the caller's budget and converts points to inches.
 */
#include "platform/cad/PdfPageVectors.h"
#include "platform/pdf/PdfContentTokenizer.h"
#include "platform/pdf/PdfKitDocument.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cad {

namespace {

constexpr double PointsPerInch = 72.0;
constexpr size_t MaxPoints = 50'000'000;
constexpr size_t MaxOperands = 64;

// Row vector times matrix, as PDF writes its transforms: (a b c d e f).
struct Affine
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    TFPoint map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f, 0}; }
    // This transform applied first, then `then`.
    Affine followedBy(const Affine &t) const
    {
        // The order matters: scaling by 2 followed by a shift of 10 takes x = 1 to 12, while the
        // reverse order gives 22.
        return {a * t.a + b * t.c, a * t.b + b * t.d,       c * t.a + d * t.c,
                c * t.b + d * t.d, e * t.a + f * t.c + t.e, e * t.b + f * t.d + t.f};
    }
    // The root of the area factor: a transform that stretches by 2 one way and by 8 the other
    // gives 4. Pen widths use this one mean value, since an entity has a single line weight.
    double scale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

// The part of the state that q saves and Q restores. The path under construction is not in it.
struct GraphicsState
{
    Affine ctm;
    double lineWidth = 1;
    int32_t stroke = 0; // 0xRRGGBB
    int32_t fill = 0;
};

int32_t rgbOf(double r, double g, double b)
{
    // Values outside 0 to 1 are clamped before scaling; 0.5 gives 127.5 and rounds to 128, so a
    // mid grey is 0x808080.
    auto channel = [](double v) { return int32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// A colour from the operands of a colour operator: one grey, three RGB or four CMYK values.
bool colourOf(const std::vector<double> &n, int32_t &out)
{
    // The number of operands alone picks the colour model. With any other count out keeps its old
    // value, so a pattern given only by name leaves the colour as it was.
    switch (n.size()) {
    case 1:
        out = rgbOf(n[0], n[0], n[0]);
        return true;
    case 3:
        out = rgbOf(n[0], n[1], n[2]);
        return true;
    case 4:
        // Each ink is subtracted from white and black darkens all three: 0 1 1 0 gives 1, 0, 0,
        // which is 0xFF0000.
        out = rgbOf((1 - n[0]) * (1 - n[3]), (1 - n[1]) * (1 - n[3]), (1 - n[2]) * (1 - n[3]));
        return true;
    default:
        return false;
    }
}

class PageInterpreter
{
public:
    // Everything drawn goes on layer "0". The budget and the log belong to the caller and are
    // changed in place; block must be a valid index into d.Blocks.
    PageInterpreter(CadDrawing &d, int block, size_t &budget, QStringList &log)
        : m_c(d.Blocks[size_t(block)].Content), m_budget(budget), m_log(log), m_layer(d.addLayer("0"))
    { }

    void run(const QByteArray &content)
    {
        pdfkit::PdfContentTokenizer tokens(content.constData(), content.size());
        std::string_view t;
        while (tokens.next(t)) {
            bool isNumber = false;
            const double v = pdfkit::pdfNumber(t, &isNumber);
            if (isNumber) {
                // Numbers beyond the first 64 are dropped, which bounds the list when a stream
                // holds a long run of numbers without an operator.
                if (m_operands.size() < MaxOperands)
                    m_operands.push_back(v);
                continue;
            }
            const char first = t.front();
            if (first == '/' || first == '(' || first == '<' || first == '[' || first == ']')
                continue; // names, strings, arrays and dictionaries are operands this reader never needs
            // The image's raw data would otherwise be read as tokens; operate then notes in the
            // log that an image was left out.
            if (t == "BI")
                tokens.skipInlineImage();
            operate(t);
            // Cleared after operators that operate ignores too, so their operands cannot leak into
            // the next one.
            m_operands.clear();
        }
    }

private:
    double operand(size_t i) const { return i < m_operands.size() ? m_operands[i] : 0.0; }
    bool has(size_t count) const { return m_operands.size() >= count; }

    void operate(std::string_view op)
    {
        if (op == "q") {
            // Past 64 levels a q is only counted, and the matching Q lowers the count instead of
            // popping. The outer saves therefore stay paired with their own Q.
            if (m_stack.size() < size_t(PdfPageVectors::MaxSaveDepth))
                m_stack.push_back(m_gs);
            else
                ++m_lostSaves;
        } else if (op == "Q") {
            if (m_lostSaves > 0)
                --m_lostSaves;
            else if (!m_stack.empty()) {
                m_gs = m_stack.back();
                m_stack.pop_back();
            }
        } else if (op == "cm" && has(6)) {
            const Affine m{operand(0), operand(1), operand(2), operand(3), operand(4), operand(5)};
            // The new matrix acts first and the current one after it, so nested cm operators build
            // up from the inside out.
            m_gs.ctm = m.followedBy(m_gs.ctm);
        } else if (op == "w" && has(1)) {
            m_gs.lineWidth = std::abs(operand(0));
        } else if (op == "m" && has(2)) {
            startSubpath(point(0));
        } else if (op == "l" && has(2)) {
            lineTo(point(0));
        } else if (op == "c" && has(6)) {
            curveTo(point(0), point(2), point(4));
        } else if (op == "v" && has(4)) {
            curveTo(m_current, point(0), point(2));
        } else if (op == "y" && has(4)) {
            curveTo(point(0), point(2), point(2));
        } else if (op == "h") {
            closeSubpath();
        } else if (op == "re" && has(4)) {
            const double x = operand(0), y = operand(1), w = operand(2), h = operand(3);
            // The corners are mapped one by one, because under a turned or skewed transform the
            // sides no longer run along the axes.
            startSubpath(m_gs.ctm.map(x, y));
            lineTo(m_gs.ctm.map(x + w, y));
            lineTo(m_gs.ctm.map(x + w, y + h));
            lineTo(m_gs.ctm.map(x, y + h));
            closeSubpath();
        } else if (op == "S") {
            paint(true, false);
        } else if (op == "s") {
            closeSubpath();
            paint(true, false);
        } else if (op == "f" || op == "F" || op == "f*") {
            paint(false, true);
        } else if (op == "B" || op == "B*") {
            paint(true, true);
        } else if (op == "b" || op == "b*") {
            closeSubpath();
            paint(true, true);
        } else if (op == "n") {
            m_path.clear();
        } else if (op == "RG" || op == "G" || op == "K" || op == "SC" || op == "SCN") {
            colourOf(m_operands, m_gs.stroke);
        } else if (op == "rg" || op == "g" || op == "k" || op == "sc" || op == "scn") {
            colourOf(m_operands, m_gs.fill);
        } else if (op == "CS") {
            // Choosing a colour space puts the colour back to black until a colour operator
            // follows.
            m_gs.stroke = 0;
        } else if (op == "cs") {
            m_gs.fill = 0;
        } else if (op == "Do" || op == "BI") {
            leftOut(PdfPageVectors::imagesNotShown());
        } else if (op == "sh") {
            leftOut(QStringLiteral("The sheets' shaded areas are not shown."));
        }
    }

    TFPoint point(size_t i) const { return m_gs.ctm.map(operand(i), operand(i + 1)); }

    void startSubpath(const TFPoint &p)
    {
        // Points are stored after the transform, so a later cm does not move those already in the
        // path.
        m_path.push_back({{p}, false});
        m_current = m_start = p;
        countPoints(1);
    }
    void lineTo(const TFPoint &p)
    {
        // After a close, or with no path begun, drawing goes on in a new subpath from the current
        // point; a closed subpath must not grow.
        if (m_path.empty() || m_path.back().closed)
            startSubpath(m_current);
        m_path.back().points.push_back(p);
        m_current = p;
        countPoints(1);
    }
    // A cubic Bézier flattened into chords: more for longer control polygons, the ends exact.
    void curveTo(const TFPoint &c1, const TFPoint &c2, const TFPoint &end)
    {
        const TFPoint p0 = m_current;
        const double length = std::hypot(c1.X - p0.X, c1.Y - p0.Y) + std::hypot(c2.X - c1.X, c2.Y - c1.Y) +
            std::hypot(end.X - c2.X, end.Y - c2.Y);
        // One chord for every two units of control polygon length, within 4 to 64: a length of 30
        // gives 15 chords, a length of 3 gives 4.
        const int steps = std::isfinite(length) ? std::clamp(int(std::ceil(length / 2)), 4, 64) : 4;
        for (int i = 1; i < steps; ++i) {
            const double t = double(i) / steps, u = 1 - t;
            const double k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
            lineTo({k0 * p0.X + k1 * c1.X + k2 * c2.X + k3 * end.X, k0 * p0.Y + k1 * c1.Y + k2 * c2.Y + k3 * end.Y, 0});
        }
        // The given end is used rather than the formula's value at t = 1, so rounding leaves no
        // gap to the next segment.
        lineTo(end);
    }
    void closeSubpath()
    {
        if (m_path.empty() || m_path.back().closed)
            return;
        // The flag stands for the closing edge, so the first point is not repeated. The current
        // point goes back to the start of the subpath, where a following line begins.
        m_path.back().closed = true;
        m_current = m_start;
    }

    void countPoints(size_t n)
    {
        // Runs over the whole page and is not reset when a path is painted, so it bounds the total
        // of path points.
        m_points += n;
        if (m_points > MaxPoints)
            throw CadLoadError(QStringLiteral("The sheet holds more points than can be shown."));
    }

    CadEntity styled(CadEntityKind kind, int32_t colour) const
    {
        CadEntity e;
        e.Kind = kind;
        e.Layer = m_layer;
        e.Color = ColorByLayer;
        e.TrueColor = colour;
        // The pen's width on the paper, in hundredths of a millimetre.
        const double width = m_gs.lineWidth * m_gs.ctm.scale() * 2540.0 / PointsPerInch;
        // A width of 1 at scale 1 gives 2540 / 72 = 35.28 and so 35, that is 0.35 mm. The upper
        // limit of 10000 (100 mm) keeps the value inside int16_t.
        e.LineWeight = int16_t(std::isfinite(width) ? std::clamp(std::lround(width), 0L, 10000L) : 0);
        return e;
    }

    void add(CadEntity e, const std::vector<TFPoint> &points, CadEntityExtra *extra = nullptr)
    {
        // Checked before anything is stored, so a budget of n admits n entities, words among them,
        // and the next one throws.
        if (m_budget == 0)
            throw CadLoadError(QStringLiteral("The sheet holds more entities than can be shown."));
        --m_budget;
        // The entity refers to its points by position in the block's shared list, so First is
        // taken before they are appended.
        e.First = uint32_t(m_c.Points.size());
        e.Count = uint32_t(points.size());
        for (const TFPoint &p : points)
            m_c.Points.push_back({p.X / PointsPerInch, p.Y / PointsPerInch, 0});
        if (extra) {
            m_c.Extras.push_back(std::move(*extra));
            e.Extra = int32_t(m_c.Extras.size() - 1);
        }
        m_c.Entities.push_back(e);
    }

    static bool finite(const std::vector<TFPoint> &points)
    {
        return std::all_of(points.begin(), points.end(),
                           [](const TFPoint &p) { return std::isfinite(p.X) && std::isfinite(p.Y); });
    }

    void paint(bool stroke, bool fill)
    {
        // The fill is added before the stroke, so outlines follow it in the entity list. All
        // usable subpaths form one hatch, their points laid end to end and told apart by
        // LoopSizes: a square with a square hole gives sizes 4 and 4 over 8 points.
        if (fill) {
            CadEntity e = styled(CadEntityKind::Hatch, m_gs.fill);
            e.Flags |= efSolidFill;
            CadEntityExtra x;
            std::vector<TFPoint> points;
            for (const Subpath &s : m_path)
                if (s.points.size() >= 3 && finite(s.points)) {
                    x.LoopSizes.push_back(uint32_t(s.points.size()));
                    points.insert(points.end(), s.points.begin(), s.points.end());
                }
            if (!points.empty())
                add(e, points, &x);
        }
        if (stroke)
            for (const Subpath &s : m_path) {
                // A subpath without extent, such as a lone m, or with a coordinate that is not
                // finite gives no entity.
                if (s.points.size() < 2 || !finite(s.points) ||
                    std::all_of(s.points.begin(), s.points.end(), [&](const TFPoint &p) { return p == s.points[0]; }))
                    continue;
                // A closed pair of points stays a polyline, because only that kind is given the
                // closed flag here.
                const bool line = s.points.size() == 2 && !s.closed;
                CadEntity e = styled(line ? CadEntityKind::Line : CadEntityKind::Polyline2D, m_gs.stroke);
                if (s.closed)
                    e.Flags |= efClosed;
                add(e, s.points);
            }
        m_path.clear();
    }

public:
    // A word as a text entity: its baseline starts at the lower left of its box (turned with the
    // word), its height that of the capitals of a font filling the box.
    void word(const pdfkit::PdfKitWord &w, double pageHeight)
    {
        const QRectF &b = w.Box;
        const bool upright = w.QuarterTurns % 2 == 0;
        const double size = (upright ? b.height() : b.width()) / FontBoxShare;
        // The negated comparison turns away NaN along with zero and negative sizes.
        if (!(size > 0) || !std::isfinite(size))
            return;
        const double descent = size * DescentShare;
        TFPoint at;
        // The mask also brings negative or larger turn counts into 0 to 3. For an upright box 11.6
        // high the size is 10 and the baseline lies 2.2 above the bottom edge; the capitals are
        // then 7.2 points, or 0.1 inch, high.
        switch (w.QuarterTurns & 3) {
        case 1: // top to bottom
            at = {b.left() + descent, b.top(), 0};
            break;
        case 2:
            at = {b.right(), b.top() + descent, 0};
            break;
        case 3: // bottom to top
            at = {b.right() - descent, b.bottom(), 0};
            break;
        default:
            at = {b.left(), b.bottom() - descent, 0};
            break;
        }
        CadEntity e = styled(CadEntityKind::Text, m_gs.fill);
        e.TrueColor = 0;
        e.A = size * CapShare / PointsPerInch;
        e.B = -90.0 * (w.QuarterTurns & 3);
        e.C = 1;
        CadEntityExtra x;
        x.Text = w.Text;
        // Boxes are measured downwards from the top of the page and entities upwards from the
        // bottom, hence the subtraction.
        add(e, {{at.X, pageHeight - at.Y, 0}}, &x);
    }

private:
    // A word's box holds the font's ascent and descent; its capitals stand about 0.72 of the size.
    static constexpr double FontBoxShare = 1.16, DescentShare = 0.22, CapShare = 0.72;

    void leftOut(const QString &what)
    {
        if (!m_log.contains(what))
            m_log << what;
    }

    struct Subpath
    {
        std::vector<TFPoint> points;
        bool closed = false;
    };

    CadContainer &m_c;
    size_t &m_budget;
    QStringList &m_log;
    int m_layer;
    GraphicsState m_gs;
    std::vector<GraphicsState> m_stack;
    // Open q operators beyond MaxSaveDepth, whose state was not saved.
    int m_lostSaves = 0;
    std::vector<double> m_operands;
    std::vector<Subpath> m_path;
    TFPoint m_current, m_start;
    size_t m_points = 0;
};

} // namespace

void PdfPageVectors::read(const QByteArray &pdf, int pageNumber, CadDrawing &d, int block, size_t &budget,
                          QStringList &log)
{
    int error = 0;
    const std::unique_ptr<pdfkit::PdfKitDocument> doc = pdfkit::PdfKitDocument::fromData(pdf, QByteArray(), error);
    // The page number is checked here, before the document is asked for that page's content, words
    // and geometry.
    if (!doc || pageNumber < 1 || pageNumber > doc->pageCount())
        throw CadLoadError(QStringLiteral("The sheet's drawing could not be read (error %1).").arg(error));
    QString contentError;
    const QByteArray content = doc->pageContent(pageNumber, &contentError);
    if (!contentError.isEmpty())
        throw CadLoadError(QStringLiteral("The sheet's drawing could not be read: %1").arg(contentError));
    PageInterpreter page(d, block, budget, log);
    page.run(content);
    // The text comes from the renderer, which knows the fonts' characters; a page whose text it
    // cannot read keeps its drawing and says so.
    QString wordsError;
    const std::vector<pdfkit::PdfKitWord> words = doc->words(pageNumber, wordsError);
    if (!wordsError.isEmpty())
        log << QStringLiteral("The sheet's text could not be read: %1").arg(wordsError);
    const double pageHeight = pdfkit::PdfKitDocument::pageGeometry(doc->page(pageNumber), pdfkit::pkbCropBox).height();
    for (const pdfkit::PdfKitWord &w : words)
        page.word(w, pageHeight);
}

} // namespace cad
