/*
 * Lets the user add, select, edit, move and delete comments, arrows and highlights on the
 * previewed drawing. An add command first asks for text or line style, then startAnnotation turns
 * on the mouse interface, whose clicks become drawing coordinates and end up as a record in
 * fAnnotation. fSelectionCursor, fTakeoffCursor, fMoving and fAnnotationType together decide what
 * a mouse event means, so they have to change in step. Finished, cancelled, edited and deleted
 * objects all leave through endAnnotation, which resets that state. createAnnotations has to run
 * before the rest, since it makes the objects the other methods use without checking.
 */
#include "dialogs/AdvLineStyle.h"
#include "dialogs/ZavAdvAnnotateDlg.h"
#include "display/ViewerCursors.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavRubberband.h"
#include "display/ZavViewerMouseIF.h"
#include "platform/shell/ScreenMetrics.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

#include <QAction>
#include <QMenu>

namespace {

// The default caption serves editObject, which passes at_None because it changes a stored
// highlight rather than drawing a new kind.
QString highlightCaption(TAnnotationType kind)
{
    switch (kind) {
    case at_HighlightPoly:
        return QStringLiteral("Polygon Highlight Style");
    case at_HighlightCtrRad:
        return QStringLiteral("Circle (Ctr && Rad) Highlight Style");
    case at_HighlightCirc3Pt:
        return QStringLiteral("Circle (3 pt) Highlight Style");
    case at_HighlightRect:
        return QStringLiteral("Rectangle Highlight Style");
    default:
        return QStringLiteral("Change Highlight Style");
    }
}

// Maps the kind being drawn to the action stored in the highlight record. The polygon has no case
// of its own and takes the default, daHighlightStart.
TDrawAction highlightAction(TAnnotationType kind)
{
    switch (kind) {
    case at_HighlightCtrRad:
        return daCircleCtr;
    case at_HighlightCirc3Pt:
        return daCircle1;
    case at_HighlightRect:
        return daRect1;
    default:
        return daHighlightStart;
    }
}

// The click that completes a figure of fixed size; 0 for figures the user closes.
size_t finishingPoint(TAnnotationType kind)
{
    switch (kind) {
    case at_HighlightCtrRad:
        return 2;
    case at_HighlightCirc3Pt:
    case at_HighlightRect:
        return 3;
    default:
        return 0;
    }
}

// Copies the text out of the dialog. A new comment needs this at the placing click, an edited one
// right after OK.
QStringList commentLines(const TZavAdvAnnotateDlg &dialog)
{
    QStringList lines;
    for (int i = 0; i < dialog.Count(); ++i)
        lines << dialog.getLine(i);
    return lines;
}

} // namespace

