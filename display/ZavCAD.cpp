/*
 * Shows a CAD drawing in a navigator that zooms, pans and rotates it, inside a panel that adds two
 * scroll bars. A change of the view raises the scroll range and position callbacks, from which the
 * panel works out its bars; a bar event goes the other way and moves the picture. State flags on
 * the navigator and m_syncing in the panel keep these two directions from triggering each other.
 * The bars are computed only after a drawing is set and FitToSize or OpenVPort has succeeded,
 * since these record the initial rectangle that the scroll limits derive from. Range must be
 * raised before position, because positions are clamped to the limits the range sets.
 */
#include "display/ZavCAD.h"
#include "platform/cad/CadLoader.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/CursorGuard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

using namespace cad;

namespace {

// Sorts two opposite corners into a rectangle whose top is the larger Y, as drawing coordinates
// grow upwards. Corners (8, 2) and (3, 9) give left 3, top 9, right 8, bottom 2, so a turned view
// still yields an ordered result.
TFRect Normalized(const TFPoint &a, const TFPoint &b)
{
    return MakeFRect(std::min(a.X, b.X), std::max(a.Y, b.Y), std::max(a.X, b.X), std::min(a.Y, b.Y));
}

TFRect Expanded(const TFRect &r)
{
    // Half the size is added on each side, which doubles width and height about the same centre:
    // left 0 and right 100 become -50 and 150.
    const double hw = (r.right() - r.left()) / 2, hh = (r.top() - r.bottom()) / 2;
    return MakeFRect(r.left() - hw, r.top() + hh, r.right() + hw, r.bottom() - hh);
}

// Screen points round half up, not half to even as rtl::RoundToInt does: half-up rounding moves
// with the picture, so a whole-pixel shift of a point shifts its pixel by exactly that much, which
// keeps pan limits exact.
int RoundHalfUpToInt(double v)
{
    // Infinity and NaN have no integer value, so they become 0 before the conversion.
    if (!std::isfinite(v))
        return 0;
    // Both 2.5 and -2.5 round upwards, to 3 and -2, so their distance of 5 is kept.
    return rtl::TruncToInt(std::floor(v + 0.5));
}

} // namespace

TZavCustomNav::TZavCustomNav(QWidget *parent) : CadNavigator(parent)
{
    // Without wheel zoom the wheel does nothing at all, the guard included.
    OnMouseWheelGuard = [this](Qt::KeyboardModifiers m, int delta, const QPoint &) {
        return !AllowWheelZoom || WheelGuard(m, delta);
    };
    FTimResize = new QTimer(this);
    // Single shot, because each resize restarts the timer and only the last one should let
    // rendering resume.
    FTimResize->setSingleShot(true);
    FTimResize->setInterval(200);
    connect(FTimResize, &QTimer::timeout, this, [this] { setDeferRendering(false); });
    connect(this, &CadNavigator::pictureChanged, this, [this] {
        if (OnPictureChange)
            OnPictureChange(this);
    });
}

void TZavCustomNav::setPicture(std::shared_ptr<CadDrawing> picture)
{
    // The flags and rectangles of the old drawing are cleared before the new one is set, so a
    // handler that runs meanwhile finds no outdated scroll area. The panel leaves its bars alone
    // until FitToSize or OpenVPort sets a flag again.
    FVportOpened = false;
    FUsingFit = false;
    FInitPictureRect = {};
    FInitPictureRectExp = {};
    setDrawing(std::move(picture));
}

// Predicts the zoom in percent that a wheel turn would give and compares it with MinZoom. At scale
// 0.5, S is 50 and one plain notch down (delta -120, k = 1) gives 40. With MinZoom at 45 the turn
// counts as handled and the drawing is fitted instead.
bool TZavCustomNav::WheelGuard(Qt::KeyboardModifiers modifiers, int delta)
{
    const double S = scale() * 100;
    const double k = std::fabs(double(delta)) / 120.0;
    double z;
    if (modifiers == Qt::ControlModifier)
        z = delta > 0 ? S * 1.01 * k : S * 0.99 * k;
    else if (modifiers == Qt::ShiftModifier)
        z = delta > 0 ? S * 10 * k : S * 0.1 * k;
    else
        z = delta > 0 ? S * 5 / 4 * k : S * 4 / 5 * k;
    const bool handled = MinZoom >= z;
    // Landing exactly on MinZoom is also handled, but the view is left as it is.
    if (handled && z != MinZoom)
        FitToSize();
    return handled;
}

bool TZavCustomNav::wheelStep(bool up, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos)
{
    // stZooming is set while a scroll bar thumb is dragged, so the wheel cannot change the scale
    // in the middle of a drag.
    if (!AllowWheelZoom || hasState(stZooming))
        return false;
    double factor;
    // Shift, the held left button or ScaleOnWheel select the normal step, and Ctrl alone a fine
    // step of one percent. Other combinations report the wheel as not used.
    if (modifiers == Qt::ShiftModifier || (modifiers == Qt::NoModifier && buttons == Qt::LeftButton) ||
        (modifiers == Qt::NoModifier && ScaleOnWheel))
        factor = up ? ZoomInChange : ZoomOutChange;
    else if (modifiers == Qt::ControlModifier)
        factor = up ? 1.01 : 0.99;
    else
        return false;
    if (!AlterScale(factor, false, pos))
        return false;
    // The range comes first, because the position is clamped to the limits it computes.
    raise(OnSetScrollsRange);
    raise(OnSetScrollsPosition);
    return true;
}

