/*
 * Puts one CAD panel inside the viewer and carries out the viewer's interface by forwarding to it,
 * turning the viewer's percent zoom into the panel's scale factor. The panel's events come back
 * through the callbacks wired in NewImage: moves and scale changes end in SizeChange, while mouse
 * events go to the Panel handlers, where the cursor decides between panning, click zoom and
 * passing the event to the owner. What the owner draws over the drawing is kept in an overlay
 * image, which PanelPaint fills again only when it is stale or the picture has changed. Without a
 * panel, getters return fixed fallbacks and most setters do nothing.
 */
#include "display/ZavCustomDXFViewer.h"

#include "platform/rtl/Rounding.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <cmath>

namespace {

constexpr double kClickZoomIn = 1.2;
// The reciprocal of the zoom-in factor, so one click in and one click out return to the same scale
// but for rounding: 100 to 120 and back to 100 percent.
constexpr double kClickZoomOut = 0.8333333333333334;
constexpr int kMaxDrawingSize = 131071;

// Rounds first and limits afterwards: 1000.4 gives 1000, while 200000 gives 131071. There is no
// lower limit.
int CappedSize(double size)
{
    const int rounded = rtl::RoundToInt(size);
    return rounded >= kMaxDrawingSize ? kMaxDrawingSize : rounded;
}

} // namespace

TZavCustomDXFViewer::TZavCustomDXFViewer(QWidget *parent) : TZavCustomViewer(parent)
{
    NewImage();
}

// The panel is a child widget, so the QWidget base deletes it after this class's own part is gone.
// The filter comes off first, so the navigator's events no longer pass through this viewer by
// then.
TZavCustomDXFViewer::~TZavCustomDXFViewer()
{
    if (fDXFImage)
        fDXFImage->Navigator()->removeEventFilter(this);
}

// Sets every option and callback before handing the panel over, so the first events already find
// them. The callbacks capture this viewer, so the panel must not outlive it.
void TZavCustomDXFViewer::NewImage()
{
    auto *panel = new TZavsgImage(this);
    panel->setGeometry(rect());
    panel->setRectZooming(false);
    panel->setCenterAlignment(false);
    panel->setMouseDragging(false);
    panel->setAutoFocus(true);
    panel->setZoomInChange(1.2f);
    panel->setZoomOutChange(0.8333333f);
    // The owner gets this viewer as the sender, not the panel, which it need not know about.
    panel->OnMouseEnter = [this](QObject *) {
        if (OnMouseEnter)
            OnMouseEnter(this);
    };
    panel->OnMouseExit = [this](QObject *) {
        if (OnMouseExit)
            OnMouseExit(this);
    };
    panel->OnPictureMove = [this](QObject *) { SizeChange(); };
    panel->OnChangeScale = [this](QObject *) { SizeChange(); };
    // The panel's status reaches the owner even while a drawing is being put in.
    panel->OnStatusChange = [this](QObject *) {
        if (OnStatusChange)
            OnStatusChange(this);
    };
    // Keeps the sender as it arrives, because PanelPaint hands it on to OnDraw.
    panel->OnPaint = [this](QPainter &p, const QRect &r, QObject *sender) { PanelPaint(p, r, sender); };
    // The context menu may open only while the panel reports the takeoff cursor; eventFilter reads
    // this flag.
    panel->OnUpdateCursor = [this](bool isTakeoff, QObject *) { fPopupAllowed = isTakeoff; };
    panel->OnMouseDown = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        PanelMouseDown(b, s, x, y);
    };
    panel->OnMouseMove = [this](QObject *, Qt::KeyboardModifiers s, int x, int y) { PanelMouseMove(s, x, y); };
    panel->OnMouseUp = [this](QObject *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        PanelMouseUp(b, s, x, y);
    };
    setZavImage(panel);
}

