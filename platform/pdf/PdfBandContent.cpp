#include "platform/pdf/PdfBandContent.h"
#include "platform/pdf/PdfContentTokenizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace pdfkit {

namespace {

using Matrix = std::array<double, 6>;

// Pixels a painted path may reach beyond its points: antialiasing, stroke adjustment snapping an
// edge to the next pixel, and the renderer's widening of hairlines to one pixel.
constexpr double EdgePixels = 3;
// How far a cap or a square corner may stand out from a stroke's points, in half pen widths (the
// square root of two, rounded up); a miter join reaches as far as the miter limit allows.
constexpr double SquareCapReach = 1.5;

Matrix concat(const Matrix &m, const Matrix &ctm)
{
    return {m[0] * ctm[0] + m[1] * ctm[2],          m[0] * ctm[1] + m[1] * ctm[3],
            m[2] * ctm[0] + m[3] * ctm[2],          m[2] * ctm[1] + m[3] * ctm[3],
            m[4] * ctm[0] + m[5] * ctm[2] + ctm[4], m[4] * ctm[1] + m[5] * ctm[3] + ctm[5]};
}

bool isWhiteSpace(char c)
{
    return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}

bool isOperand(std::string_view t)
{
    const char c = t.front();
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '/' || c == '(' || c == '<' || c == '[' ||
        c == ']' || t == "true" || t == "false" || t == "null";
}

// Tokens the reader cannot follow as the renderer does: comments, procedure braces, stray closing
// delimiters and dictionaries nested in an operand.
bool unreadable(std::string_view t)
{
    if (t.front() == '(')
        return false;
    if (t.substr(0, 2) == "<<")
        return t.find("<<", 2) != std::string_view::npos;
    if (t.front() == '<')
        return false;
    return t.find_first_of("%{})>") != std::string_view::npos;
}

bool isPathPainting(std::string_view op)
{
    return op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" ||
        op == "b*" || op == "n";
}

bool strokes(std::string_view op)
{
    return op == "S" || op == "s" || op == "B" || op == "B*" || op == "b" || op == "b*";
}

// Operand count of a path construction operator; -1 for any other operator.
int pathOperands(std::string_view op)
{
    if (op == "m" || op == "l")
        return 2;
    if (op == "c")
        return 6;
    if (op == "v" || op == "y" || op == "re")
        return 4;
    if (op == "h")
        return 0;
    return -1;
}

// The rows of every band, given to runs that stay in all of them.
constexpr std::pair<qint32, qint32> AllRows = {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};

qint32 toRow(double row)
{
    return qint32(std::clamp(row, double(AllRows.first), double(AllRows.second)));
}

struct GraphicsState
{
    Matrix Ctm{};
    double LineWidth = 1;
    double MiterLimit = 10;
    // Cleared by an extended graphics state, which may set the pen without saying so here.
    bool PenKnown = true;
};

} // namespace

PdfBandContent::PdfBandContent(const QByteArray &content, const std::array<double, 6> &pageToImage) : m_content(content)
{
    split(pageToImage);
    if (!m_split) {
        m_pieces.clear();
        m_pathCount = 0;
    }
}

PdfBandContent::Piece PdfBandContent::keptPiece(qsizetype begin, qsizetype end)
{
    return {quint32(begin), quint32(end), AllRows.first, AllRows.second};
}

bool PdfBandContent::blank(qsizetype begin, qsizetype end) const
{
    for (qsizetype i = begin; i < end; ++i)
        if (!isWhiteSpace(m_content.at(i)))
            return false;
    return true;
}