bool TZavCustomNav::doMouseWheelUp(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos)
{
    return wheelStep(true, modifiers, buttons, pos);
}

bool TZavCustomNav::doMouseWheelDown(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, const QPoint &pos)
{
    return wheelStep(false, modifiers, buttons, pos);
}

TFRect TZavCustomNav::visibleDrawingRect() const
{
    // The last visible pixel is at width - 1 and height - 1, so a control 800 wide is measured
    // from 0 to 799. Sorting the corners is needed because a rotated view can swap them.
    return Normalized(screenToDrawing(QPointF(0, 0)), screenToDrawing(QPointF(width() - 1, height() - 1)));
}

bool TZavCustomNav::AlterScale(double AFactor, bool AIsAbsolute, const QPoint &APosition)
{
    const double before = scale();
    const bool changed = alterScale(AFactor, AIsAbsolute, QPointF(APosition));
    if (changed && scale() < before) {
        // Zooming out never leaves the visible area outside the scrollable one.
        const TFRect v = visibleDrawingRect();
        const TFRect &i = FInitPictureRect;
        // Being larger in one direction is enough to replace the whole initial rectangle. If it
        // was 100 wide and the view now shows 120, the new one is 120 wide and the scrollable one
        // 240.
        if (v.top() - v.bottom() > i.top() - i.bottom() || v.right() - v.left() > i.right() - i.left()) {
            FInitPictureRect = v;
            FInitPictureRectExp = Expanded(v);
            raise(OnSetScrollsRange);
        }
    }
    return changed;
}

// Takes the current view as the base of the scroll area, so it has to run after the zoom is final.
// The signs set here are only a first guess from drawing coordinates; SetScrollsRange corrects
// them from the screen positions.
void TZavCustomNav::setInitialRectangle()
{
    FInitScale = scale();
    FInitPictureRect = visibleDrawingRect();
    FInitPictureRectExp = Expanded(FInitPictureRect);
    ptInversion = QPoint(FInitPictureRect.left() > FInitPictureRect.right() ? -1 : 1,
                         FInitPictureRect.top() > FInitPictureRect.bottom() ? -1 : 1);
}

void TZavCustomNav::FitToSize()
{
    // Set before the range callback is raised, since SetScrollsRange returns at once when neither
    // a fit nor a viewport is in use.
    FUsingFit = true;
    beginUpdate();
    fitToSize();
    endUpdate();
    ptInversion = QPoint(1, 1);
    setInitialRectangle();
    raise(OnSetScrollsRange);
}

// Opens the drawing's active viewport and reports whether there was one. On failure both
// FVportOpened and FUsingFit are false, so the scroll bars are not computed; OpenDrawing then
// calls FitToSize.
bool TZavCustomNav::OpenVPort()
{
    FUsingFit = false;
    ptInversion = QPoint(1, 1);
    // Pending events run before the size is used, so a queued resize already counts in width() and
    // height(). Other handlers may run here too, so callers must expect their state to change.
    QCoreApplication::processEvents();
    beginUpdate();
    const bool opened = openActiveViewport();
    FVportOpened = opened;
    if (opened && drawing()) {
        const CadActiveViewport &vp = drawing()->ActiveViewport;
        // These are the pixels per drawing unit if the viewport filled the width or the height. In
        // an 800 by 600 control, a viewport of height 10 and aspect ratio 2 gives 40 and 60. The
        // width is then the tighter limit, and the view shrinks by 40/60 about its centre.
        const double sx = width() / (vp.AspectRatio * vp.Height);
        const double sy = height() / vp.Height;
        if (sy > sx) {
            FInitScale = sx / sy;
            alterScale(FInitScale, false, QPointF(width() / 2.0, height() / 2.0));
        }
    }
    endUpdate();
    // Replaces the ratio held in FInitScale with the real scale, now that the view is settled.
    setInitialRectangle();
    raise(OnSetScrollsRange);
    return opened;
}

void TZavCustomNav::DoRotation(int NewRotation)
{
    // Turns add up, so fRotate holds the total that TransformRectangle later reads.
    fRotate += NewRotation;
    rotate(NewRotation);
    // The control takes the turned picture's size; inside the image panel it is laid out over the
    // panel's client area again at once.
    resize(RoundHalfUpToInt(AbsWidth()), RoundHalfUpToInt(AbsHeight()));
}

QRect TZavCustomNav::PictureRect() const
{
    const QRectF r = pictureRect();
    if (r.isNull())
        return {};
    // Rounds outwards so that the whole picture is covered: 10.2 to 20.1 becomes 10 to 21.
    return MakeTRect(rtl::TruncToInt(std::floor(r.left())), rtl::TruncToInt(std::floor(r.top())),
                     rtl::TruncToInt(std::ceil(r.right())), rtl::TruncToInt(std::ceil(r.bottom())));
}