// Takes ownership of the new panel and deletes the former one. Null is accepted and leaves the
// viewer without a panel.
void TZavCustomDXFViewer::setZavImage(TZavsgImage *value)
{
    // Without this test, setting the same panel again would delete it and then go on using it.
    if (value == fDXFImage)
        return;
    if (fDXFImage) {
        fDXFImage->Navigator()->removeEventFilter(this);
        delete fDXFImage;
    }
    fDXFImage = value;
    if (fDXFImage) {
        fDXFImage->setParent(this);
        fDXFImage->setGeometry(rect());
        fDXFImage->Navigator()->installEventFilter(this);
        // Qt hides a widget when its parent is set, so it has to be shown again.
        fDXFImage->show();
    }
    // A new panel's render count may happen to equal the last one noted, so the overlay is marked
    // stale outright.
    fOverlayStale = true;
    update();
}

void TZavCustomDXFViewer::resizeEvent(QResizeEvent *event)
{
    TZavCustomViewer::resizeEvent(event);
    if (fDXFImage)
        fDXFImage->setGeometry(rect());
}

bool TZavCustomDXFViewer::eventFilter(QObject *watched, QEvent *event)
{
    // Swallows the event only when the menu was really opened; otherwise the base class handles it
    // as usual.
    if (fDXFImage && watched == fDXFImage->Navigator() && event->type() == QEvent::ContextMenu) {
        auto *e = static_cast<QContextMenuEvent *>(event);
        if (fPopupMenu && fPopupAllowed) {
            fPopupMenu->popup(e->globalPos());
            return true;
        }
    }
    return TZavCustomViewer::eventFilter(watched, event);
}

// Needs a panel; callers test for one first. Whole division drops the half pixel: a width of 801
// gives 400.
QPoint TZavCustomDXFViewer::panelCentre() const
{
    const TZavCustomNav *nav = fDXFImage->Navigator();
    return QPoint(nav->width() / 2, nav->height() / 2);
}

bool TZavCustomDXFViewer::ZoomRectangle() const
{
    return fDXFImage && fDXFImage->RectZooming();
}

void TZavCustomDXFViewer::setZoomRectangle(bool value)
{
    TZavCustomViewer::setZoomRectangle(value);
    if (fDXFImage)
        fDXFImage->setRectZooming(value);
}

int TZavCustomDXFViewer::Rotation() const
{
    return fDXFImage ? fDXFImage->Rotation() : 0;
}

void TZavCustomDXFViewer::setRotation(int value)
{
    if (fDXFImage && value != fDXFImage->Rotation())
        fDXFImage->setRotation(value);
}

bool TZavCustomDXFViewer::ShowTakeoffWhilePanning() const
{
    return fDXFImage ? fDXFImage->ShowTakeoffWhilePanning : true;
}

void TZavCustomDXFViewer::setShowTakeoffWhilePanning(bool value)
{
    if (fDXFImage)
        fDXFImage->ShowTakeoffWhilePanning = value;
}

// Null without a panel, so callers must test the result. During OnDraw no repaint is requested,
// since the overlay is shown at the end of the paint already running.
paint::TCanvas *TZavCustomDXFViewer::DrawCanvas()
{
    if (!fDXFImage)
        return nullptr;
    // Whoever asks for the canvas draws on it: the panel shows it at its next paint.
    if (!fPaintingFrame)
        fDXFImage->Navigator()->update();
    // Set on request, whether or not anything is drawn, because the drawing happens after this
    // method has returned.
    fOverlayDrawn = true;
    return &fOverlay.canvas();
}

// Repeats OnPaintOver on top of the overlay as it stands, without calling OnDraw again. Use
// refreshOverlay when the overlay's content has changed.
void TZavCustomDXFViewer::RepaintOver()
{
    if (fDXFImage)
        fDXFImage->Navigator()->update();
}

void TZavCustomDXFViewer::refreshOverlay()
{
    fOverlayStale = true;
    if (fDXFImage)
        fDXFImage->Navigator()->update();
}