void PdfBandContent::split(const std::array<double, 6> &pageToImage)
{
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    if (m_content.size() >= qsizetype(std::numeric_limits<quint32>::max()))
        return;
    PdfContentTokenizer tokens(m_content.constData(), m_content.size());
    GraphicsState gs;
    gs.Ctm = pageToImage;
    std::vector<GraphicsState> saved;
    std::vector<std::string_view> operands;
    qsizetype operandsBegin = -1;
    qsizetype runBegin = 0;
    // The path being built: where its first operand starts, the rows its points reach, and
    // whether it must stay in every band (a clipping path, or anything unexpected inside it).
    bool inPath = false;
    qsizetype pathBegin = 0;
    double top = Infinity, bottom = -Infinity;
    bool pathKept = false;
    // Whether the path may join two segments at an angle: more than one segment drawn by lines or
    // curves, or a closed one. A rectangle's joins are square.
    int pathPoints = 0;
    bool pathJoins = false;

    // Numbers as written by any producer: one sign at most (readers differ over "--5").
    auto number = [&](size_t i, bool &ok) {
        const std::string_view t = operands[i];
        bool good = false;
        const double v = pdfNumber(t, &good);
        ok = ok && good && t.find_first_of("+-", 1) == std::string_view::npos;
        return v;
    };
    auto addPoint = [&](double x, double y) {
        const double row = gs.Ctm[1] * x + gs.Ctm[3] * y + gs.Ctm[5];
        if (!std::isfinite(row)) {
            pathKept = true;
            return;
        }
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    };

    std::string_view token;
    while (tokens.next(token)) {
        if (unreadable(token))
            return;
        const qsizetype tokenBegin = tokens.position() - qsizetype(token.size());
        if (isOperand(token)) {
            if (operandsBegin < 0)
                operandsBegin = tokenBegin;
            operands.push_back(token);
            continue;
        }
        const std::string_view op = token;
        const qsizetype opBegin = operandsBegin >= 0 ? operandsBegin : tokenBegin;
        const int pathArgs = pathOperands(op);
        if (pathArgs >= 0) {
            if (!inPath) {
                inPath = true;
                pathBegin = opBegin;
                top = Infinity;
                bottom = -Infinity;
                pathKept = false;
                pathPoints = 0;
                pathJoins = false;
            }
            if (op == "h")
                pathJoins = true;
            else if (op != "re")
                pathPoints += pathArgs / 2;
            if (pathPoints > 2)
                pathJoins = true;
            bool ok = int(operands.size()) == pathArgs;
            if (ok) {
                double v[6] = {};
                for (int i = 0; i < pathArgs; ++i)
                    v[i] = number(size_t(i), ok);
                if (op == "re") {
                    addPoint(v[0], v[1]);
                    addPoint(v[0] + v[2], v[1]);
                    addPoint(v[0], v[1] + v[3]);
                    addPoint(v[0] + v[2], v[1] + v[3]);
                } else {
                    // A curve lies within its control points.
                    for (int i = 0; i + 1 < pathArgs; i += 2)
                        addPoint(v[i], v[i + 1]);
                }
            }
            if (!ok)
                pathKept = true;
        } else if (inPath && (op == "W" || op == "W*")) {
            pathKept = true;
        } else if (inPath && isPathPainting(op)) {
            inPath = false;
            double reach = EdgePixels;
            if (strokes(op)) {
                const double scale = std::sqrt(gs.Ctm[0] * gs.Ctm[0] + gs.Ctm[1] * gs.Ctm[1] + gs.Ctm[2] * gs.Ctm[2] +
                                               gs.Ctm[3] * gs.Ctm[3]);
                const bool closes = op == "s" || op == "b" || op == "b*";
                reach += std::max(gs.LineWidth, 0.0) / 2 * scale *
                    (pathJoins || closes ? std::max(gs.MiterLimit, SquareCapReach) : SquareCapReach);
                if (!gs.PenKnown)
                    pathKept = true;
            }
            if (!pathKept && std::isfinite(reach)) {
                // The line breaks between paths are not kept: every piece a band gets ends in one.
                if (!blank(runBegin, pathBegin))
                    m_pieces.push_back(keptPiece(runBegin, pathBegin));
                // A path ended without painting and without clipping paints nothing anywhere.
                m_pieces.push_back(
                    op == "n" ? Piece{quint32(pathBegin), quint32(tokens.position()), AllRows.second, AllRows.first}
                              : Piece{quint32(pathBegin), quint32(tokens.position()), toRow(std::floor(top - reach)),
                                      toRow(std::ceil(bottom + reach))});
                runBegin = tokens.position();
                ++m_pathCount;
            }
        } else {
            // Any other operator inside a path keeps the path whole in every band.
            if (inPath)
                pathKept = true;
            if (op == "q") {
                saved.push_back(gs);
            } else if (op == "Q") {
                if (!saved.empty()) {
                    gs = saved.back();
                    saved.pop_back();
                }
            } else if (op == "cm") {
                bool ok = operands.size() == 6;
                Matrix m{};
                for (size_t i = 0; ok && i < 6; ++i)
                    m[i] = number(i, ok);
                if (!ok)
                    return;
                gs.Ctm = concat(m, gs.Ctm);
            } else if (op == "w" || op == "M") {
                bool ok = operands.size() == 1;
                const double v = ok ? number(0, ok) : 0;
                if (!ok)
                    return;
                (op == "w" ? gs.LineWidth : gs.MiterLimit) = v;
            } else if (op == "gs") {
                gs.PenKnown = false;
            } else if (op == "BI") {
                tokens.skipInlineImage();
            }
        }
        operands.clear();
        operandsBegin = -1;
    }
    if (!blank(runBegin, m_content.size()))
        m_pieces.push_back(keptPiece(runBegin, m_content.size()));
    // A sheet's pieces are counted in hundreds of thousands: the list keeps no room to grow.
    m_pieces.shrink_to_fit();
    m_split = true;
}

QByteArray PdfBandContent::band(int top, int bottom) const
{
    if (!m_split)
        return m_content;
    QByteArray out;
    qsizetype size = 0;
    for (const Piece &p : m_pieces)
        if (p.Bottom >= top && p.Top <= bottom)
            size += p.End - p.Begin + 1;
    out.reserve(size);
    for (const Piece &p : m_pieces)
        if (p.Bottom >= top && p.Top <= bottom) {
            out.append(m_content.constData() + p.Begin, p.End - p.Begin);
            // Pieces end at a token's end; a line break keeps the next from joining it.
            out.append('\n');
        }
    return out;
}

} // namespace pdfkit
