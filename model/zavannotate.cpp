/*
 * Holds comments, arrows and highlights in three lists, tracks one selected record and converts
 * the lists to and from text. TestSelection looks for a record near a point and stores it through
 * setSelection; DeleteSelected then acts on what is stored. Arrows name their comment by its
 * position in the comment list, so removing a comment touches the arrows too. Text writes a record
 * as comma-separated lines that open with a code and setText rebuilds the lists from them, so
 * field order and closing codes must change in both together.
 */
#include "model/zavannotate.h"
#include "model/FileKinds.h"
#include "model/TextHelpers.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/StringList.h"

#include <QFontMetrics>

namespace {

// Guards the get and set methods, since operator[] on a vector does not check. Both sides are
// compared as int.
template <typename List> void checkIndex(const List &list, int index)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw rtl::Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QString num(double v)
{
    return rtl::FloatToStr(v);
}

struct LineFields
{
    int code = 0;
    bool codeValid = false;
    QString rest; // everything after the code
};

LineFields splitCode(const QString &line)
{
    LineFields f;
    f.rest = line;
    const QString head = NextCommaField(f.rest);
    f.codeValid = rtl::TryStrToInt(head, f.code);
    // Zero replaces whatever a failed parse left, so a caller that looks only at code gets a fixed
    // value.
    if (!f.codeValid)
        f.code = 0;
    return f;
}

// Takes X, then Y off the front of rest, so the caller goes on with the field after them. An
// unreadable coordinate becomes 0.
TZavRealPoint readPoint(QString &rest)
{
    TZavRealPoint p;
    p.X = rtl::StrToFloatDef(NextCommaField(rest), 0);
    p.Y = rtl::StrToFloatDef(NextCommaField(rest), 0);
    return p;
}

} // namespace

TAnnotation::TAnnotation(QObject *owner) : QObject(owner) { }

void TAnnotation::raiseSelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}

// Picking the record already selected raises no event. Nor does a miss while nothing is selected,
// because ClearSelection leaves the same values that a miss passes in.
void TAnnotation::setSelection(TAnnotationSelection list, int index, int point)
{
    if (list == m_selected && index == m_selectedIndex)
        return;
    m_selected = list;
    m_selectedIndex = index;
    m_selectedPoint = point;
    raiseSelectionChange();
}

void TAnnotation::ClearSelection()
{
    m_selected = ats_None;
    m_selectedIndex = -1;
    m_selectedPoint = -1;
}

// Appending keeps the positions of earlier comments, which arrows refer to by Associated. The
// event is raised even when nothing was selected before.
void TAnnotation::AddComment(const TCommentInfo &info)
{
    m_comments.push_back(info);
    ClearSelection();
    raiseSelectionChange();
}

void TAnnotation::AddArrow(const TArrowInfo &info)
{
    m_arrows.push_back(info);
    ClearSelection();
    raiseSelectionChange();
}

void TAnnotation::AddHighlight(const THighlightInfo &info)
{
    m_highlights.push_back(info);
    ClearSelection();
    raiseSelectionChange();
}

TCommentInfo TAnnotation::getCommentInfo(int index) const
{
    checkIndex(m_comments, index);
    return m_comments[index];
}
TArrowInfo TAnnotation::getArrowInfo(int index) const
{
    checkIndex(m_arrows, index);
    return m_arrows[index];
}
THighlightInfo TAnnotation::getHighlightInfo(int index) const
{
    checkIndex(m_highlights, index);
    return m_highlights[index];
}

void TAnnotation::setCommentInfo(int index, const TCommentInfo &info)
{
    checkIndex(m_comments, index);
    m_comments[index] = info;
}
void TAnnotation::setArrowInfo(int index, const TArrowInfo &info)
{
    checkIndex(m_arrows, index);
    m_arrows[index] = info;
}
void TAnnotation::setHighlightInfo(int index, const THighlightInfo &info)
{
    checkIndex(m_highlights, index);
    m_highlights[index] = info;
}