void TZavCustomDXFViewer::PanelPaint(QPainter &p, const QRect &clientRect, QObject *Sender)
{
    TZavCustomNav *nav = fDXFImage->Navigator();
    const QImage &picture = nav->renderedPicture();
    // Leaves fOverlayStale as it is, so a pending refill still happens once there is a picture.
    if (picture.isNull())
        return;
    // Filled again when asked for, when the navigator has rendered anew, or when the size differs;
    // other paints reuse the image and spare the owner's OnDraw.
    if (fOverlayStale || fOverlayPicture != nav->renderCount() || fOverlay.image().size() != picture.size()) {
        // Cleared before OnDraw runs, so a refresh requested from inside OnDraw is kept for the
        // next paint.
        fOverlayStale = false;
        fOverlayPicture = nav->renderCount();
        fOverlay.reset(picture);
        // Must precede OnDraw, since DrawCanvas sets it to true when the owner asks for the
        // canvas.
        fOverlayDrawn = false;
        fPaintingFrame = true;
        // Resets the flag even if OnDraw throws; left set, it would stop DrawCanvas from
        // requesting repaints.
        const auto done = qScopeGuard([this] { fPaintingFrame = false; });
        if (!fPaintInhibit && OnDraw)
            OnDraw(Sender);
    }
    // An overlay nobody drew on is the picture the panel has just shown.
    if (fOverlayDrawn)
        p.drawImage(clientRect.topLeft(), fOverlay.image());
    if (OnPaintOver) {
        p.save();
        // Lets the handler count its coordinates from the client area's corner; restore undoes
        // this and whatever else it changed on the painter.
        p.translate(clientRect.topLeft());
        OnPaintOver(p, this);
        p.restore();
    }
}

QString TZavCustomDXFViewer::FileName() const
{
    return fDXFImage ? fDXFImage->FullFileName() : QString();
}

void TZavCustomDXFViewer::setFileName(const QString &value)
{
    if (fDXFImage)
        fDXFImage->setFullFileName(value);
}

int TZavCustomDXFViewer::LogicalHeight() const
{
    return fDXFImage ? fDXFImage->PictureHeight() : 0;
}

int TZavCustomDXFViewer::LogicalWidth() const
{
    return fDXFImage ? fDXFImage->PictureWidth() : 0;
}

int TZavCustomDXFViewer::ImageHeight() const
{
    return fDXFImage ? fDXFImage->ImageHeight() : 0;
}

int TZavCustomDXFViewer::ImageWidth() const
{
    return fDXFImage ? fDXFImage->ImageWidth() : 0;
}

int TZavCustomDXFViewer::OriginX() const
{
    return fDXFImage ? fDXFImage->OriginX() : 0;
}

int TZavCustomDXFViewer::OriginY() const
{
    return fDXFImage ? fDXFImage->OriginY() : 0;
}

int TZavCustomDXFViewer::Pages() const
{
    return fDXFImage ? fDXFImage->Pages : 1;
}

void TZavCustomDXFViewer::setPages(int value)
{
    if (fDXFImage)
        fDXFImage->Pages = value;
}

int TZavCustomDXFViewer::PageNo() const
{
    return fDXFImage ? fDXFImage->PageNo : 0;
}

void TZavCustomDXFViewer::setPageNo(int value)
{
    if (fDXFImage)
        fDXFImage->PageNo = value;
}

// In percent, where the panel counts a factor: 0.25 there is 25 here. setScale divides by 100
// again and zooms about the panel's centre.
double TZavCustomDXFViewer::Scale() const
{
    return fDXFImage ? fDXFImage->Scale() * 100 : 1;
}

void TZavCustomDXFViewer::setScale(double value)
{
    if (fDXFImage)
        fDXFImage->AlterScale(value / 100, true, panelCentre());
}

int TZavCustomDXFViewer::SizeX() const
{
    return fDXFImage ? CappedSize(fDXFImage->AbsWidth()) : 0;
}

int TZavCustomDXFViewer::SizeY() const
{
    return fDXFImage ? CappedSize(fDXFImage->AbsHeight()) : 0;
}

bool TZavCustomDXFViewer::ViewScrollBars() const
{
    return fDXFImage ? fDXFImage->ShowScrollBars() : true;
}

void TZavCustomDXFViewer::setViewScrollBars(bool value)
{
    if (fDXFImage && fDXFImage->parent())
        fDXFImage->setShowScrollBars(value);
}

void TZavCustomDXFViewer::setViewPopupMenu(QMenu *value)
{
    fPopupMenu = value;
    watchPopupMenu(value);
}

