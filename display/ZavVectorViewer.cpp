// Zooming, panning, the wheel, automatic scrolling, painting, pages and layers of the raster and
// PDF viewer; the entities under the pointer and the snap index are in ZavVectorViewerEntities.cpp.
#include "display/ZavVectorViewer.h"

#include "dialogs/ZavAdvControls.h"
#include "model/FileKinds.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QCursor>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>
#include <limits>

namespace {

// Marks a zoom as running for its duration, also when it fails.
class ZoomingScope
{
public:
    // The flag is held by reference and must outlive the scope. The destructor sets it to false
    // rather than to its former value, so scopes on one flag must not be nested: the inner one
    // would end the outer one's mark early.
    explicit ZoomingScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~ZoomingScope() { m_flag = false; }
    // A copy would clear the flag when it is destroyed, while the zoom is still running.
    ZoomingScope(const ZoomingScope &) = delete;
    ZoomingScope &operator=(const ZoomingScope &) = delete;

private:
    bool &m_flag;
};

// Contains with the right and bottom edges counted in.
bool ContainsWithEdges(const QRect &r, const QPoint &p)
{
    // QRect::right() is left + width - 1, so the sum is used to take in one more pixel: for left 0
    // and width 100, x = 100 still counts, where QRect::contains would stop at 99.
    return p.x() >= r.left() && p.x() <= r.left() + r.width() && p.y() >= r.top() && p.y() <= r.top() + r.height();
}

constexpr int WheelStepDelta = 120;

} // namespace

// Both timers are single shot and are children of the viewer, which deletes them. The wheel timer
// gathers a burst of clicks into one zoom; the other one builds the snap index once painting has
// paused, and gets its interval in PaintDrawing.
TZavVectorViewer_Base::TZavVectorViewer_Base(QWidget *parent) : TZavLEADViewer(parent)
{
    // The pointer snaps within half an inch of screen: at 96 pixels per inch the radius is 48
    // cells.
    fSnapMatrix.setFindRadius(shell::ScreenMetrics().pixelsPerInch() / 2);
    fTimPanZoom = new QTimer(this);
    fTimPanZoom->setSingleShot(true);
    connect(fTimPanZoom, &QTimer::timeout, this, [this] { snapTimerFired(); });
    fWheelTimer = new QTimer(this);
    fWheelTimer->setSingleShot(true);
    fWheelTimer->setInterval(200);
    connect(fWheelTimer, &QTimer::timeout, this, [this] { wheelTimerFired(); });
    // The bars would otherwise handle the wheel themselves; eventFilter takes these events from
    // them.
    HorzScrollBar()->installEventFilter(this);
    VertScrollBar()->installEventFilter(this);
}

TZavVectorViewer_Base::~TZavVectorViewer_Base() = default;

// Null when the image is missing or is not a vector image, so callers test the result before use.
TZavPDFLibrary *TZavVectorViewer_Base::library() const
{
    TZavVectorImage *image = VectorImage();
    return image ? image->QuickPDF() : nullptr;
}

void TZavVectorViewer_Base::Invalidate()
{
    TZavLEADViewer::Invalidate();
    InvalidateControl();
}

// Tells whether the drawing could offer entity points at all, whatever the user has switched on;
// EntitySnap tells whether snapping is on and the image has at least one layer.
bool TZavVectorViewer_Base::SupportsEntitySnap() const
{
    TZavVectorImage *image = VectorImage();
    return image && ViewerType() == tv_Vector && image->PDFDocument() > 0 && image->IsVector();
}

bool TZavVectorViewer_Base::EntitySnap() const
{
    TZavVectorImage *image = VectorImage();
    return fEntitySnap && image && image->LayerCount() >= 1;
}

void TZavVectorViewer_Base::setTakeoffMode(TViewerTakeoffMode value)
{
    // The new mode is passed in because the base class takes it only on the next line. The index
    // goes stale only if the new mode calls for other entities than those it holds.
    forgetIndexOfOtherEntities(SelectEntity(), value);
    TZavLEADViewer::setTakeoffMode(value);
    forgetHighlight();
}

