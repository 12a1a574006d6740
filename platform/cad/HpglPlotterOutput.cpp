#include "platform/cad/CadClip.h"
#include "platform/cad/HpglPlotter.h"
#include "platform/cad/HpglReader.h"

#include <algorithm>

namespace cad {

CadEntity HpglPlotter::styled(CadEntityKind kind)
{
    const int pen = std::clamp(m_pen, 0, 255);
    if (m_penLayer[pen] < 0)
        m_penLayer[pen] = m_d.addLayer(QStringLiteral("PEN %1").arg(pen));
    CadEntity e;
    e.Kind = kind;
    e.Layer = m_penLayer[pen];
    e.Color = ColorByLayer;
    e.TrueColor = m_pens[pen].rgb;
    // The pen's width in hundredths of a millimetre, drawn as wide as it is on the paper.
    e.LineWeight = int16_t(std::clamp(int(std::lround(m_pens[pen].widthMm * 100)), 0, 10000));
    e.LineType = m_solidStrokes ? -1 : m_lineType;
    return e;
}

void HpglPlotter::add(CadEntity e, const std::vector<TFPoint> &points, CadEntityExtra *extra)
{
    if (!startPendingPage())
        return;
    spend(1);
    m_points += points.size();
    if (m_points > m_pointCap)
        throw CadLoadError(QStringLiteral("The plot file holds more points than can be shown."));
    CadContainer &c = m_d.Blocks[size_t(m_block)].Content;
    e.First = uint32_t(c.Points.size());
    e.Count = uint32_t(points.size());
    c.Points.insert(c.Points.end(), points.begin(), points.end());
    if (extra) {
        c.Extras.push_back(std::move(*extra));
        e.Extra = int32_t(c.Extras.size() - 1);
    }
    c.Entities.push_back(e);
}

void HpglPlotter::refuseBeyondBudget(size_t entities) const
{
    if (entities > m_entityBudget - m_entities)
        throw CadLoadError(QStringLiteral("The plot file holds more entities than can be shown."));
}

void HpglPlotter::spend(size_t entities)
{
    refuseBeyondBudget(entities);
    m_entities += entities;
}

// After PG the next thing drawn starts a new page: a layout of its own, as a drawing's paper
// spaces are. A page ended with nothing drawn after it makes no page.
bool HpglPlotter::startPendingPage()
{
    if (m_pagesFull)
        return false;
    if (!m_pageBreak)
        return true;
    if (m_pages >= MaxPages) {
        logOnce(
            QStringLiteral("The plot has more than %1 pages; the pages after page %1 are not shown.").arg(MaxPages));
        m_pagesFull = true;
        m_pos = m_data.size();
        return false;
    }
    m_pageBreak = false;
    ++m_pages;
    CadLayout l;
    l.Name = QStringLiteral("Page %1").arg(m_pages);
    l.TabOrder = m_pages - 1;
    l.Block = m_block = m_d.addBlock(QStringLiteral("*Page_%1").arg(m_pages));
    m_d.Layouts.push_back(l);
    return true;
}

// A line or polyline in millimetres; the input window keeps only its parts inside.
void HpglPlotter::path(const std::vector<TFPoint> &mm, bool closed)
{
    if (mm.size() < 2)
        return;
    if (m_dotsOnly && !m_solidStrokes) { // LT 0: the ends of each vector, once where vectors meet
        for (size_t i = 0; i < mm.size(); ++i)
            if (i == 0 || !(mm[i] == mm[i - 1]))
                if (!(closed && i + 1 == mm.size() && mm[i] == mm.front()))
                    dot(mm[i]);
        return;
    }
    auto put = [&](const std::vector<TFPoint> &points, bool isClosed) {
        CadEntity e = styled(points.size() == 2 && !isClosed ? CadEntityKind::Line : CadEntityKind::Polyline2D);
        if (isClosed)
            e.Flags |= efClosed;
        add(e, points);
    };
    if (!m_clipping || std::all_of(mm.begin(), mm.end(), [&](const TFPoint &p) { return BoxHolds(m_window, p); })) {
        put(mm, closed);
        return;
    }
    std::vector<TFPoint> open = mm;
    if (closed)
        open.push_back(mm.front());
    std::vector<std::vector<TFPoint>> pieces;
    ClipPolyline(open, m_window, pieces);
    for (const auto &piece : pieces)
        put(piece, false);
}

void HpglPlotter::dot(const TFPoint &mm)
{
    if (!m_clipping || BoxHolds(m_window, mm))
        add(styled(CadEntityKind::Point), {mm});
}

// A filled area in the current fill type: solid, shaded, or parallel or crossed hatch lines
// through the anchor corner.
void HpglPlotter::fill(std::vector<std::vector<TFPoint>> loops)
{
    if (m_clipping)
        for (auto &l : loops)
            l = ClipLoop(l, m_window);
    std::erase_if(loops, [](const std::vector<TFPoint> &l) { return l.size() < 3; });
    if (loops.empty() || (m_fillType == 10 && m_shading <= 0)) // a shade of nothing leaves the paper
        return;
    CadEntity e = styled(CadEntityKind::Hatch);
    CadEntityExtra x;
    std::vector<TFPoint> points;
    for (const auto &l : loops) {
        x.LoopSizes.push_back(uint32_t(l.size()));
        points.insert(points.end(), l.begin(), l.end());
    }
    const double spacing = (m_hatchSpacing > 0 ? m_hatchSpacing : diagonal() / 100) * HpglReader::PlotterUnit;
    if ((m_fillType == 3 || m_fillType == 4) && spacing > 0) {
        const TFPoint origin = toMm(m_anchor);
        const double angle = m_hatchAngle + m_rotation;
        x.PatternLines.push_back({origin, angle, spacing});
        if (m_fillType == 4)
            x.PatternLines.push_back({origin, angle + 90, spacing});
    } else {
        e.Flags |= efSolidFill;
        if (m_fillType == 10 && m_shading < 100) { // the pen's colour thinned toward white, kept visible
            const double k = std::max(m_shading, 10.0) / 100;
            auto mix = [&](int shift) { return int(std::lround(255 - (255 - ((e.TrueColor >> shift) & 255)) * k)); };
            e.TrueColor = (mix(16) << 16) | (mix(8) << 8) | mix(0);
        }
    }
    add(e, points, &x);
}

} // namespace cad