QPoint TZavCustomNav::PictureRectCenter() const
{
    const QRect r = PictureRect();
    // The sums are made in 64 bits, because two large coordinates of a picture zoomed far in could
    // overflow an int.
    return QPoint(int((int64_t(r.left()) + r.right()) / 2), int((int64_t(r.top()) + r.bottom()) / 2));
}

CadActiveViewport TZavCustomNav::VPort() const
{
    return drawing() ? drawing()->ActiveViewport : CadActiveViewport{};
}

// Only the value 0 acts on the picture, by resetting its rotation. Other values are just recorded;
// DoRotation is the method that turns it.
void TZavCustomNav::setRotation(int value)
{
    fRotate = value;
    if (value == 0)
        resetRotation();
}

TZavRealPoint TZavCustomNav::PointScreenToDrawing(const QPoint &inPoint) const
{
    const TFPoint p = screenToDrawing(QPointF(inPoint));
    return TZavRealPoint{p.X, p.Y};
}

QPoint TZavCustomNav::IntGetPoint(const TFPoint &Pt) const
{
    const QPointF p = drawingToScreen(Pt);
    return QPoint(RoundHalfUpToInt(p.x()), RoundHalfUpToInt(p.y()));
}

QPoint TZavCustomNav::ZavGetPoint(const TFPoint &APoint) const
{
    return IntGetPoint(APoint);
}

QRect TZavCustomNav::GetZavPictureRect() const
{
    // Each corner is converted by itself and the result is not sorted. After a half turn the right
    // edge can lie left of the left edge, and callers read that through ptInversion.
    const QPoint a = ZavGetPoint(FInitPictureRectExp.TopLeft);
    const QPoint b = ZavGetPoint(FInitPictureRectExp.BottomRight);
    return MakeTRect(a.x(), a.y(), b.x(), b.y());
}

// Maps a drawing rectangle to where it lies after the rotation in fRotate, where 9000 is a quarter
// turn. Angles without a case of their own return the rectangle unchanged except for Z, which is
// set to 0.
TFRect TZavCustomNav::TransformRectangle(const TFRect &In) const
{
    TFRect r = In;
    r.TopLeft.Z = 0;
    r.BottomRight.Z = 0;
    const double L = In.left(), T = In.top(), R = In.right(), B = In.bottom();
    // Keeps the centre of the turned rectangle but gives it the original width and height.
    auto recentre = [&](TFRect out) {
        const double cx = (out.left() + out.right()) / 2, cy = (out.top() + out.bottom()) / 2;
        const double hw = (R - L) / 2, hh = (T - B) / 2;
        return MakeFRect(cx - hw, cy + hh, cx + hw, cy - hh);
    };
    switch (fRotate) {
    case 0:
        return r;
    case 18000:
        // Both axes change sign, so opposite edges swap to keep the order: left 10, top 50, right
        // 30, bottom 20 become -30, -20, -10, -50.
        return MakeFRect(-R, -B, -L, -T);
    case 9000:
        // With left 10, top 50, right 30 and bottom 20, the turned centre is (-35, 20). Keeping
        // width 20 and height 30 gives left -45, top 35, right -25, bottom 5.
        return recentre(MakeFRect(-T, R, -B, L));
    case -9000:
        return recentre(MakeFRect(T, -L, B, -R));
    default:
        return r;
    }
}

void TZavCustomNav::RestoreScale()
{
    const QRectF p = pictureRect();
    zoomToRect(p);
}

bool TZavCustomNav::ZoomToProject(const QRect &ProjRect)
{
    const bool ok =
        zoomToRect(QRectF(QPointF(ProjRect.left(), ProjRect.top()), QPointF(ProjRect.right(), ProjRect.bottom())));
    raise(OnSetScrollsRange);
    raise(OnSetScrollsPosition);
    return ok;
}

bool TZavCustomNav::ZoomRect(const QRect &ARect)
{
    const bool ok = zoomToRect(QRectF(ARect));
    raise(OnSetScrollsRange);
    raise(OnSetScrollsPosition);
    return ok;
}

void TZavCustomNav::UnFreezeAllLayers()
{
    if (!drawing())
        return;
    for (CadLayer &l : drawing()->Layers)
        l.Frozen = false;
    invalidatePicture();
}

void TZavCustomNav::UpdateCursor(Qt::KeyboardModifiers KeyState)
{
    const bool shift = KeyState & Qt::ShiftModifier, ctrl = KeyState & Qt::ControlModifier;
    // Held keys override the chosen tool for as long as they are down, and Shift with Ctrl is
    // tested before either key alone.
    const TTool tool = shift && ctrl ? ToolControlShift : shift ? ToolShift : ctrl ? ToolControl : Tool;
    switch (tool) {
    case 0:
        fCursor = fTakeoffCursor;
        break;
    case 1:
    case 4:
        fCursor = crZavZoomIn;
        break;
    case 2:
        fCursor = crZavZoomRect;
        break;
    case 3:
    case 5:
        fCursor = crZavHand;
        break;
    default:
        // An unknown tool keeps the cursor that was set last.
        break;
    }
    ApplyViewerCursor(this, fCursor);
    fMouseRect = tool == 2;
    // Listeners are told whether the takeoff cursor is showing, judged by the cursor itself and
    // not by the tool number.
    if (OnUpdateCursor)
        OnUpdateCursor(fCursor == fTakeoffCursor, this);
}