void TZavVectorViewer_Base::setSelectEntity(int v)
{
    forgetIndexOfOtherEntities(v, TakeoffMode());
    TZavLEADViewer::setSelectEntity(v);
}

void TZavVectorViewer_Base::forgetIndexOfOtherEntities(int selectEntity, TViewerTakeoffMode mode)
{
    // An index built for a strict count holds point entities only: kept for a length, no click
    // would snap to the plan's lines.
    if (entitySetFor(selectEntity, mode) != fEntitySet)
        fSnapMatrix.setValid(false);
}

QString TZavVectorViewer_Base::DrawingInfo() const
{
    const QChar lf(10);
    TZavVectorImage *image = VectorImage();
    // Page numbers count from 1 and the image's page indexes from 0; page number 0 is also read as
    // the first page.
    const int pageIndex = std::max(PageNo() - 1, 0);
    const bool layered = image && image->IsVector() && image->GetPageLayerCount(pageIndex) > 0;
    QString s;
    if (fAddFileInfo)
        s = QStringLiteral("File: ") + FileName() + QStringLiteral(", Page: ") + QString::number(PageNo()) + lf + lf;
    s += ViewerTypeName(ViewerType(), layered) + lf + lf;
    s += TZavLEADViewer::DrawingInfo();
    if (layered)
        s += lf + QStringLiteral("Layers:   ") + QString::number(image->GetPageLayerCount(pageIndex)) + lf +
            QStringLiteral("Entities: ") + QString::number(image->GetPageEntityCount(pageIndex)) + lf;
    return s;
}

// The percentage at which the whole bitmap fits the destination rectangle. The tighter side
// decides: a bitmap of 1000 x 500 in a rectangle of 500 x 500 gives min(0.5, 1) * 100 = 50.
// Without an image, or with an empty one, 100 is returned and no division by zero can occur.
double TZavVectorViewer_Base::FitScale() const
{
    if (!fLEADImage || fLEADImage->BitmapWidth() == 0 || fLEADImage->BitmapHeight() == 0)
        return 100;
    return 100 *
        std::min(double(TRectWidth(fView.DestRect)) / fLEADImage->BitmapWidth(),
                 double(TRectHeight(fView.DestRect)) / fLEADImage->BitmapHeight());
}

void TZavVectorViewer_Base::setPageNo(int value)
{
    if (fLEADImage)
        fLEADImage->setPage(value);
}

void TZavVectorViewer_Base::InvalidateControl()
{
    forgetHighlight();
    TZavLEADViewer::InvalidateControl();
}

QPoint TZavVectorViewer_Base::ZoomOrigin() const
{
    const QRect &d = fView.DestRect;
    return QPoint((d.left() + d.right()) / 2, (d.top() + d.bottom()) / 2);
}

int TZavVectorViewer_Base::LayerCount() const
{
    TZavVectorImage *image = VectorImage();
    return image ? image->LayerCount() : 0;
}

QString TZavVectorViewer_Base::getLayerName(int Index) const
{
    TZavVectorImage *image = VectorImage();
    return image ? image->getLayerName(Index) : QString();
}

bool TZavVectorViewer_Base::getLayerVisible(int Index) const
{
    TZavVectorImage *image = VectorImage();
    return image && image->getLayerVisible(Index);
}

void TZavVectorViewer_Base::setLayerVisible(int Index, bool value)
{
    TZavVectorImage *image = VectorImage();
    // An unchanged layer returns early and so keeps the snap index. A real change makes it stale,
    // because the index holds points of visible entities only.
    if (!image || image->getLayerVisible(Index) == value)
        return;
    fSnapMatrix.setValid(false);
    image->setLayerVisible(Index, value);
}