TCursor TZavCustomDXFViewer::TakeoffCursor() const
{
    return fDXFImage ? fDXFImage->TakeoffCursor() : 0;
}

void TZavCustomDXFViewer::setTakeoffCursor(TCursor value)
{
    if (fDXFImage)
        fDXFImage->setTakeoffCursor(value);
}

void TZavCustomDXFViewer::InvalidateControl()
{
    // The drawing's picture stays cached: only what the owner draws over it is drawn again.
    refreshOverlay();
}

QPoint TZavCustomDXFViewer::PictureRectCenter() const
{
    return fDXFImage ? fDXFImage->PictureRectCenter() : QPoint();
}

QRect TZavCustomDXFViewer::PictureRect() const
{
    return fDXFImage ? fDXFImage->PictureRect() : QRect();
}

// Throws for any value. The rectangle results from scale and position here, so move the view with
// ZoomAt or ZavCPanPan.
void TZavCustomDXFViewer::setPictureRect(const QRect &)
{
    throw eNoGoException(QStringLiteral("TZavCustomDXFViewer.setPictureRect"));
}

void TZavCustomDXFViewer::setPanContDisplay(bool value)
{
    TZavCustomViewer::setPanContDisplay(value);
    if (fDXFImage)
        fDXFImage->setContinuousPanning(value);
}

void TZavCustomDXFViewer::setMinZoom(double value)
{
    TZavCustomViewer::setMinZoom(value);
    if (fDXFImage) {
        // The panel and the navigator each hold their own minimum, so both are written.
        fDXFImage->MinZoom = value;
        fDXFImage->Navigator()->MinZoom = value;
    }
}

void TZavCustomDXFViewer::KeyPressed(Qt::KeyboardModifiers Shift)
{
    if (fDXFImage)
        fDXFImage->UpdateCursor(Shift);
    TZavCustomViewer::KeyPressed(Shift);
}

QPoint TZavCustomDXFViewer::GetPoint(const cad::TFPoint &P)
{
    return fDXFImage ? fDXFImage->ZavGetPoint(P) : QPoint();
}

QPoint TZavCustomDXFViewer::PointDrawingToScreen(TZavRealPoint inPoint)
{
    // Without a panel there is no mapping, so drawing units count as pixels: 10.6 becomes 11.
    if (!fDXFImage)
        return QPoint(rtl::RoundToInt(inPoint.X), rtl::RoundToInt(inPoint.Y));
    return GetPoint(cad::TFPoint{inPoint.X, inPoint.Y, 0});
}

QWidget *TZavCustomDXFViewer::PointerSurface()
{
    return fDXFImage && fDXFImage->Navigator() ? static_cast<QWidget *>(fDXFImage->Navigator()) : this;
}

TZavRealPoint TZavCustomDXFViewer::PointScreenToDrawing(QPoint InPoint)
{
    return fDXFImage ? fDXFImage->PointScreenToDrawing(InPoint) : TZavRealPoint{};
}

void TZavCustomDXFViewer::RestoreToFullSize()
{
    if (!fDXFImage)
        return;
    fDXFImage->OpenDrawing();
    // Read after OpenDrawing, so the scale it arrived at becomes the minimum: 0.25 gives 25
    // percent. The qualified call bypasses the override above, which also writes the panel's and
    // navigator's minimums.
    TZavCustomViewer::setMinZoom(fDXFImage->Scale() * 100);
    SizeChange();
    TZavCustomViewer::RestoreToFullSize();
}

void TZavCustomDXFViewer::ReloadDrawing()
{
    setFileName(fFileName);
}

void TZavCustomDXFViewer::doRotate(int newRotation, rtl::TColor)
{
    if (!fDXFImage)
        return;
    fDXFImage->DoRotation(newRotation);
    // Reports the angle the panel now holds rather than the one asked for, and does so before the
    // view is restored.
    if (OnRotateImage)
        OnRotateImage(Rotation(), this);
    RestoreToFullSize();
}