void TZavCustomNav::setTakeoffCursor(TCursor value)
{
    fTakeoffCursor = value;
    // Applies the new cursor at once if the takeoff tool is active with the keys held now.
    UpdateCursor(QGuiApplication::queryKeyboardModifiers());
}

void TZavCustomNav::SetScrollsPosition()
{
    raise(OnSetScrollsPosition);
}

// Returns the drawing point under a screen position and the unit's short name. The name stays
// empty without a drawing or for a unit not listed here.
TFPoint TZavCustomNav::GetDrawingCoords(int ACoordX, int ACoordY, QString &AUnits) const
{
    AUnits.clear();
    if (drawing())
        switch (drawing()->Units) {
        case 1:
            AUnits = QStringLiteral("in");
            break;
        case 2:
            AUnits = QStringLiteral("ft");
            break;
        case 4:
            AUnits = QStringLiteral("mm");
            break;
        case 5:
            AUnits = QStringLiteral("cm");
            break;
        case 6:
            AUnits = QStringLiteral("m");
            break;
        default:
            break;
        }
    const QPointF at(ACoordX, ACoordY);
    // With snapping on, a snap point that is found wins over the exact position; otherwise the
    // plain conversion is used.
    if (snapControl().Mask != 0) {
        const CadSnapResult r = snap(at);
        if (r.Found)
            return r.Point;
    }
    return screenToDrawing(at);
}

void TZavCustomNav::MovePictureRect(int ADeltaX, int ADeltaY)
{
    movePictureRect(ADeltaX, ADeltaY);
}

bool TZavCustomNav::MovePictureRect2D(double ADeltaX, double ADeltaY)
{
    // Infinite or NaN distances are refused, so they never reach the picture's position.
    if (!std::isfinite(ADeltaX) || !std::isfinite(ADeltaY))
        return false;
    movePictureRect(ADeltaX, ADeltaY);
    return true;
}

bool TZavCustomNav::ShowRect(const TFRect &ARect)
{
    return showRect(TFBox::fromRect(ARect));
}

void TZavCustomNav::updateScrollBars()
{
    if (hasState(stChangingScrolls) || hasState(stZooming))
        return;
    if (hasState(stMoving))
        return;
    // The flag stops a nested call of this method, which would otherwise start again from inside
    // its own callbacks.
    includeState(stChangingScrolls);
    raise(OnSetScrollsRange);
    raise(OnSetScrollsPosition);
    excludeState(stChangingScrolls);
}

void TZavCustomNav::resizeEvent(QResizeEvent *event)
{
    // The drawing is rendered again once, 200 ms after the last resize.
    setDeferRendering(true);
    FTimResize->stop();
    FTimResize->start(200);
    CadNavigator::resizeEvent(event);
}

void TZavCustomNav::enterEvent(QEnterEvent *event)
{
    CadNavigator::enterEvent(event);
    // Shift or Ctrl may have been pressed or released while the pointer was elsewhere, so the
    // cursor is worked out afresh.
    UpdateCursor(QGuiApplication::queryKeyboardModifiers());
    raise(OnMouseEnter);
}

void TZavCustomNav::leaveEvent(QEvent *event)
{
    CadNavigator::leaveEvent(event);
    raise(OnMouseExit);
}

TZavsgImage::TZavsgImage(QWidget *parent) : QWidget(parent)
{
    FHScrollBar = new QScrollBar(Qt::Horizontal, this);
    FVScrollBar = new QScrollBar(Qt::Vertical, this);
    FHScrollBar->hide();
    FVScrollBar->hide();
    FNav = new TZavCustomNav(this);
    FNav->setFocusPolicy(Qt::WheelFocus);
    FNav->AutoFocus = true;
    FNav->renderOptions().Background = Qt::white;
    FNav->renderOptions().PixelShortcuts = true;
    FNav->OnMouseEnter = [this](QObject *) {
        if (OnMouseEnter)
            OnMouseEnter(this);
    };
    FNav->OnMouseExit = [this](QObject *) {
        if (OnMouseExit)
            OnMouseExit(this);
    };
    FNav->OnSetScrollsRange = [this](QObject *) { SetScrollsRange(); };
    FNav->OnSetScrollsPosition = [this](QObject *) { SetScrollsPosition(); };
    FNav->OnPictureChange = [this](QObject *) { PictureChange(); };
    FNav->OnUpdateCursor = [this](bool isTakeoff, QObject *) {
        if (OnUpdateCursor)
            OnUpdateCursor(isTakeoff, this);
    };
    connect(FNav, &CadNavigator::scaleChanged, this, [this] {
        if (OnChangeScale)
            OnChangeScale(this);
    });
    connect(FNav, &CadNavigator::pictureMoved, this, [this] {
        if (OnPictureMove)
            OnPictureMove(this);
    });
    FNav->installEventFilter(this);
    FNav->OnPaintOverlay = [this](QPainter &p, const QRect &r) {
        // The overlay is left out during scroll bar panning unless ShowTakeoffWhilePanning asks
        // for it.
        if (OnPaint && !(FPanning && !ShowTakeoffWhilePanning))
            OnPaint(p, r, this);
    };
    auto wire = [this](QScrollBar *bar, bool horizontal) {
        ConnectScrollBarEvents(bar, this, [this, horizontal](TScrollCode code, int pos) {
            // Values the panel itself writes to a bar are not user scrolling and must not move the
            // picture.
            if (!m_syncing)
                scrollEvent(horizontal, code, pos);
        });
    };
    wire(FHScrollBar, true);
    wire(FVScrollBar, false);
    // Runs last, because it lays out the bars and the navigator, which must all exist by then.
    Loaded();
}