// Needs fRasterViewer and the named actions to exist already: the menu is filled from those
// actions, and the last step hooks into the viewer's drawing.
void TdlgAdvDwgMgr_OS::createAnnotations()
{
    fAnnotation = new TAnnotation(this);
    fAnnotation->SelectionColor = fSelectionColor;
    // fSelectedViewer is looked up at each call, so a change of viewer needs no new hook. Without
    // a viewer the point becomes (0, 0).
    fAnnotation->OffsetScalePointEvent = [this](double x, double y, QPoint &point, QObject *) {
        point = fSelectedViewer ? fSelectedViewer->PointDrawingToScreen(RealPoint(x, y)) : QPoint();
    };
    fCommentDlg = new TZavAdvAnnotateDlg(this);
    fCommentDlg->Caption = QStringLiteral("Comment Properties");
    fCommentDlg->HelpContext = 6460;
    createDrawList();
    fRubberBand = new TZavRubberband(this);
    fRubberBand->OnGetScaledPoint = [this](double x, double y, QPoint &p, QObject *) {
        p = fSelectedViewer ? fSelectedViewer->PointDrawingToScreen(RealPoint(x, y)) : QPoint();
    };
    fMouseIF = new TZavViewerMouseIF(this);
    fMouseIF->setButtonType(Scribvane);
    fMouseIF->setAllowTrace(false);
    fMouseIF->setShowCursor(false);
    fMouseIF->setCursorXY(QPoint(-1, -1));
    fMouseIF->setTakeOffCursor(crZavShadowCross);
    fMouseIF->setSelectionCursor(crZavSelect);
    // Only the button and the position are passed on; modifier keys play no part in placing
    // points.
    fMouseIF->OnMousePoint = [this](int Button, Qt::KeyboardModifiers, int X, int Y, bool, QObject *) {
        annotationMousePoint(Button, X, Y);
    };
    fMouseIF->OnMouseMove = [this](QObject *, Qt::KeyboardModifiers, int X, int Y) { annotationMouseMove(X, Y); };

    fDrawingPopup = new QMenu(this);
    fDrawingPopup->addAction(Action(QStringLiteral("actAddArrow")));
    fDrawingPopup->addAction(Action(QStringLiteral("actAddComment")));
    QMenu *highlight = fDrawingPopup->addMenu(QStringLiteral("Add Highlight"));
    highlight->menuAction()->setObjectName(QStringLiteral("actAddHighlight"));
    for (const char *name :
         {"actAddHighlightCircleCR", "actAddHighlightCircle3Pt", "actAddHighlightPolygon", "actAddHighlightRectangle"})
        highlight->addAction(Action(QLatin1String(name)));
    fDrawingPopup->addSeparator();
    fDrawingPopup->addAction(Action(QStringLiteral("actClose")));
    fDrawingPopup->addAction(Action(QStringLiteral("actCancelAnnotation")));
    fDrawingPopup->addSeparator();
    for (const char *name : {"actSelectObject", "actEditObject", "actDeleteObject", "actMoveObject"})
        fDrawingPopup->addAction(Action(QLatin1String(name)));
    fDrawingPopup->addSeparator();
    fDrawingPopup->addAction(Action(QStringLiteral("actFitInWindow")));
    fDrawingPopup->addAction(Action(QStringLiteral("actZoomSel")));
    // The layer list closes the menu; it is offered only for drawings that have layers.
    // The menu's own item stands for the tool bars' one, whose visibility the tool bars keep.
    fLayersSeparator = fDrawingPopup->addSeparator();
    fPopupShowLayers = fDrawingPopup->addAction(Action(QStringLiteral("actShowLayers"))->text());
    fPopupShowLayers->setObjectName(QStringLiteral("popShowLayers"));
    fPopupShowLayers->setCheckable(true);
    // The menu item forwards to the tool bar's action, so the layer list is switched in one place.
    // Its own check mark flips on a click but is copied afresh from that action whenever the menu
    // opens.
    connect(fPopupShowLayers, &QAction::triggered, this,
            [this] { Action(QStringLiteral("actShowLayers"))->trigger(); });
    connect(fDrawingPopup, &QMenu::aboutToShow, this, [this] { popupOpening(); });

    setActionHandler(QStringLiteral("actAddComment"), [this] { addComment(); });
    setActionHandler(QStringLiteral("actAddArrow"), [this] { addArrow(); });
    setActionHandler(QStringLiteral("actAddHighlightPolygon"), [this] { addHighlight(at_HighlightPoly); });
    setActionHandler(QStringLiteral("actAddHighlightCircleCR"), [this] { addHighlight(at_HighlightCtrRad); });
    setActionHandler(QStringLiteral("actAddHighlightCircle3Pt"), [this] { addHighlight(at_HighlightCirc3Pt); });
    setActionHandler(QStringLiteral("actAddHighlightRectangle"), [this] { addHighlight(at_HighlightRect); });
    setActionHandler(QStringLiteral("actSelectObject"), [this] { selectObject(); });
    setActionHandler(QStringLiteral("actEditObject"), [this] { editObject(); });
    setActionHandler(QStringLiteral("actDeleteObject"), [this] { deleteObject(); });
    setActionHandler(QStringLiteral("actMoveObject"), [this] { moveObject(); });
    setActionHandler(QStringLiteral("actClose"), [this] { finishFigure(); });
    setActionHandler(QStringLiteral("actCancelAnnotation"), [this] { cancelAnnotation(); });

    // These two assignments replace whatever ManagerPrompts held before, so a test has to install
    // its own answers after this method has run. The line dialog is built here because it needs
    // the manager as its parent, its prompt setup and its colour dialog.
    ManagerPrompts.CommentDialog = [](TZavAdvAnnotateDlg &dialog) { return dialog.Execute(); };
    ManagerPrompts.LineDialog = [this](const QString &caption, bool withArrow, const ManagerLineStyle &given,
                                       const QString &commentLines) -> std::optional<ManagerLineStyle> {
        TdlgAdvLineStyle form(this);
        ApplyPromptSetup(form, promptSetup());
        form.setINISection(withArrow ? QStringLiteral("Arrow Properties Dialog")
                                     : QStringLiteral("Highlight Properties Dialog"));
        form.setWindowTitle(caption);
        form.setLineColor(given.color);
        form.setLineStyle(given.style);
        form.setLineWidth(given.width);
        form.setSelectColorDlg(fSelectColorDlg);
        form.setShowArrow(withArrow);
        // The attachment settings go to the form for arrows alone. A comment index of -1 stands
        // for an arrow that is not attached.
        if (withArrow) {
            form.setCommentLines(commentLines);
            form.setAssociatedArrow(given.comment != -1);
            form.setAssociatedComment(given.comment);
            form.setAssociatedLocation(given.anchor);
        }
        if (form.exec() != rtl::mrOk)
            return std::nullopt;
        // The values are listed in the field order of ManagerLineStyle. Several of them are plain
        // ints, so reordering the struct would swap them without a compile error. For highlights
        // the callers ignore the last three.
        return ManagerLineStyle{form.LineColor(),       form.LineStyle(),         form.LineWidth(),
                                form.AssociatedArrow(), form.AssociatedComment(), form.AssociatedLocation()};
    };

    fRasterViewer->OnDraw = [this](QObject *) { paintAnnotations(); };
}