// Empties the lists only; the selection is separate state that ClearSelection resets.
void TAnnotation::Clear()
{
    m_comments.clear();
    m_arrows.clear();
    m_highlights.clear();
}

void TAnnotation::DeleteSelected()
{
    switch (m_selected) {
    case ats_Comment: {
        if (m_selectedIndex < 0 || m_selectedIndex >= commentCount())
            break;
        const int removed = m_selectedIndex;
        // Arrows tied to the comment go before the renumbering. Otherwise, with comment 1 removed,
        // an arrow on comment 2 would become 1 and be erased too.
        std::erase_if(m_arrows, [removed](const TArrowInfo &a) { return a.Associated == removed; });
        m_comments.erase(m_comments.begin() + removed);
        // Later comments have moved down one place: an arrow on 3 must now say 2, while -1 stays
        // as it is.
        for (TArrowInfo &a : m_arrows)
            if (a.Associated > removed)
                --a.Associated;
        break;
    }
    case ats_Arrow:
        if (m_selectedIndex >= 0 && m_selectedIndex < arrowCount())
            m_arrows.erase(m_arrows.begin() + m_selectedIndex);
        break;
    case ats_Highlight:
        if (m_selectedIndex >= 0 && m_selectedIndex < highlightCount())
            m_highlights.erase(m_highlights.begin() + m_selectedIndex);
        break;
    case ats_None:
        return;
    }
    ClearSelection();
}

// Tests the points, not the lines between them, and a comment only by its X and Y. The first hit
// wins, arrows before comments before highlights.
void TAnnotation::TestSelection(const TZavRealPoint &ptTest1, const TZavRealPoint &)
{
    // In the units of the stored points. With 5, a test at (100,50) hits (105,46) but not
    // (106,50); with the default 0 only an exact match counts.
    const double r = SelectionRadius;
    auto inBox = [&](double x, double y) {
        return x >= ptTest1.X - r && x <= ptTest1.X + r && y >= ptTest1.Y - r && y <= ptTest1.Y + r;
    };
    for (int i = 0; i < arrowCount(); ++i)
        for (int p = 0; p < static_cast<int>(m_arrows[i].PointList.size()); ++p)
            if (inBox(m_arrows[i].PointList[p].X, m_arrows[i].PointList[p].Y))
                return setSelection(ats_Arrow, i, p);
    for (int i = 0; i < commentCount(); ++i)
        if (inBox(m_comments[i].X, m_comments[i].Y))
            return setSelection(ats_Comment, i, 0);
    for (int i = 0; i < highlightCount(); ++i)
        for (int p = 0; p < static_cast<int>(m_highlights[i].PointList.size()); ++p)
            if (inBox(m_highlights[i].PointList[p].X, m_highlights[i].PointList[p].Y))
                return setSelection(ats_Highlight, i, p);
    setSelection(ats_None, -1, -1);
}

// Reads the stored Box, which must be filled in beforehand: setText leaves it empty, and then each
// anchor gives (0,0).
QPoint TAnnotation::getArrowStart(int comment, int arrowStartPoint) const
{
    if (comment < 0 || comment >= commentCount())
        return {};
    const QRect &b = m_comments[comment].Box;
    // Worked out from the width because QRect::right() is one less. Anchors run from the top left
    // down and round, corners even and side middles odd: a box at (10,20) sized 40 x 20 has anchor
    // 3 at (30,40) and 5 at (50,30).
    const int left = b.left(), top = b.top(), right = b.left() + b.width(), bottom = b.top() + b.height();
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    switch (arrowStartPoint) {
    case 0:
        return {left, top};
    case 1:
        return {left, cy};
    case 2:
        return {left, bottom};
    case 3:
        return {cx, bottom};
    case 4:
        return {right, bottom};
    case 5:
        return {right, cy};
    case 6:
        return {right, top};
    case 7:
        return {cx, top};
    default:
        return {left, top}; // an unknown anchor starts at the box's corner
    }
}

