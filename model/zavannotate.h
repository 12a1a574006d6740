#pragma once
#include "model/TakeoffConstants.h"

#include "platform/paint/Canvas.h"
#include "platform/rtl/Font.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <functional>
#include <vector>

// Comments, arrows and highlights of a drawing or of a takeoff cell, with their text form.
// Records are values: a record read with get*Info is a copy, and a change reaches the
// component only through set*Info.

enum TAnnotationSelection : int { ats_None, ats_Comment, ats_Arrow, ats_Highlight };
enum TAnnotationType : int {
    at_None,
    at_Comment,
    at_Arrow,
    at_HighlightPoly,
    at_HighlightCtrRad,
    at_HighlightCirc3Pt,
    at_HighlightRect
};

struct TCommentInfo
{
    TDrawAction Action = daAnnotateStart;
    double X = 0;
    double Y = 0;
    int Style = 0;
    int Width = 2;
    rtl::TFont Font;
    QRect Box;
    QStringList Comment;
};

struct TArrowInfo
{
    TDrawAction Action = daArrowStart;
    std::vector<TZavRealPoint> PointList;
    rtl::TColor Color = 255;
    int Style = 0;
    int Width = 2;
    int Associated = -1;
    int AssociatedPosition = 0;
};

struct THighlightInfo
{
    TDrawAction Action = daHighlightStart;
    std::vector<TZavRealPoint> PointList;
    rtl::TColor Color = 255;
    int Style = 0;
    int Width = 2;
    int FillStyle = 255;
};

// The owner turns a drawing point into a canvas position.
using TOffsetScalePointEvent = std::function<void(double x, double y, QPoint &point, QObject *sender)>;

class TAnnotation : public QObject
{
    Q_OBJECT
public:
    explicit TAnnotation(QObject *owner = nullptr);

    TOffsetScalePointEvent OffsetScalePointEvent;
    std::function<void(QObject *sender)> OnSelectionChange;

    // Where Draw paints; the owner's canvas, not owned.
    paint::TCanvas *Canvas = nullptr;

    rtl::TFont AnnotationFont;
    rtl::TColor LineColor = rtl::clBlack;
    int LineWidth = 1;
    int LineStyle = 0;
    bool CellAnnotation = false;
    bool CADCanvas = false;
    int DpiX = 0;
    double Scale = 0;
    double Zoom = 1.0;
    TZavRealPoint Origin;
    rtl::TColor SelectionColor = rtl::MakeColor(0xFFFF00);
    double SelectionRadius = 0;

    int commentCount() const { return static_cast<int>(m_comments.size()); }
    int arrowCount() const { return static_cast<int>(m_arrows.size()); }
    int highlightCount() const { return static_cast<int>(m_highlights.size()); }
    int Count() const { return commentCount() + arrowCount() + highlightCount(); }

    TAnnotationSelection Selected() const { return m_selected; }
    int SelectedIndex() const { return m_selectedIndex; }
    int SelectedPoint() const { return m_selectedPoint; }

    void AddComment(const TCommentInfo &info);
    void AddArrow(const TArrowInfo &info);
    void AddHighlight(const THighlightInfo &info);
    // Out-of-range indexes raise rtl::Exception("List index out of bounds (n)").
    TCommentInfo getCommentInfo(int index) const;
    TArrowInfo getArrowInfo(int index) const;
    THighlightInfo getHighlightInfo(int index) const;
    void setCommentInfo(int index, const TCommentInfo &info);
    void setArrowInfo(int index, const TArrowInfo &info);
    void setHighlightInfo(int index, const THighlightInfo &info);

    void Clear();
    void ClearSelection();
    void DeleteSelected();
    void TestSelection(const TZavRealPoint &ptTest1, const TZavRealPoint &ptTest2);
    // Comments first (arrows start on their boxes), then arrows, then highlights. Nothing without
    // the point conversion or a canvas.
    void Draw();
    QPoint getArrowStart(int comment, int arrowStartPoint) const;
    QRect CommentBox(const TCommentInfo &comment) const;

    QString CommentLines() const;
    QString Text() const;
    void setText(const QString &text);

private:
    QPoint toCanvas(double x, double y);
    void drawComment(int index);
    void drawArrow(int index);
    void drawHighlight(int index);
    void setSelection(TAnnotationSelection list, int index, int point);
    void raiseSelectionChange();

    std::vector<TCommentInfo> m_comments;
    std::vector<TArrowInfo> m_arrows;
    std::vector<THighlightInfo> m_highlights;
    TAnnotationSelection m_selected = ats_None;
    int m_selectedIndex = -1;
    int m_selectedPoint = -1;
};