TZavsgImage::~TZavsgImage() = default;

bool TZavsgImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FNav) {
        switch (event->type()) {
        case QEvent::Resize:
            // The navigator fills the client area the bars leave, whoever resized it.
            if (!m_layingOut)
                layoutChildren();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto *m = static_cast<QMouseEvent *>(event);
            const TMouseEvent &handler = event->type() == QEvent::MouseButtonPress ? OnMouseDown : OnMouseUp;
            if (handler)
                handler(this, m->button(), m->modifiers(), int(m->position().x()), int(m->position().y()));
            break;
        }
        case QEvent::MouseMove: {
            auto *m = static_cast<QMouseEvent *>(event);
            if (OnMouseMove)
                OnMouseMove(this, m->modifiers(), int(m->position().x()), int(m->position().y()));
            break;
        }
        default:
            break;
        }
    }
    // The mouse handlers only observe: the base returns false, so the navigator still receives the
    // event.
    return QWidget::eventFilter(watched, event);
}

void TZavsgImage::Loaded()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Falls back to 16 pixels when the style reports no usable thickness.
    m_hBarHeight = extent > 0 ? extent : 16;
    m_vBarWidth = m_hBarHeight;
    layoutChildren();
}

// Gives the navigator the area the visible bars leave. In a 400 by 300 panel with both bars 16
// thick it gets 384 by 284. A panel smaller than its bars gives it size 0, never a negative one.
void TZavsgImage::layoutChildren()
{
    const int w = width(), h = height();
    const int hb = m_h.Visible ? m_hBarHeight : 0;
    const int vb = m_v.Visible ? m_vBarWidth : 0;
    m_layingOut = true;
    FHScrollBar->setGeometry(0, h - m_hBarHeight, w, m_hBarHeight);
    FVScrollBar->setGeometry(w - m_vBarWidth, 0, m_vBarWidth, h - hb);
    FNav->setGeometry(0, 0, std::max(0, w - vb), std::max(0, h - hb));
    m_layingOut = false;
}

void TZavsgImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TZavsgImage::LoadFromFile(const QString &AFileName, bool ADraw)
{
    layoutChildren(); // a panel not shown yet has had no resize event
    FNav->beginUpdate();
    const shell::CursorGuard busy;
    try {
        // The old drawing and file name go first, so a failed load leaves the panel empty rather
        // than showing the previous drawing.
        FNav->setPicture(nullptr);
        FFullFileName.clear();
        std::shared_ptr<CadDrawing> d = CadLoader::load(AFileName);
        FNav->setPicture(d);
        FFullFileName = AFileName;
        CadRenderOptions &o = FNav->renderOptions();
        o.ShowLineWeights = true;
        o.Background = Qt::white;
        o.DefaultColor = Qt::black;
        if (ADraw) {
            FNav->FitToSize();
            FNav->OpenVPort();
        }
    } catch (...) {
        // Matches the beginUpdate above before the error is passed on; otherwise the navigator
        // would stay locked against updates.
        FNav->endUpdate();
        throw;
    }
    FNav->endUpdate();
}

bool TZavsgImage::OpenDrawing()
{
    const auto &d = FNav->Picture();
    // The negative test must precede the cast, since -1 as size_t would be a huge index. Having
    // nothing to open still counts as success.
    if (!d || FNav->layout() < 0 || size_t(FNav->layout()) >= d->Layouts.size())
        return true;
    // Model space opens on its active viewport; a sheet (a paper layout, a sheet set's page) has
    // none and is shown whole, and so is a model space whose file keeps no viewport.
    if (!d->Layouts[size_t(FNav->layout())].IsModel || !FNav->OpenVPort())
        FNav->FitToSize();
    return true;
}

void TZavsgImage::PictureChange()
{
    const std::shared_ptr<CadDrawing> &g = FNav->Picture();
    // The same drawing reported again is ignored, so its search folders are not added twice.
    if (g == FGraphic)
        return;
    FGraphic = g;
    FImage = g;
    if (!g)
        return;
    // Resolvers and folders must be in place before the references are resolved below.
    g->FontResolver = CADSHXResolver;
    g->XRefResolver = CADXRefResolver;
    if (XRefSearchPath)
        for (const QString &line : *XRefSearchPath)
            if (!line.trimmed().isEmpty())
                g->XRefSearchFolders << line;
    // A new rendering is needed only if at least one reference was resolved.
    if (g->resolveExternalReferences() > 0)
        FNav->invalidatePicture();
}