void TZavCustomDXFViewer::setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl,
                                      TTool newToolControlShift)
{
    if (!fDXFImage)
        return;
    fDXFImage->setTool(newTool);
    fDXFImage->setToolShift(newToolShift);
    fDXFImage->setToolControl(newToolControl);
    fDXFImage->setToolControlShift(newToolControlShift);
    // True only when tool 2 stands alone: (2, 0, 0, 0) gives true, but a tool on any modifier key
    // gives false.
    fZoomRectangle = newTool == 2 && newToolShift == 0 && newToolControl == 0 && newToolControlShift == 0;
    // Asks for the keys held at this moment, since the tools may change without any key event.
    fDXFImage->UpdateCursor(QGuiApplication::queryKeyboardModifiers());
    fDXFImage->setRectZooming(fZoomRectangle);
}

void TZavCustomDXFViewer::StatusChange()
{
    if (!fLoading)
        TZavCustomViewer::StatusChange();
}

// OrgX and OrgY are the screen position where the picture's centre is to end up, and newZoom is in
// percent.
void TZavCustomDXFViewer::ZoomAt(double OrgX, double OrgY, double newZoom)
{
    if (!fDXFImage)
        return;
    TZavCustomNav *nav = fDXFImage->Navigator();
    nav->beginUpdate();
    {
        // Closes the update at the end of this block, even after an exception and before
        // SizeChange tells the owner.
        const auto done = qScopeGuard([nav] { nav->endUpdate(); });
        // -1 and 0 both ask for the whole drawing: a drawing first opened has no zoom of its own.
        if (newZoom == -1 || newZoom == 0)
            RestoreToFullSize();
        else
            fDXFImage->AlterScale(newZoom / 100, true, panelCentre());
        // Taken after zooming, since zooming moves the centre. With it at (400, 300) and a target
        // of (350, 320) the picture moves by -50 and 20.
        const QPoint centre = fDXFImage->PictureRectCenter();
        fDXFImage->MovePictureRect(rtl::RoundToInt(OrgX) - centre.x(), rtl::RoundToInt(OrgY) - centre.y());
    }
    SizeChange();
    TZavCustomViewer::ZoomAt(OrgX, OrgY, newZoom);
}

void TZavCustomDXFViewer::ZoomAtScreen(int, int, double)
{
    throw eInvalidMethod(QStringLiteral("Call to invalid method at TZavCustomDXFViewer.ZoomCenter"));
}

void TZavCustomDXFViewer::ZoomCenter(double, double, double)
{
    throw eInvalidMethod(QStringLiteral("Call to invalid method at TZavCustomDXFViewer.ZoomCenter"));
}

void TZavCustomDXFViewer::Initialize()
{
    TZavCustomViewer::Initialize();
    if (fDXFImage && fDXFImage->parent() != this) {
        fDXFImage->setParent(this);
        fDXFImage->show();
    }
}

void TZavCustomDXFViewer::setFileNamePaged(const QString &, int)
{
    throw eInvalidMethod(QStringLiteral("Call to invalid method at TZavCustomDXFViewer.setFileNamePaged"));
}

void TZavCustomDXFViewer::ZavCPanPan(const cad::TFPoint &PanOrigin, QObject *)
{
    // A pan origin of (0, 0) counts as no origin, so this call cannot centre that drawing point.
    if (!fDXFImage || (PanOrigin.X == 0 && PanOrigin.Y == 0))
        return;
    const QPoint at = fDXFImage->ZavGetPoint(cad::TFPoint{PanOrigin.X, PanOrigin.Y, 0});
    const QPoint centre = panelCentre();
    // Brings the given point to the panel's middle: from (500, 100) to (400, 300) is a move of
    // -100 and 200.
    fDXFImage->MovePictureRect(centre.x() - at.x(), centre.y() - at.y());
    SizeChange();
}

// Takes the panel's factor directly, unlike setScale: 1.5 means 150 percent.
void TZavCustomDXFViewer::ZavCPanZoom(double AFactor)
{
    if (fDXFImage)
        fDXFImage->AlterScale(AFactor, true, panelCentre());
}

void TZavCustomDXFViewer::ZavCPanResize()
{
    Invalidate();
}