bool TZavVectorViewer_Base::getHasEntities(int ALayer) const
{
    TZavVectorImage *image = VectorImage();
    TZavPDFLibrary *lib = library();
    return image && lib && lib->HasEntities(ALayer, image->Page(), image->DocumentIndex());
}

rtl::TColor TZavVectorViewer_Base::getLayerColor(int Index) const
{
    TZavPDFLibrary *lib = library();
    return lib ? lib->getLayerColor(Index) : 0;
}

void TZavVectorViewer_Base::RestoreToFullSize()
{
    fSnapMatrix.setValid(false);
    TZavLEADViewer::RestoreToFullSize();
}

void TZavVectorViewer_Base::StatusChange()
{
    TZavLEADViewer::StatusChange();
    // The pans and zooms here end in StatusChange, so each of them leaves the index stale until
    // the timer rebuilds it for the new view.
    fSnapMatrix.setValid(false);
}

double TZavVectorViewer_Base::MaxZoom() const
{
    TZavVectorImage *image = VectorImage();
    // A picture whose image sets no limit (a raster drawing the owner gave none) may be zoomed
    // as far as the user likes; a limit of 0 would turn every zoom into a fit.
    if (!image || image->MaxZoom() <= 0)
        return std::numeric_limits<double>::max();
    return image->MaxZoom();
}

// The common end of the zooms around a point. ANewCenter is in drawing units and AZoom in percent,
// while fView.Zoom is a fraction (1.5 for 150). AScrollBars leaves the scroll bars as they are,
// and ANoCursor keeps the mouse pointer where it is.
void TZavVectorViewer_Base::ZoomFinish(const TZavRealPoint &ANewCenter, double AZoom, bool AIsPan, bool AScrollBars,
                                       bool ANoCursor)
{
    fRestored = false;
    // The upper limit is applied last, so it wins if the minimum is larger.
    const double Z = std::min(std::max(AZoom, fMinZoom), MaxZoom());
    // Zooms are compared in percent with a tolerance, so that rounding in the stored fraction does
    // not count as a change.
    const bool changed = std::abs(fView.Zoom * 100 - Z) > 0.01;
    if (AIsPan || !changed) {
        // Clamping may leave the zoom as it was, for instance when zooming in at the limit; the
        // view is then only centred on the point.
        fView.CentreOn(ANewCenter);
    } else if (AZoom == -1 || AZoom == 0) {
        // A zoom of -1 or 0 asks for a fit. RestoreToFullSize does the whole job, so the cursor
        // and scroll bar steps below are skipped.
        RestoreToFullSize();
        return;
    } else {
        fView.ZoomAbout(ANewCenter, Z);
    }
    fSnapMatrix.setValid(false);
    if (ViewPopupMenu())
        PaintBox()->AutoPopup = false;
    PaintNow();
    // The cursor follows the drawing point it zoomed on to its new place on screen. This needs the
    // new view, so it comes after the zoom, and a cursor outside the viewer is not pulled in.
    if (changed && !AIsPan && !ANoCursor) {
        const QPoint inViewer = mapFromGlobal(QCursor::pos());
        if (inViewer.x() > 0 && inViewer.x() < width() && inViewer.y() > 0 && inViewer.y() < height())
            QCursor::setPos(PaintBox()->mapToGlobal(PointDrawingToScreen(ANewCenter)));
    }
    UpdatePanWindow();
    StatusChange();
    if (!AScrollBars) {
        ReconfigureScrollBars();
        FResized = true;
    }
}

void TZavVectorViewer_Base::ZoomAt(double OrgX, double OrgY, double newZoom)
{
    ZoomAt(OrgX, OrgY, newZoom, false);
}

void TZavVectorViewer_Base::ZoomAt(double OrgX, double OrgY, double newZoom, bool ANoCursor)
{
    const ZoomingScope zooming(FZooming);
    // Only the upper limit is applied here; ZoomFinish applies the minimum. The values -1 and 0
    // pass through unchanged, as they mean a fit, and then no centre is worked out.
    const double Z = std::min(MaxZoom(), newZoom);
    TZavRealPoint centre;
    if (Z != -1 && Z != 0)
        centre = PointScreenToDrawing(QPoint(rtl::RoundToInt(OrgX), rtl::RoundToInt(OrgY)));
    if (Scale() != Z)
        ZoomFinish(centre, Z, false, false, ANoCursor);
}