void TZavsgImage::UpdateScrollBars()
{
    FNav->SetScrollsPosition();
}

void TZavsgImage::Invalidate()
{
    FNav->invalidatePicture();
    FHScrollBar->update();
    FVScrollBar->update();
    update();
}

void TZavsgImage::setShowScrollBars(bool value)
{
    FShowScrollBars = value;
    SetScrollsRange();
}

void TZavsgImage::applyBar(QScrollBar *bar, const TZavScrollBarState &s)
{
    // setRange and setValue can emit change signals, which m_syncing keeps away from scrollEvent.
    // QScrollBar's maximum leaves out the page, so a state maximum of 700 with a page of 200
    // becomes 500.
    m_syncing = true;
    bar->setVisible(s.Visible);
    // The state keeps the maximum including the page, as the panel computes it.
    bar->setRange(s.Min, std::max(s.Min, s.Max - s.PageSize));
    bar->setPageStep(std::max(1, s.PageSize));
    bar->setSingleStep(s.SmallChange);
    bar->setValue(s.Position);
    m_syncing = false;
}

// Decides which bars are needed and computes their page, range and position from the scrollable
// rectangle on screen. The order matters: direction first, then visibility, then layout, because
// the page sizes use the navigator's final size.
void TZavsgImage::SetScrollsRange()
{
    if (!FNav->Picture() || !(FNav->VportOpened() || FNav->UsingFit()) || !FHScrollBar || !FVScrollBar)
        return;
    // If a caller such as updateScrollBars has already set the flag, it stays set on return, and
    // that caller clears it.
    const bool wasChanging = FNav->hasState(CadNavigator::stChangingScrolls);
    FNav->includeState(CadNavigator::stChangingScrolls);

    const QRect R = FNav->GetZavPictureRect();
    int w = TRectWidth(R) * FNav->ptInversion.x();
    // A negative product means the stored direction is wrong, so it is flipped. Afterwards
    // ptInversion is -1 just when the rectangle's edges are swapped on screen; the height is
    // treated the same way.
    if (w < 0) {
        FNav->ptInversion.setX(-FNav->ptInversion.x());
        w = -w;
    }
    int h = TRectHeight(R) * FNav->ptInversion.y();
    if (h < 0) {
        FNav->ptInversion.setY(-FNav->ptInversion.y());
        h = -h;
    }
    const bool hInv = FNav->ptInversion.x() < 0, vInv = FNav->ptInversion.y() < 0;
    int cl = 0, ct = 0, cr = width(), cb = height();

    auto testH = [&] {
        // Need and display are kept apart: FHScrollVisible tells that the picture overflows, even
        // if the bars are switched off, and DoMousePan relies on it.
        FHScrollVisible = (cr - cl) < w || R.right() > cr || R.left() < cl;
        const bool show = FHScrollVisible && FShowScrollBars;
        if (show != m_h.Visible) {
            cb += show ? -m_hBarHeight : m_hBarHeight;
            m_h.Visible = show;
        }
    };
    testH();
    FVScrollVisible = (cb - ct) < h || R.bottom() > cb || R.top() < ct;
    const bool showV = FVScrollVisible && FShowScrollBars;
    if (showV != m_v.Visible) {
        cr += showV ? -m_vBarWidth : m_vBarWidth;
        m_v.Visible = showV;
    }
    // The vertical bar takes width, so the horizontal test is repeated. With both bars hidden
    // before, a 395 wide picture fits a 400 wide panel, but not the 384 left beside a 16 pixel
    // bar.
    testH();
    // The navigator takes what the bars leave.
    FHScrollBar->setVisible(m_h.Visible);
    FVScrollBar->setVisible(m_v.Visible);
    layoutChildren();

    // Sizes the thumb by the visible share of the picture, measured on the track between the
    // arrows. A client of 384 in an extent of 768 on a 400 long bar with thickness 16 gives 0.5 *
    // 368 = 184. It never gets smaller than the bar's thickness.
    auto pageSize = [](int barLength, int thickness, int client, int extent, int whole) {
        if (client > whole)
            return barLength;
        const double part = extent != 0 ? double(client) / double(extent) : 1.0;
        return std::max(thickness, rtl::TruncToInt(part * (barLength - 2 * thickness)));
    };
    auto changes = [](int b, TZavScrollBarState &s) {
        s.LargeChange = std::max(1, b / 10);
        s.SmallChange = std::max(1, b / 100);
    };
    if (m_h.Visible) {
        FHScrollOffset = 0;
        const int navW = FNav->width();
        // This is the distance the picture can travel. If nothing is left, the bar is hidden after
        // all.
        const int b = w - navW;
        if (b <= 0) {
            m_h.Visible = false;
        } else {
            m_h.PageSize = pageSize(FHScrollBar->width(), m_hBarHeight, navW, std::abs(TRectWidth(R)), w);
            m_h.Min = 0;
            m_h.Max = b + m_h.PageSize;
            // A picture whose left edge is at -192 is scrolled by 192.
            m_h.Position = std::clamp(FHScrollOffset - (hInv ? R.right() : R.left()), m_h.Min, m_h.Max);
            changes(b, m_h);
        }
    }
    if (m_v.Visible) {
        FVScrollOffset = 0;
        const int navH = FNav->height();
        const int b = h - navH;
        if (b <= 0) {
            m_v.Visible = false;
        } else {
            m_v.PageSize = pageSize(FVScrollBar->height(), m_vBarWidth, navH, std::abs(TRectHeight(R)), h);
            m_v.Min = 0;
            m_v.Max = b + m_v.PageSize;
            // When inverted, the position counts from the other end: with b = 300 and the bottom
            // at -100 it is 200. scrollEvent reverses its vertical sign to match.
            m_v.Position =
                std::clamp(vInv ? b + R.bottom() + FVScrollOffset : FVScrollOffset - R.top(), m_v.Min, m_v.Max);
            changes(b, m_v);
        }
    }
    applyBar(FHScrollBar, m_h);
    applyBar(FVScrollBar, m_v);
    // Repeated because a bar may have been dropped above, which gives its space back to the
    // navigator.
    layoutChildren();
    if (!wasChanging)
        FNav->excludeState(CadNavigator::stChangingScrolls);
    if (OnStatusChange)
        OnStatusChange(this);
}