cad::TFRect TZavCustomDXFViewer::Extents() const
{
    return fDXFImage ? fDXFImage->Extents() : cad::TFRect{};
}

QRectF TZavCustomDXFViewer::PictureRect2D() const
{
    return fDXFImage ? fDXFImage->PictureRect2D() : QRectF();
}

void TZavCustomDXFViewer::PanelMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    // During rectangle zooming the press is left to the panel.
    if (fMousing || fDXFImage->RectZooming())
        return;
    if (Button == Qt::MiddleButton) {
        // The middle button takes the tool of the Ctrl key.
        fDXFImage->UpdateCursor(Shift | Qt::ControlModifier);
        // Keeps moves and the release from recomputing the cursor from the real keys, which would
        // drop the Ctrl tool in mid-drag.
        fMiddleDown = true;
    } else {
        fDXFImage->UpdateCursor(Shift);
    }
    const TCursor cursor = fDXFImage->Cursor();
    if (cursor == crZavHand) {
        fPanX = X;
        fPanY = Y;
        fDXFImage->setPanning(true);
    } else if (cursor != crZavZoomIn && OnMouseDown) {
        OnMouseDown(this, Button, Shift, X, Y);
    }
}

void TZavCustomDXFViewer::PanelMouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (fMousing)
        return;
    if (!fMiddleDown)
        fDXFImage->UpdateCursor(Shift);
    const TCursor cursor = fDXFImage->Cursor();
    if (cursor == crZavHand) {
        // The drag follows the pointer only in continuous mode; otherwise the whole distance is
        // moved at once on release.
        if (fPanContDisplay && fPanX != -1 && fDXFImage->Panning()) {
            fDXFImage->DoMousePan(X, Y, fPanX, fPanY);
            SizeChange();
            // Each step starts where the last one ended: from 100 over 110 to 125 pans by 10 and
            // then 15.
            fPanX = X;
            fPanY = Y;
        }
    } else if (cursor != crZavZoomIn && OnMouseMove) {
        OnMouseMove(this, Shift, X, Y);
    }
}

void TZavCustomDXFViewer::PanelMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (fMousing)
        return;
    // Mouse events that arrive while a release is being handled, for instance from a dialog the
    // owner opens, are ignored. The guard lifts this on every way out.
    fMousing = true;
    const auto done = qScopeGuard([this] { fMousing = false; });
    if (!fMiddleDown)
        fDXFImage->UpdateCursor(Shift);
    const TCursor cursor = fDXFImage->Cursor();
    if (cursor == crZavZoomIn) {
        if (Button == Qt::LeftButton) {
            fDXFImage->AlterScale(kClickZoomIn, false, QPoint(X, Y));
            SizeChange();
        } else if (Button == Qt::RightButton) {
            fDXFImage->AlterScale(kClickZoomOut, false, QPoint(X, Y));
            SizeChange();
        }
    } else if (cursor == crZavHand) {
        fDXFImage->setPanning(false);
        // No distance is left to pan, either after a plain click or because continuous panning has
        // already covered it, so only the overlay is renewed.
        if (fPanX == X && fPanY == Y)
            refreshOverlay();
        else if (fPanX != -1) {
            fDXFImage->DoMousePan(X, Y, fPanX, fPanY);
            SizeChange();
        }
        // -1 means that no drag is in progress.
        fPanX = -1;
        fPanY = -1;
        if (Button == Qt::MiddleButton) {
            fDXFImage->UpdateCursor(QGuiApplication::queryKeyboardModifiers());
            fMiddleDown = false;
        }
    } else if (OnMouseUp) {
        OnMouseUp(this, Button, Shift, X, Y);
    }
    // Covers a middle release under any cursor but the hand; the hand branch has cleared the flag
    // already.
    if (Button == Qt::MiddleButton && fMiddleDown) {
        fDXFImage->UpdateCursor(QGuiApplication::queryKeyboardModifiers());
        fMiddleDown = false;
    }
    // Converted last, after any zoom or pan, so the magnifier gets the drawing point now under the
    // pointer.
    UpdateMagWindowAtPoint(PointScreenToDrawing(QPoint(X, Y)));
}