// Zooms on the drawing point in the middle of the picture, then shifts the result by the distance
// of the given position from the middle of the box: with the middle at (400, 300), a position of
// (500, 300) shifts it by (100, 0).
void TZavVectorViewer_Base::ZoomAtScreen(int OrgX, int OrgY, double newZoom)
{
    const ZoomingScope zooming(FZooming);
    const TZavRealPoint centre = PointScreenToDrawing(ZoomOrigin());
    const double Z = std::min(MaxZoom(), newZoom);
    if (Scale() == Z)
        return;
    ZoomFinish(centre, Z, false, false, false);
    PanBy(OrgX - fView.BoxCentre().x(), OrgY - fView.BoxCentre().y(), true);
}

void TZavVectorViewer_Base::ZoomCenter(double CtrX, double CtrY, double newZoom)
{
    const ZoomingScope zooming(FZooming);
    const double Z = std::min(MaxZoom(), newZoom);
    if (Scale() != Z)
        ZoomFinish(TZavRealPoint{CtrX, CtrY}, Z, false, false, false);
}

void TZavVectorViewer_Base::ZoomCenterScreen(int CtrX, int CtrY, double newZoom)
{
    const TZavRealPoint p = PointScreenToDrawing(QPoint(CtrX, CtrY));
    ZoomCenter(p.X, p.Y, newZoom);
}

void TZavVectorViewer_Base::Zoom100(double AZoom)
{
    const QPoint c = PictureRectCenter();
    ZoomFinish(TZavRealPoint{double(c.x()), double(c.y())}, AZoom * 100, false, false, false);
}

// Shared by the zoom rectangle and ZoomProjectRect. newZoom is a fraction, not a percentage, and
// screenRect is in pixels of the view before the zoom.
void TZavVectorViewer_Base::zoomResized(double newZoom, const QRect &screenRect)
{
    // The drawing point must be read before the resize, since afterwards the same pixels show
    // another part of the drawing. The pan then brings that point to the middle of the box.
    const TZavRealPoint centre = PointScreenToDrawing(
        QPoint((screenRect.left() + screenRect.right()) / 2, (screenRect.top() + screenRect.bottom()) / 2));
    fView.ResizeAboutMiddle(newZoom);
    const QPoint at = PointDrawingToScreen(centre);
    PanBy(fView.BoxCentre().x() - at.x(), fView.BoxCentre().y() - at.y(), true);
}

void TZavVectorViewer_Base::ZoomRectangleFinish()
{
    // The rectangle is erased while its corners are still as the drag left them; the normalised
    // ones, which allow a drag in any direction, are stored after that.
    fGestures.EraseRectangle(*this);
    const QRect r = fGestures.NormalisedRectangle();
    fGestures.Corner0 = r.topLeft();
    fGestures.Corner1 = r.bottomRight();
    // A click without a drag gives a rectangle without area, and the divisions below would be by
    // zero.
    if (TRectWidth(r) * TRectHeight(r) == 0)
        return;
    // The smaller ratio keeps the whole rectangle in view: a box of 800 x 600 and a rectangle of
    // 200 x 100 give min(6, 4) = 4, so the current zoom is multiplied by 4.
    const double F = std::min(double(fView.Box.height()) / TRectHeight(r), double(fView.Box.width()) / TRectWidth(r));
    zoomResized(F * fView.Zoom, r);
    fGestures.RectZooming = false;
}