void TZavsgImage::SetScrollsPosition()
{
    // Uses the limits of the last SetScrollsRange, so it is subject to the same conditions.
    if (!FNav->Picture() || !(FNav->VportOpened() || FNav->UsingFit()))
        return;
    const QRect R = FNav->GetZavPictureRect();
    const bool hInv = FNav->ptInversion.x() < 0, vInv = FNav->ptInversion.y() < 0;
    m_h.Position = std::clamp(FHScrollOffset - (hInv ? R.right() : R.left()), m_h.Min, m_h.Max);
    m_v.Position = vInv ? std::clamp(m_v.Max + R.bottom() + FVScrollOffset, m_v.Min, m_v.Max)
                        : std::clamp(FVScrollOffset - R.top(), m_v.Min, m_v.Max);
    m_syncing = true;
    FHScrollBar->setValue(m_h.Position);
    FVScrollBar->setValue(m_v.Position);
    m_syncing = false;
}

void TZavsgImage::HScrollEvent(TScrollCode ScrollCode, int ScrollPos)
{
    scrollEvent(true, ScrollCode, ScrollPos);
}

void TZavsgImage::VScrollEvent(TScrollCode ScrollCode, int ScrollPos)
{
    scrollEvent(false, ScrollCode, ScrollPos);
}

// Moves the picture by at most d and stops at its edge: with the left edge at -5 and d = 38 it
// moves 5. When the direction is inverted, the opposite edge and sign are used.
void TZavsgImage::moveTowardsStart(bool horizontal, int d)
{
    const QRect R = FNav->GetZavPictureRect();
    const QRect C = MakeTRect(0, 0, FNav->width(), FNav->height());
    if (horizontal) {
        if (FNav->ptInversion.x() >= 0) {
            if (R.left() >= C.left())
                return;
            FNav->MovePictureRect(std::min(d, C.left() - R.left()), 0);
        } else {
            if (R.right() <= C.right())
                return;
            FNav->MovePictureRect(-std::min(d, R.right() - C.right()), 0);
        }
    } else {
        if (FNav->ptInversion.y() >= 0) {
            if (R.top() >= C.top())
                return;
            FNav->MovePictureRect(0, std::min(d, C.top() - R.top()));
        } else {
            if (R.bottom() <= C.bottom())
                return;
            FNav->MovePictureRect(0, -std::min(d, R.bottom() - C.bottom()));
        }
    }
}

// The counterpart for the far edge, with the same stop: a right edge 5 pixels beyond the client
// area moves back by 5, however large d is.
void TZavsgImage::moveTowardsEnd(bool horizontal, int d)
{
    const QRect R = FNav->GetZavPictureRect();
    const QRect C = MakeTRect(0, 0, FNav->width(), FNav->height());
    if (horizontal) {
        if (FNav->ptInversion.x() >= 0) {
            if (R.right() <= C.right())
                return;
            FNav->MovePictureRect(-std::min(d, R.right() - C.right()), 0);
        } else {
            if (R.left() >= C.left())
                return;
            FNav->MovePictureRect(std::min(d, C.left() - R.left()), 0);
        }
    } else {
        if (FNav->ptInversion.y() >= 0) {
            if (R.bottom() <= C.bottom())
                return;
            FNav->MovePictureRect(0, -std::min(d, R.bottom() - C.bottom()));
        } else {
            if (R.top() >= C.top())
                return;
            FNav->MovePictureRect(0, std::min(d, C.top() - R.top()));
        }
    }
}