// The colour is held by the base class, the annotations and the draw list, and all three have to
// agree. fAnnotation is used unchecked, so this may run only after createAnnotations.
void TdlgAdvDwgMgr_OS::SetSelectionColor(rtl::TColor Value)
{
    TdlgAdvDwgMgr_Base::SetSelectionColor(Value);
    fAnnotation->SelectionColor = Value;
    drawListSelectionColor(Value);
}

// Combines the viewer's resolution relative to the screen with its scale. The CAD viewer's scale
// is used as a factor and halved, the other's as a percentage and doubled. With DpiX 192 on a 96
// ppi screen the ratio is 2: a CAD scale of 1.5 gives 2 * 1.5 * 0.5 = 1.5, and a raster scale of
// 50 gives 2 * 0.5 * 2 = 2.
double TdlgAdvDwgMgr_OS::annotationZoom() const
{
    if (!fSelectedViewer)
        return 1.0;
    // The lower limit of 1 keeps the division below from dividing by zero.
    const int ppi = std::max(1, shell::ScreenMetrics().pixelsPerInch());
    const double dpi = static_cast<double>(fSelectedViewer->DpiX()) / ppi;
    if (fSelectedViewer == fCADViewer)
        return dpi * fSelectedViewer->Scale() * 0.5;
    return dpi * fSelectedViewer->Scale() / 100.0 * 2.0;
}

// Annotations belong to one drawing, so a multiple selection disables the commands even when On is
// true; an empty selection passes this test. Selecting also needs at least one annotation to pick.
void TdlgAdvDwgMgr_OS::EnableAnnotationActions(bool On)
{
    const bool single = SelectedDrawings().size() <= 1;
    const bool enable = On && single;
    for (const char *name : {"actAddArrow", "actAddComment", "actAddHighlight", "actAddHighlightPolygon",
                             "actAddHighlightCircleCR", "actAddHighlightCircle3Pt", "actAddHighlightRectangle"})
        Action(QLatin1String(name))->setEnabled(enable);
    Action(QStringLiteral("actSelectObject"))->setEnabled(enable && fAnnotation->Count() > 0);
}

// Switches the preview into drawing mode. The caller sets fAnnotationType before calling, and does
// so only once its dialog was accepted, so a cancelled dialog leaves the actions and the mouse as
// they were.
void TdlgAdvDwgMgr_OS::startAnnotation()
{
    Action(QStringLiteral("actCancelAnnotation"))->setEnabled(true);
    for (const char *name :
         {"actAddComment", "actAddArrow", "actAddHighlight", "actOpenDrawing", "actRotateDrawing", "actScaleDrawing"})
        Action(QLatin1String(name))->setEnabled(false);
    fMouseIF->setMouseAction(osm_Draw);
    fMouseIF->setEnabled(true);
    // The mouse handlers test fSelectionCursor first, so it has to be off for clicks to place
    // points.
    fTakeoffCursor = true;
    fSelectionCursor = false;
    if (fSelectedViewer)
        ApplyViewerCursor(fSelectedViewer, crZavShadowCross);
}