void TZavVectorViewer_Base::ZoomProjectRect(const cad::TFRect &AProjRect)
{
    const double w = AProjRect.right() - AProjRect.left(), h = AProjRect.bottom() - AProjRect.top();
    if (w == 0 || h == 0)
        return;
    QPoint available = ViewerSize();
    // Bars that are enabled but hidden may appear with the new zoom, so their room is taken off
    // beforehand: the horizontal bar costs height, the vertical one width.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (fViewScrollBars && HorzScrollBar()->isHidden())
        available.ry() -= extent;
    if (fViewScrollBars && VertScrollBar()->isHidden())
        available.rx() -= extent;
    // Pixels per drawing unit, by the tighter side. The sides may be negative, as the rectangle's
    // corners can come in any order: 800 x 600 pixels for 40 x -20 units give min(20, 30) = 20.
    const double newZoom = std::min(available.x() / std::abs(w), available.y() / std::abs(h));
    // The corners are converted with the view still unzoomed, as zoomResized expects, and sorted
    // afterwards because either may come out on the left or on top.
    const QPoint a = PointDrawingToScreen(TZavRealPoint{AProjRect.left(), AProjRect.top()});
    const QPoint b = PointDrawingToScreen(TZavRealPoint{AProjRect.right(), AProjRect.bottom()});
    zoomResized(
        newZoom,
        MakeTRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// Moves the picture by whole pixels and then brings everything that shows the position up to date.
// The move comes first, so that the painting, the bars and the pan window see the new place.
void TZavVectorViewer_Base::PanBy(int DX, int DY, bool UpdateScrollBars)
{
    fView.MoveBy(DX, DY);
    PaintNow();
    if (UpdateScrollBars)
        ReconfigureScrollBars();
    UpdatePanWindow();
    StatusChange();
    FResized = true;
}

void TZavVectorViewer_Base::PanTo(const TZavRealPoint &ANewCenter)
{
    // The step is the way from the point to the middle of the box: a point shown at (500, 300)
    // with the middle at (400, 300) gives (-100, 0).
    const QPoint at = PointDrawingToScreen(ANewCenter);
    PanBy(fView.BoxCentre().x() - at.x(), fView.BoxCentre().y() - at.y(), true);
}

void TZavVectorViewer_Base::DoMousePan(int X, int Y, int PanX, int PanY)
{
    // PanBy paints and reports the status before it returns; a pan requested during that time is
    // dropped and leaves the anchor alone. The guard below clears the flag on every way out.
    if (fPanInProgress)
        return;
    fPanInProgress = true;
    const auto done = qScopeGuard([this] { fPanInProgress = false; });
    const QPoint step = fView.MousePanStep(X - PanX, Y - PanY);
    if (!step.isNull())
        PanBy(step.x(), step.y(), true);
    // The next step is measured from here, so the distance already handled is not panned twice.
    fGestures.PanAnchor = QPoint(X, Y);
}

void TZavVectorViewer_Base::DoAutoScroll(TZavScrollMode AScrollMode)
{
    // Does what PanBy does, except that the scroll bars are not reconfigured.
    const QPoint step = fView.AutoScrollStep(AScrollMode);
    fView.MoveBy(step.x(), step.y());
    PaintNow();
    UpdatePanWindow();
    StatusChange();
    FResized = true;
}

void TZavVectorViewer_Base::PaintDrawing()
{
    if (!fLEADImage || PaintInhibit())
        return;
    if (OnPaint)
        OnPaint(this);
    TZavLEADViewer::PaintDrawing();
    // Each paint restarts the wait, so during a run of paints the index is not built; that happens
    // 250 ms after the last one. With the resize timer disabled, a wait already running is still
    // cancelled.
    fTimPanZoom->stop();
    fTimPanZoom->setInterval(250);
    if (FEnableResizeTimer)
        fTimPanZoom->start();
}

void TZavVectorViewer_Base::snapTimerFired()
{
    fTimPanZoom->stop();
    // An index that is still valid is kept, and none is built while fGetting is set.
    if (IsVector() && !SnapMatrixValid() && !fGetting)
        BuildSnapMatrix();
}

void TZavVectorViewer_Base::WheelUp(const QPoint &MousePos)
{
    wheel(MousePos, 1);
}

void TZavVectorViewer_Base::WheelDown(const QPoint &MousePos)
{
    wheel(MousePos, -1);
}

void TZavVectorViewer_Base::wheel(const QPoint &MousePos, int step)
{
    const QRect area(PaintBox()->mapTo(this, QPoint(0, 0)), PaintBox()->size());
    // Over the picture, clicks are only counted. Each click restarts the 200 ms wait, so a quick
    // burst becomes one zoom with one repaint.
    if (ContainsWithEdges(area, MousePos)) {
        fWheelTimer->stop();
        // (-1, -1) means that no burst is running. The first click fixes the point to zoom on, in
        // the paint box's own pixels, and later clicks of the burst do not move it.
        if (fWheelMousePos == QPoint(-1, -1))
            fWheelMousePos = MousePos - area.topLeft();
        fWheelCount += step;
        fWheelTimer->start();
        return;
    }
    // Away from the picture, a click moves the visible bar under the pointer by one single step,
    // kept within the bar's range.
    for (QScrollBar *bar : {HorzScrollBar(), VertScrollBar()})
        if (bar->isVisible() && ContainsWithEdges(bar->geometry(), MousePos)) {
            bar->setValue(std::clamp(bar->value() + step * bar->singleStep(), bar->minimum(), bar->maximum()));
            return;
        }
}

void TZavVectorViewer_Base::wheelTimerFired()
{
    fWheelTimer->stop();
    // A zoom is still running, so the clicks stay counted and the timer tries again later.
    if (FZooming) {
        fWheelTimer->start();
        return;
    }
    if (!DrawingLoaded())
        return;
    // Each click is a factor of 1.2, and opposite clicks cancel out: three up and one down leave a
    // count of 2, which takes 100 percent to 144. Only one of the two loops runs.
    double zoom = Scale();
    for (int i = 0; i < fWheelCount; ++i)
        zoom *= 1.2;
    for (int i = 0; i > fWheelCount; --i)
        zoom /= 1.2;
    // The burst is cleared before the zoom starts, so that clicks arriving during it begin a new
    // burst with its own position.
    const QPoint at = fWheelMousePos;
    fWheelMousePos = QPoint(-1, -1);
    fWheelCount = 0;
    // The cursor is left in place, as moving it would disturb the hand on the wheel.
    ZoomAt(at.x(), at.y(), zoom, true);
}

void TZavVectorViewer_Base::dropPendingWheel()
{
    fWheelTimer->stop();
    fWheelCount = 0;
    fWheelMousePos = QPoint(-1, -1);
}

// True while wheel clicks wait to become a zoom as well as during the zoom itself: in both cases
// the view is about to change.
bool TZavVectorViewer_Base::ViewChangePending() const
{
    return fWheelTimer->isActive() || FZooming;
}

void TZavVectorViewer_Base::hideEvent(QHideEvent *event)
{
    // The wheel clicks given just before the window closed belong to the drawing and the view
    // then shown: made later they would zoom whatever the viewer shows next, the next takeoff's
    // drawing in the middle of its clicks, and store that zoom as its view.
    dropPendingWheel();
    TZavLEADViewer::hideEvent(event);
}

void TZavVectorViewer_Base::wheelSteps(int delta, const QPoint &pos)
{
    // High-resolution wheels report parts of a click; a step is taken per whole click.
    fWheelRemainder += delta;
    // What is left over is carried to the next event with its sign: two reports of 80 make one
    // click and leave 40, which a later turn the other way first has to use up.
    while (fWheelRemainder >= WheelStepDelta) {
        fWheelRemainder -= WheelStepDelta;
        WheelUp(pos);
    }
    while (fWheelRemainder <= -WheelStepDelta) {
        fWheelRemainder += WheelStepDelta;
        WheelDown(pos);
    }
}

void TZavVectorViewer_Base::wheelEvent(QWheelEvent *event)
{
    wheelSteps(event->angleDelta().y(), event->position().toPoint());
    event->accept();
}

bool TZavVectorViewer_Base::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over a scroll bar moves only that bar, by its small change per click.
    if (event->type() == QEvent::Wheel && (watched == HorzScrollBar() || watched == VertScrollBar())) {
        auto *wheelEvent = static_cast<QWheelEvent *>(event);
        const auto *bar = static_cast<QWidget *>(watched);
        // The event's position is relative to the bar, while wheel() compares positions in the
        // viewer's pixels.
        wheelSteps(wheelEvent->angleDelta().y(), bar->mapTo(this, wheelEvent->position().toPoint()));
        // Reporting the event as handled keeps the bar from scrolling a second time by itself.
        return true;
    }
    return TZavLEADViewer::eventFilter(watched, event);
}

void TZavVectorViewer_Base::UpdateLayersVisible(QString &AVisibility)
{
    const int count = LayerCount();
    // Character i stands for layer i, counted from 1, and character 0 is not read. Missing layers
    // are filled in as visible, also in the caller's string: with three layers "101" becomes
    // "1011", which hides layer 1 and shows layers 2 and 3.
    while (AVisibility.size() < count + 1)
        AVisibility += u'1';
    TZavVectorImage *image = VectorImage();
    if (!image)
        return;
    // setLayerVisible takes the layer's item ID, not its position in the list, hence the
    // conversion. Layers already in the wanted state leave the snap index alone.
    for (int i = 1; i <= count; ++i)
        setLayerVisible(image->GetPDFOCGItemID(i), AVisibility.at(i) == u'1');
}

void TZavVectorViewer_Base::DeleteDrawing(const QString &AFileName, int APage)
{
    TZavVectorImage *image = VectorImage();
    // Only names ending in "pdf", in either letter case, are passed on; for other drawings the
    // call does nothing.
    if (image && QFileInfo(AFileName).suffix().toLower() == QStringLiteral("pdf"))
        image->DeleteDrawing(AFileName, APage);
}

int TZavVectorViewer_Base::GetPageLayerCount(int APage) const
{
    TZavPDFLibrary *lib = library();
    return lib ? lib->GetPageLayerCount(APage) : 0;
}

QString TZavVectorViewer_Base::GetPageLayerName(int APage, int ALayer) const
{
    TZavPDFLibrary *lib = library();
    return lib ? lib->GetPageLayerName(APage, ALayer) : QString();
}

int TZavVectorViewer_Base::GetPageLayerLayer(int APage, int ALayer) const
{
    TZavPDFLibrary *lib = library();
    // Without a library the answer is -1, as 0 could be mistaken for a real layer number.
    return lib ? lib->GetPageLayerLayer(APage, ALayer) : -1;
}

int TZavVectorViewer_Base::GetPageLayerOCG(int APage, int ALayer) const
{
    TZavPDFLibrary *lib = library();
    return lib ? lib->GetPageLayerOCG(APage, ALayer) : -1;
}

int TZavVectorViewer_Base::GetPDFOCGItemID(int Layer) const
{
    TZavVectorImage *image = VectorImage();
    return image ? image->GetPDFOCGItemID(Layer) : 0;
}

bool TZavVectorViewer_Base::IsVector() const
{
    TZavVectorImage *image = VectorImage();
    return image && image->IsVector();
}

int TZavVectorViewer_Base::PDFDocument() const
{
    TZavVectorImage *image = VectorImage();
    return image ? image->PDFDocument() : -1;
}

bool TZavVectorViewer_Base::PDFPaintInhibit() const
{
    TZavVectorImage *image = VectorImage();
    return image && image->PDFPaintInhibit();
}

void TZavVectorViewer_Base::setPDFPaintInhibit(bool value)
{
    if (TZavVectorImage *image = VectorImage())
        image->setPDFPaintInhibit(value);
}