// Turns a bar event into a picture move. A track value of -1 means no drag is going on; during a
// drag it holds a position, and scEndScroll resets it.
void TZavsgImage::scrollEvent(bool horizontal, TScrollCode code, int pos)
{
    FPanning = code != scEndScroll;
    if (FNav->hasState(CadNavigator::stChangingScrolls) || FNav->hasState(CadNavigator::stMoving))
        return;
    TZavScrollBarState &s = horizontal ? m_h : m_v;
    int &track = horizontal ? FHTrackPos : FVTrackPos;
    const int offset = horizontal ? FHScrollOffset : FVScrollOffset;
    const bool inverted = horizontal ? FNav->ptInversion.x() < 0 : FNav->ptInversion.y() < 0;
    // A larger scroll position shows more of the picture's far side: the picture moves back.
    const int sign = (!horizontal && inverted) ? 1 : -1;
    auto move = [&](int delta) {
        if (delta == 0)
            return;
        if (horizontal)
            FNav->MovePictureRect(sign * delta, 0);
        else
            FNav->MovePictureRect(0, sign * delta);
    };
    switch (code) {
    case scPosition:
    case scTrack:
        FNav->includeState(CadNavigator::stChangingScrolls);
        // Stays set until scEndScroll, so wheel zoom and updateScrollBars are held off for the
        // whole drag. stChangingScrolls is cleared after each event, or the next one would be
        // rejected at the top.
        FNav->includeState(CadNavigator::stZooming);
        if (FNav->ContinuousPanning) {
            // The first event of a drag only records the position; later ones move the picture by
            // the difference from the one before.
            if (track >= 0)
                move(pos - s.Position);
            track = pos;
            s.Position = pos;
        } else if (track < 0) {
            // Without continuous panning the start is remembered and the picture moves once at the
            // end: from 192 to 250 it moves by 58.
            track = s.Position;
        }
        FNav->excludeState(CadNavigator::stChangingScrolls);
        break;
    case scEndScroll:
        if (track >= 0 || FNav->hasState(CadNavigator::stZooming)) {
            FNav->includeState(CadNavigator::stChangingScrolls);
            if (FNav->ContinuousPanning)
                move(pos - s.Position);
            else if (track >= 0)
                move(pos - track);
            s.Position = pos;
            FNav->excludeState(CadNavigator::stChangingScrolls);
        }
        track = -1;
        FNav->excludeState(CadNavigator::stZooming);
        FPanning = false;
        // Called after the flags are cleared, to set the bar to where the picture really is.
        FNav->SetScrollsPosition();
        break;
    case scLineUp:
    case scPageUp:
    case scLineDown:
    case scPageDown: {
        FNav->beginUpdate();
        FNav->includeState(CadNavigator::stChangingScrolls);
        const int d = (code == scLineUp || code == scLineDown) ? s.SmallChange : s.LargeChange;
        // A step is taken only while there is room left in that direction.
        if ((code == scLineUp || code == scPageUp) && s.Position - offset > s.Min)
            moveTowardsStart(horizontal, d);
        else if ((code == scLineDown || code == scPageDown) && s.Position + s.PageSize - offset < s.Max)
            moveTowardsEnd(horizontal, d);
        FNav->excludeState(CadNavigator::stChangingScrolls);
        FNav->endUpdate();
        FNav->SetScrollsPosition();
        break;
    }
    case scTop:
    case scBottom:
        break;
    }
}

// Pans by the difference between two mouse points, limited so that the picture's edge is not
// pulled into view. With the left edge at -30, a difference of 50 moves it by 30.
void TZavsgImage::DoMousePan(int X0, int Y0, int X1, int Y1)
{
    const QRect R = FNav->GetZavPictureRect();
    const QRect C = MakeTRect(0, 0, FNav->width(), FNav->height());
    // An axis on which the picture does not overflow stays fixed.
    int dx = FHScrollVisible ? X0 - X1 : 0;
    int dy = FVScrollVisible ? Y0 - Y1 : 0;
    if (FNav->ptInversion.x() >= 0) {
        if (dx > 0)
            dx = std::min(dx, C.left() - R.left());
        else if (dx < 0)
            dx = std::max(dx, C.right() - R.right());
    } else {
        // With swapped edges the right one lies on the left of the screen, so the limits trade
        // places.
        if (dx > 0)
            dx = std::min(dx, C.right() - R.right());
        else if (dx < 0)
            dx = std::max(dx, C.left() - R.left());
    }
    if (FNav->ptInversion.y() >= 0) {
        if (dy > 0)
            dy = std::min(dy, C.top() - R.top());
        else if (dy < 0)
            dy = std::max(dy, C.bottom() - R.bottom());
    } else {
        if (dy > 0)
            dy = std::min(dy, C.bottom() - R.bottom());
        else if (dy < 0)
            dy = std::max(dy, C.top() - R.top());
    }
    if (dx == 0 && dy == 0)
        return;
    FNav->beginUpdate();
    FNav->MovePictureRect(dx, dy);
    FNav->endUpdate();
    // The move bypassed the bars, so their thumbs are brought into line here.
    FNav->SetScrollsPosition();
}