QRect TAnnotation::CommentBox(const TCommentInfo &comment) const
{
    QPoint origin(rtl::RoundToInt(comment.X), rtl::RoundToInt(comment.Y));
    if (OffsetScalePointEvent)
        OffsetScalePointEvent(comment.X, comment.Y, origin, const_cast<TAnnotation *>(this));
    QFont font = comment.Font.toQFont();
    font.setPixelSize(std::max(1, comment.Font.size()));
    const QFontMetrics metrics(font);
    // As wide as the widest line and one font height per line, so three lines at 15 pixels give
    // 45. A comment without lines gets an empty box.
    int width = 0;
    for (const QString &line : comment.Comment)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int height = metrics.height() * static_cast<int>(comment.Comment.size());
    return QRect(origin.x(), origin.y(), width, height);
}

QString TAnnotation::CommentLines() const
{
    QString out;
    for (const TCommentInfo &c : m_comments)
        out += QString::number(c.Font.Color) + u',' + c.Comment.value(0) + QLatin1String("\r\n");
    return out;
}

QString TAnnotation::Text() const
{
    rtl::StringList lines;
    for (const TCommentInfo &c : m_comments) {
        lines.add(
            QStringLiteral("%1,%2,%3,%4,%5").arg(daAnnotateStart).arg(num(c.X), num(c.Y)).arg(c.Width).arg(c.Style));
        lines.add(QStringLiteral("%1,0,0,").arg(daAnnotateFont) + FontToText(c.Font));
        // The text is joined on, not passed to arg, so a "%1" typed in a comment stays as it is.
        // The zeros fill the X and Y places, which puts the text after the third comma, where
        // setText picks it up.
        for (const QString &line : c.Comment)
            lines.add(QStringLiteral("%1,0,0,").arg(daAnnotateLine) + line);
        lines.add(QString::number(daAnnotateEnd));
    }
    for (const TArrowInfo &a : m_arrows) {
        // An arrow without points still writes 0,0 so the later fields keep their places. Read
        // back, it has one point at the origin.
        const TZavRealPoint first = a.PointList.empty() ? TZavRealPoint{} : a.PointList.front();
        lines.add(QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
                      .arg(daArrowStart)
                      .arg(num(first.X), num(first.Y))
                      .arg(a.Width)
                      .arg(a.Style)
                      .arg(a.Color)
                      .arg(a.Associated)
                      .arg(a.AssociatedPosition));
        for (size_t i = 1; i < a.PointList.size(); ++i)
            lines.add(QStringLiteral("%1,%2,%3,").arg(daArrowPoint).arg(num(a.PointList[i].X), num(a.PointList[i].Y)));
        lines.add(QString::number(daArrowEnd));
    }
    for (const THighlightInfo &h : m_highlights) {
        const auto &pts = h.PointList;
        const TZavRealPoint first = pts.empty() ? TZavRealPoint{} : pts.front();
        lines.add(QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                      .arg(h.Action)
                      .arg(num(first.X), num(first.Y))
                      .arg(h.Width)
                      .arg(h.Style)
                      .arg(h.Color)
                      .arg(h.FillStyle));
        auto point = [&](int code, size_t i, bool trailingComma) {
            // Missing points are written as 0,0, because a shape's last code closes its block in
            // setText and cannot be left out.
            const TZavRealPoint p = i < pts.size() ? pts[i] : TZavRealPoint{};
            lines.add(QStringLiteral("%1,%2,%3").arg(code).arg(num(p.X), num(p.Y)) +
                      (trailingComma ? QStringLiteral(",") : QString()));
        };
        switch (h.Action) {
        case daCircle1:
            point(daCircle2, 1, false);
            point(daCircle3, 2, false);
            break;
        case daRect1:
            point(daRect2, 1, false);
            point(daRect3, 2, false);
            break;
        case daCircleCtr:
            point(daCircleRad, 1, false);
            break;
        default:
            // With four points, 0 is in the start line, 1 and 2 go here and 3 in the end line.
            // Testing i + 1 avoids size() - 1, which would wrap round on an empty list.
            for (size_t i = 1; i + 1 < pts.size(); ++i)
                point(daHighlightLine, i, true);
            point(daHighlightEnd, pts.size() > 1 ? pts.size() - 1 : pts.size(), false);
            break;
        }
    }
    return lines.text();
}