// Common way back to the idle state. Callers store or delete their annotation first: the selection
// is cleared here, and EnableAnnotationActions counts the annotations again, so Select Object
// becomes available after the first one is added and unavailable after the last one is deleted.
void TdlgAdvDwgMgr_OS::endAnnotation()
{
    fAnnotation->ClearSelection();
    fAnnotationType = at_None;
    Action(QStringLiteral("actCancelAnnotation"))->setEnabled(false);
    Action(QStringLiteral("actClose"))->setEnabled(false);
    EnableAnnotationActions(fSelectedViewer != nullptr);
    ShowDrawingProperties(fSelectedViewer != nullptr);
    Action(QStringLiteral("actOpenDrawing"))->setEnabled(true);
    // Rotating is offered when the drawing's cell count is zero. An index outside fCellCounts also
    // counts as zero, for example index 2 with two entries; the range tests come first so that the
    // vector is never read out of bounds.
    const bool noTakeoffs =
        fDrawingIndex < 0 || fDrawingIndex >= static_cast<int>(fCellCounts.size()) || fCellCounts[fDrawingIndex] == 0;
    Action(QStringLiteral("actRotateDrawing"))->setEnabled(noTakeoffs);
    Action(QStringLiteral("actScaleDrawing"))->setEnabled(fSelectedViewer != nullptr && fEmptyCell);
    fMouseIF->setMouseAction(osm_None);
    fMouseIF->setEnabled(false);
    drawListShowPoints(false);
    placementBox(false, QRect());
    fMoving = false;
    fTakeoffCursor = false;
    fSelectionCursor = false;
    // The band and the collected points go together; points left over would otherwise become the
    // start of the next figure.
    fRubberBand->BandOff();
    fPointList.clear();
    if (fSelectedViewer)
        fSelectedViewer->Invalidate();
}

// Also serves to leave selection mode. The cursor is reset here because endAnnotation does not
// touch it.
void TdlgAdvDwgMgr_OS::cancelAnnotation()
{
    endAnnotation();
    if (fSelectedViewer)
        fSelectedViewer->unsetCursor();
}

// Asks for the text first and places it afterwards. fCommentDlg keeps the text, font and line
// style until the placing click reads them in annotationMousePoint, so nothing may clear the
// dialog in between.
void TdlgAdvDwgMgr_OS::addComment()
{
    fCommentDlg->TakeoffCell = false;
    fCommentDlg->Clear();
    fCommentDlg->Zoom = annotationZoom();
    fCommentDlg->AnnotationFont.Name = font().family();
    // Qt reports a point size of -1 for a font sized in pixels; the limit turns that into 1.
    fCommentDlg->AnnotationFont.setSize(std::max(1, font().pointSize()));
    fCommentDlg->LineColor = fLastLineColor;
    fCommentDlg->LineWidth = fLastLineWidth;
    fCommentDlg->LineStyle = fLastLineStyle;
    if (!ManagerPrompts.CommentDialog || !ManagerPrompts.CommentDialog(*fCommentDlg))
        return;
    fAnnotationType = at_Comment;
    drawListShowPoints(false);
    // The box that follows the cursor has the size the dialog worked out for the text, so the user
    // sees the space the comment will take.
    placementBox(true, fCommentDlg->AnnotateRect());
    fLastLineColor = fCommentDlg->LineColor;
    fLastLineWidth = fCommentDlg->LineWidth;
    fLastLineStyle = fCommentDlg->LineStyle;
    startAnnotation();
}

// Collects an arrow of any number of points from two upwards, which the user ends with actClose.
// The chosen line style is remembered and offered for the next arrow, comment or highlight.
void TdlgAdvDwgMgr_OS::addArrow()
{
    fAssociatedComment = -1;
    fAssociatedLocation = 0;
    if (!ManagerPrompts.LineDialog)
        return;
    const auto style = ManagerPrompts.LineDialog(
        QString(), true, {fLastLineColor, fLastLineStyle, fLastLineWidth, false, -1, 0}, fAnnotation->CommentLines());
    if (!style)
        return;
    fLastLineColor = style->color;
    fLastLineStyle = style->style;
    fLastLineWidth = style->width;
    // Attaching counts only together with a real comment index: attach set with comment -1 gives a
    // free arrow, with the index and the position reset to match.
    fAssociatedArrow = style->attach && style->comment != -1;
    fAssociatedComment = fAssociatedArrow ? style->comment : -1;
    fAssociatedLocation = fAssociatedArrow ? style->anchor : 0;
    fAnnotationType = at_Arrow;
    startAnnotation();
    fPointList.clear();
    fRubberBand->setCanvas(fSelectedViewer ? fSelectedViewer->DrawCanvas() : nullptr);
    fRubberBand->BandOff();
    // An attached arrow starts at its comment, so its first point is stored before the user
    // clicks. One click then makes two points, which is enough to enable actClose; a free arrow
    // needs two clicks.
    if (fAssociatedArrow && fSelectedViewer) {
        const QPoint start = fAnnotation->getArrowStart(fAssociatedComment, fAssociatedLocation);
        const TZavRealPoint p = fSelectedViewer->PointScreenToDrawing(start);
        fPointList.push_back(p);
        fRubberBand->setRubberbandStart(p);
    }
}

// Highlights are not tied to comments, so any attachment from an earlier arrow is dropped. Circles
// and rectangles end by themselves at their last click, a polygon through actClose.
void TdlgAdvDwgMgr_OS::addHighlight(TAnnotationType kind)
{
    fAssociatedArrow = false;
    fAssociatedComment = -1;
    if (!ManagerPrompts.LineDialog)
        return;
    const auto style = ManagerPrompts.LineDialog(
        highlightCaption(kind), false, {fLastLineColor, fLastLineStyle, fLastLineWidth, false, -1, 0}, QString());
    if (!style)
        return;
    fLastLineColor = style->color;
    fLastLineStyle = style->style;
    fLastLineWidth = style->width;
    fAnnotationType = kind;
    startAnnotation();
    fPointList.clear();
    fRubberBand->setCanvas(fSelectedViewer ? fSelectedViewer->DrawCanvas() : nullptr);
    fRubberBand->BandOff();
}

// Enters selection mode, in which moving the mouse or clicking picks an object and the menu offers
// what can be done with it. Drawing commands are off meanwhile, so the two modes cannot overlap.
void TdlgAdvDwgMgr_OS::selectObject()
{
    fAnnotationType = at_None;
    Action(QStringLiteral("actCancelAnnotation"))->setEnabled(false);
    Action(QStringLiteral("actClose"))->setEnabled(false);
    EnableAnnotationActions(false);
    for (const char *name : {"actOpenDrawing", "actRotateDrawing", "actScaleDrawing"})
        Action(QLatin1String(name))->setEnabled(false);
    // Selection uses the same mouse action as drawing; fSelectionCursor below is what makes the
    // handlers pick objects instead of placing points.
    fMouseIF->setMouseAction(osm_Draw);
    fMouseIF->setEnabled(true);
    drawListShowPoints(true);
    fSelectionCursor = true;
    fTakeoffCursor = false;
    if (fSelectedViewer) {
        fSelectedViewer->Invalidate();
        ApplyViewerCursor(fSelectedViewer, crZavSelect);
    }
    // The selection can be left by Cancel.
    Action(QStringLiteral("actCancelAnnotation"))->setEnabled(true);
}

// Brings the menu up to date just before it shows, since the selection may change with every mouse
// move and the actions are not updated there.
void TdlgAdvDwgMgr_OS::popupOpening()
{
    // isHidden() asks whether the bar itself was hidden. isVisible() would also be false when
    // merely a parent is not showing.
    const bool layers = !tbCAD->isHidden() || !tbVectorPDF->isHidden();
    const QAction *showLayers = Action(QStringLiteral("actShowLayers"));
    fLayersSeparator->setVisible(layers);
    fPopupShowLayers->setVisible(layers);
    fPopupShowLayers->setEnabled(showLayers->isEnabled());
    fPopupShowLayers->setChecked(showLayers->isChecked());
    const bool selecting = fSelectionCursor;
    const bool selected = fAnnotation->Selected() != ats_None;
    QAction *move = Action(QStringLiteral("actMoveObject"));
    if (!selecting) {
        Action(QStringLiteral("actDeleteObject"))->setEnabled(false);
        Action(QStringLiteral("actEditObject"))->setEnabled(false);
        move->setEnabled(false);
        return;
    }
    Action(QStringLiteral("actDeleteObject"))->setEnabled(selected);
    Action(QStringLiteral("actEditObject"))->setEnabled(selected);
    Action(QStringLiteral("actSelectObject"))->setEnabled(false);
    Action(QStringLiteral("actCancelAnnotation"))->setEnabled(true);
    // An earlier opening may have left "Move Point" here, so the text is reset before the
    // selection is looked at.
    move->setText(QStringLiteral("Move Object"));
    bool movable = false;
    // A comment moves as a whole, an arrow one point at a time. The first point of an attached
    // arrow is fixed by its comment: with Associated 2, point 0 cannot move but point 1 can.
    // Highlights keep movable false.
    if (fAnnotation->Selected() == ats_Comment) {
        movable = true;
    } else if (fAnnotation->Selected() == ats_Arrow) {
        const TArrowInfo arrow = fAnnotation->getArrowInfo(fAnnotation->SelectedIndex());
        movable = fAnnotation->SelectedPoint() != 0 || arrow.Associated == -1;
        if (movable)
            move->setText(QStringLiteral("Move Point"));
    }
    move->setEnabled(movable);
}