// Replaces the lists' content. Lines whose code opens no block are passed over. A block runs to
// its closing code or to the end of the text, and its record is kept in both cases.
void TAnnotation::setText(const QString &text)
{
    Clear();
    rtl::StringList lines;
    lines.setText(text);
    const int n = lines.count();
    int i = 0;
    while (i < n) {
        const LineFields start = splitCode(lines[i]);
        QString rest = start.rest;
        if (start.code == daAnnotateStart) {
            TCommentInfo c;
            const TZavRealPoint p = readPoint(rest);
            c.X = p.X;
            c.Y = p.Y;
            // Fields that are missing take the defaults of the record types, here width 2 and
            // style 0, further down colour 255 and -1 for Associated.
            c.Width = rtl::StrToIntDef(NextCommaField(rest), 2);
            c.Style = rtl::StrToIntDef(NextCommaField(rest), 0);
            // A damaged line inside a block is skipped; the rest of the block still loads.
            for (++i; i < n; ++i) {
                const LineFields f = splitCode(lines[i]);
                if (!f.codeValid)
                    continue;
                // Passes the whole line, since f.rest has already lost the code and its comma.
                if (f.code == daAnnotateLine)
                    c.Comment.append(TextAfterThirdComma(lines[i]));
                else if (f.code == daAnnotateFont)
                    TextToFont(c.Font, TextAfterThirdComma(lines[i]));
                else if (f.code == daAnnotateEnd)
                    break;
            }
            m_comments.push_back(c);
        } else if (start.code == daArrowStart) {
            TArrowInfo a;
            a.PointList.push_back(readPoint(rest));
            a.Width = rtl::StrToIntDef(NextCommaField(rest), 2);
            a.Style = rtl::StrToIntDef(NextCommaField(rest), 0);
            a.Color = rtl::StrToIntDef(NextCommaField(rest), 255);
            a.Associated = rtl::StrToIntDef(NextCommaField(rest), -1);
            a.AssociatedPosition = rtl::StrToIntDef(NextCommaField(rest), 0);
            for (++i; i < n; ++i) {
                LineFields f = splitCode(lines[i]);
                if (!f.codeValid)
                    continue;
                if (f.code == daArrowPoint)
                    a.PointList.push_back(readPoint(f.rest));
                else if (f.code == daArrowEnd)
                    break;
            }
            m_arrows.push_back(a);
        } else if (start.code == daCircle1 || start.code == daRect1 || start.code == daHighlightStart ||
                   start.code == daCircleCtr) {
            THighlightInfo h;
            h.Action = static_cast<TDrawAction>(start.code);
            h.PointList.push_back(readPoint(rest));
            h.Width = rtl::StrToIntDef(NextCommaField(rest), 2);
            h.Style = rtl::StrToIntDef(NextCommaField(rest), 0);
            h.Color = rtl::StrToIntDef(NextCommaField(rest), 255);
            h.FillStyle = rtl::StrToIntDef(NextCommaField(rest), 255);
            for (++i; i < n; ++i) {
                LineFields f = splitCode(lines[i]);
                if (!f.codeValid)
                    continue;
                const int c = f.code;
                if (c == daCircle2 || c == daCircle3 || c == daRect2 || c == daRect3 || c == daHighlightLine ||
                    c == daHighlightEnd || c == daCircleRad) {
                    h.PointList.push_back(readPoint(f.rest));
                    // These are the codes Text writes last for each shape. daCircle2 and daRect2
                    // must not end the block, or the third point would be lost.
                    if (c == daCircle3 || c == daRect3 || c == daHighlightEnd || c == daCircleRad)
                        break;
                }
            }
            m_highlights.push_back(h);
        }
        // Steps past the closing line the inner loop stopped on, or over a line that opened
        // nothing. After an unclosed block i is already n and the loop still ends.
        ++i;
    }
}