// Works on a copy of the selected record and writes it back under the same index only after OK.
// Both OK and Cancel then end selection mode.
void TdlgAdvDwgMgr_OS::editObject()
{
    const int index = fAnnotation->SelectedIndex();
    switch (fAnnotation->Selected()) {
    case ats_Comment: {
        TCommentInfo comment = fAnnotation->getCommentInfo(index);
        fCommentDlg->AnnotationFont = comment.Font;
        fCommentDlg->Clear();
        for (const QString &line : comment.Comment)
            fCommentDlg->Append(line);
        // A comment has no line colour of its own; the font's colour serves for both and is
        // written back the same way.
        fCommentDlg->LineColor = comment.Font.Color;
        fCommentDlg->LineWidth = comment.Width;
        fCommentDlg->LineStyle = comment.Style;
        if (ManagerPrompts.CommentDialog && ManagerPrompts.CommentDialog(*fCommentDlg)) {
            comment.Comment = commentLines(*fCommentDlg);
            comment.Font = fCommentDlg->AnnotationFont;
            comment.Font.Color = fCommentDlg->LineColor;
            comment.Width = fCommentDlg->LineWidth;
            comment.Style = fCommentDlg->LineStyle;
            fAnnotation->setCommentInfo(index, comment);
        }
        break;
    }
    case ats_Arrow: {
        TArrowInfo arrow = fAnnotation->getArrowInfo(index);
        if (!ManagerPrompts.LineDialog)
            break;
        const auto style = ManagerPrompts.LineDialog(
            QString(), true,
            {arrow.Color, arrow.Style, arrow.Width, arrow.Associated != -1, arrow.Associated, arrow.AssociatedPosition},
            fAnnotation->CommentLines());
        if (style) {
            arrow.Color = style->color;
            arrow.Style = style->style;
            arrow.Width = style->width;
            // Detaching stores -1 and position 0, the same values a newly drawn free arrow gets.
            arrow.Associated = style->attach ? style->comment : -1;
            arrow.AssociatedPosition = style->attach ? style->anchor : 0;
            fAnnotation->setArrowInfo(index, arrow);
        }
        break;
    }
    case ats_Highlight: {
        THighlightInfo highlight = fAnnotation->getHighlightInfo(index);
        if (!ManagerPrompts.LineDialog)
            break;
        // The three given values leave attach, comment and anchor at their defaults, meaning not
        // attached.
        const auto style = ManagerPrompts.LineDialog(highlightCaption(at_None), false,
                                                     {highlight.Color, highlight.Style, highlight.Width}, QString());
        if (style) {
            highlight.Color = style->color;
            highlight.Style = style->style;
            highlight.Width = style->width;
            fAnnotation->setHighlightInfo(index, highlight);
        }
        break;
    }
    default:
        break;
    }
    endAnnotation();
}

// The deletion has to come first, because endAnnotation clears the selection it works on.
void TdlgAdvDwgMgr_OS::deleteObject()
{
    fAnnotation->DeleteSelected();
    endAnnotation();
}

// With two segments the band also needs an end point, which the caller sets itself.
void TdlgAdvDwgMgr_OS::bandFrom(const TZavRealPoint &start, int segments)
{
    fRubberBand->setRubberbandStart(start);
    fRubberBand->setBandCount(segments);
}

// Only prepares the move: the stored object stays unchanged until the click in
// annotationMousePoint, so cancelling leaves it where it was. The index is kept in fMoveIndex for
// that click.
void TdlgAdvDwgMgr_OS::moveObject()
{
    fMoving = true;
    fMoveIndex = fAnnotation->SelectedIndex();
    if (fAnnotation->Selected() == ats_Comment) {
        fAnnotationType = at_Comment;
        const TCommentInfo comment = fAnnotation->getCommentInfo(fMoveIndex);
        drawListShowPoints(false);
        if (fSelectedViewer) {
            // Subtracting the anchor makes the box relative to the cursor. With the anchor at
            // (200, 150) and the box at (210, 140), the box is shown 10 right of and 10 above the
            // cursor.
            const QPoint anchor = fSelectedViewer->PointDrawingToScreen(RealPoint(comment.X, comment.Y));
            const QRect box = fAnnotation->CommentBox(comment);
            placementBox(true, box.translated(-anchor));
        }
    } else if (fAnnotation->Selected() == ats_Arrow) {
        const TArrowInfo arrow = fAnnotation->getArrowInfo(fMoveIndex);
        const int last = static_cast<int>(arrow.PointList.size()) - 1;
        fMovePoint = fAnnotation->SelectedPoint();
        fAnnotationType = at_Arrow;
        drawListShowPoints(false);
        fRubberBand->setCanvas(fSelectedViewer ? fSelectedViewer->DrawCanvas() : nullptr);
        // The band joins the moving point to its neighbours. In an arrow of four points, point 0
        // is held by point 1 and point 3 by point 2, with one segment each; point 2 lies between
        // points 1 and 3 and needs two segments.
        if (fMovePoint == 0 && last >= 1) {
            fMoveCount = 1;
            bandFrom(arrow.PointList[1], 1);
        } else if (fMovePoint == last && last >= 1) {
            fMoveCount = 1;
            bandFrom(arrow.PointList[last - 1], 1);
        } else if (fMovePoint > 0 && fMovePoint < last) {
            fMoveCount = 2;
            bandFrom(arrow.PointList[fMovePoint - 1], 2);
            fRubberBand->setRubberbandEnd(arrow.PointList[fMovePoint + 1]);
        }
    } else {
        // Anything other than a comment or an arrow cannot be moved, so the flag is taken back and
        // selection mode goes on.
        fMoving = false;
        return;
    }
    fSelectionCursor = false;
    fTakeoffCursor = true;
    fMouseIF->setMouseAction(osm_Draw);
    fMouseIF->setEnabled(true);
    if (fSelectedViewer)
        ApplyViewerCursor(fSelectedViewer, crZavShadowCross);
}

// Gives feedback only: it highlights the object under the cursor in selection mode, or shows the
// figure as the next click would leave it. No point is stored here.
void TdlgAdvDwgMgr_OS::annotationMouseMove(int X, int Y)
{
    if (!fSelectedViewer)
        return;
    const TZavRealPoint p = fSelectedViewer->PointScreenToDrawing(QPoint(X, Y));
    if (fSelectionCursor) {
        const TAnnotationSelection before = fAnnotation->Selected();
        const int beforeIndex = fAnnotation->SelectedIndex();
        fAnnotation->TestSelection(p, p);
        // Repaints only when another object is hit, not on every movement over the same one.
        if (fAnnotation->Selected() != before || fAnnotation->SelectedIndex() != beforeIndex)
            fSelectedViewer->Invalidate();
        return;
    }
    if (!fTakeoffCursor)
        return;
    // The band's start and end were set by moveObject and are passed back unchanged; only the
    // middle point follows the cursor.
    if (fMoving) {
        if (fAnnotationType == at_Comment)
            crossCursor(p);
        else
            fRubberBand->Rubberband(fRubberBand->RubberbandStart(), p, fRubberBand->RubberbandEnd(), true, false,
                                    fMoveCount);
        return;
    }
    switch (fAnnotationType) {
    case at_Comment:
        crossCursor(p);
        break;
    case at_HighlightPoly:
        // From two points on, the band runs from the last point through the cursor back to the
        // first, showing the closed polygon. With a single point both segments would coincide, so
        // one is drawn.
        if (!fPointList.empty())
            fRubberBand->Rubberband(fPointList.back(), p, fPointList.front(), true, false,
                                    fPointList.size() >= 2 ? 2 : 1);
        break;
    case at_Arrow:
    case at_HighlightCtrRad:
    case at_HighlightCirc3Pt:
    case at_HighlightRect:
        // Before the first click there is nothing to draw the band from.
        if (!fPointList.empty())
            fRubberBand->Rubberband(fPointList.back(), p, p, true, false, 1);
        break;
    default:
        break;
    }
}

// Turns a click into a selection, the end of a move or the next point of a figure, tested in that
// order. Clicks in neither selection nor drawing mode are ignored.
void TdlgAdvDwgMgr_OS::annotationMousePoint(int Button, int X, int Y)
{
    if (Button != 1 || !fSelectedViewer)
        return;
    if (fSelectionCursor) {
        const TZavRealPoint p = fSelectedViewer->PointScreenToDrawing(QPoint(X, Y));
        fAnnotation->TestSelection(p, p);
        fSelectedViewer->Invalidate();
        return;
    }
    if (!fTakeoffCursor)
        return;
    const TZavRealPoint p = fSelectedViewer->PointScreenToDrawing(QPoint(X, Y));
    // The band belongs to the old cursor position and goes before the figure changes; the next
    // mouse move draws a new one.
    fRubberBand->BandOff();
    if (fMoving) {
        if (fAnnotationType == at_Comment) {
            TCommentInfo comment = fAnnotation->getCommentInfo(fMoveIndex);
            comment.X = p.X;
            comment.Y = p.Y;
            fAnnotation->setCommentInfo(fMoveIndex, comment);
        } else if (fAnnotationType == at_Arrow) {
            TArrowInfo arrow = fAnnotation->getArrowInfo(fMoveIndex);
            // A point index outside the list leaves the arrow as it was.
            if (fMovePoint >= 0 && fMovePoint < static_cast<int>(arrow.PointList.size()))
                arrow.PointList[fMovePoint] = p;
            fAnnotation->setArrowInfo(fMoveIndex, arrow);
        }
        endAnnotation();
        return;
    }
    switch (fAnnotationType) {
    case at_Comment: {
        TCommentInfo comment;
        comment.Action = daAnnotateStart;
        comment.X = p.X;
        comment.Y = p.Y;
        comment.Width = fCommentDlg->LineWidth;
        comment.Style = fCommentDlg->LineStyle;
        comment.Comment = commentLines(*fCommentDlg);
        comment.Font = fCommentDlg->AnnotationFont;
        comment.Font.Color = fCommentDlg->LineColor;
        fAnnotation->AddComment(comment);
        endAnnotation();
        return;
    }
    case at_Arrow:
        fPointList.push_back(p);
        fRubberBand->setRubberbandStart(p);
        // Two points make an arrow; the polygon below needs three. finishFigure checks the same
        // limits again.
        Action(QStringLiteral("actClose"))->setEnabled(fPointList.size() >= 2);
        break;
    case at_HighlightPoly:
        fPointList.push_back(p);
        fRubberBand->setRubberbandStart(p);
        Action(QStringLiteral("actClose"))->setEnabled(fPointList.size() >= 3);
        break;
    case at_HighlightCtrRad:
    case at_HighlightCirc3Pt:
    case at_HighlightRect:
        fPointList.push_back(p);
        // A centre and radius circle ends at the second click, the other two at the third.
        // finishFigure clears the point list through endAnnotation, so the code returns before
        // starting another band.
        if (fPointList.size() >= finishingPoint(fAnnotationType)) {
            finishFigure();
            return;
        }
        fRubberBand->setRubberbandStart(p);
        break;
    default:
        return;
    }
    fSelectedViewer->Invalidate();
}

// Reached from actClose and from the last click of a figure of fixed size. With too few points it
// returns without ending the mode, so the user can go on clicking.
void TdlgAdvDwgMgr_OS::finishFigure()
{
    if (fAnnotationType == at_Arrow) {
        if (fPointList.size() < 2)
            return;
        TArrowInfo arrow;
        arrow.PointList = fPointList;
        arrow.Width = fLastLineWidth;
        arrow.Style = fLastLineStyle;
        arrow.Color = fLastLineColor;
        arrow.Associated = fAssociatedArrow ? fAssociatedComment : -1;
        arrow.AssociatedPosition = fAssociatedArrow ? fAssociatedLocation : 0;
        fAnnotation->AddArrow(arrow);
    } else if (fAnnotationType >= at_HighlightPoly) {
        // finishingPoint gives 0 for the polygon, which would let an empty list through, so its
        // minimum of 3 is set here. The branch relies on the highlight kinds following
        // at_HighlightPoly in the enumeration.
        const size_t needed = fAnnotationType == at_HighlightPoly ? 3 : finishingPoint(fAnnotationType);
        if (fPointList.size() < needed)
            return;
        THighlightInfo highlight;
        highlight.PointList = fPointList;
        highlight.Width = fLastLineWidth;
        highlight.Style = fLastLineStyle;
        highlight.Color = fLastLineColor;
        highlight.Action = highlightAction(fAnnotationType);
        fAnnotation->AddHighlight(highlight);
    } else {
        return;
    }
    endAnnotation();
}

// Runs inside the raster viewer's drawing. The canvas, scale and zoom are handed over on every
// paint because the user may have zoomed or changed the drawing since the last one.
void TdlgAdvDwgMgr_OS::paintAnnotations()
{
    if (!fSelectedViewer || lbDrawings->count() == 0)
        return;
    fAnnotation->Canvas = fSelectedViewer->DrawCanvas();
    fAnnotation->Scale = fSelectedViewer->Scale();
    fAnnotation->DpiX = fDrawingList->DpiX();
    fAnnotation->Zoom = annotationZoom();
    fAnnotation->CADCanvas = fSelectedViewer == fCADViewer;
    fAnnotation->Draw();
}
