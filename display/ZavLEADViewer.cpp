/*
 * Shows a raster image in a paint box with optional scroll bars, and turns mouse and scroll input
 * into panning, zooming and tool events. The paint box calls back into PaintFrame, which draws the
 * image through the rectangles in fView and then lets the owner draw over it. fView also converts
 * between screen and drawing coordinates, so its Box has to follow the size of the paint box.
 * Mouse input goes to fGestures, which acts on the viewer through the methods near the end. The
 * image is handed in by setLEADImage, and RestoreToFullSize must run after its size changes to
 * refit the view and the bars.
 */
#include "display/ZavLEADViewer.h"

#include "dialogs/BusyDialog.h"
#include "platform/paint/Canvas.h"
#include "platform/rtl/MessagePump.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/CursorGuard.h"

#include <QApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {

// A number in fixed notation with two decimals, in the user's locale, after rounding to the
// given number of significant digits.
QString FixedForUser(double value, int precision)
{
    // Zero and non-finite values skip the rounding because log10 has no usable result for them.
    // With precision 5, 12.3456 has magnitude 2 and scale 1000, so it becomes 12.346 and is then
    // shown with two decimals as 12.35.
    if (value != 0 && std::isfinite(value)) {
        const int magnitude = int(std::floor(std::log10(std::abs(value)))) + 1;
        const double scale = std::pow(10.0, precision - magnitude);
        value = double(rtl::Round(value * scale)) / scale;
    }
    return rtl::FormatFixed(value, 2, rtl::LocaleDecimalMark());
}

// A rectangle of the view as Qt's painting takes it: the same corner, Right - Left wide.
QRect PaintRect(const QRect &r)
{
    // QRect's own width() counts both edges: left 10 and right 110 give 101 there, but 100 here.
    return QRect(r.left(), r.top(), TRectWidth(r), TRectHeight(r));
}

} // namespace

TZavLEADViewer::TZavLEADViewer(QWidget *parent) : TZavCustomViewer(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    fImagePanel = new QWidget(this);
    fPaintBox = new TZavViewPaintBox(fImagePanel);
    fHorzScrollBar = new QScrollBar(Qt::Horizontal, this);
    fVertScrollBar = new QScrollBar(Qt::Vertical, this);
    // The bars stay hidden and disabled until setViewScrollBars shows them and
    // ReconfigureScrollBars finds something to scroll.
    for (QScrollBar *bar : {fHorzScrollBar, fVertScrollBar}) {
        bar->setEnabled(false);
        bar->hide();
    }
    fPaintBox->setFillColor(palette().color(QPalette::Window));
    fPaintBox->OnPaintFrame = [this] { return PaintFrame(); };
    fPaintBox->OnPaintOver = [this](QPainter &painter) {
        if (OnPaintOver)
            OnPaintOver(painter, this);
    };
    fPaintBox->OnMouse = [this](const ViewerMouseEvent &e) { fGestures.Handle(e, *this); };
    fPaintBox->OnMouseEnter = [this](QObject *) {
        if (OnMouseEnter)
            OnMouseEnter(this);
    };
    fPaintBox->OnMouseLeave = [this](QObject *) {
        if (OnMouseExit)
            OnMouseExit(this);
    };
    fPaintBox->OnResize = [this](QObject *) { imagePanelResized(); };
    ConnectScrollBarEvents(fHorzScrollBar, this, [this](TScrollCode c, int p) { HorzScroll(c, p); });
    ConnectScrollBarEvents(fVertScrollBar, this, [this](TScrollCode c, int p) { VertScroll(c, p); });
    // Gives the paint box and fView.Box their sizes before Initialize runs.
    layoutChildren();
    Initialize();
}

TZavLEADViewer::~TZavLEADViewer() = default;

// Splits the widget between picture and bars. With a bar extent of 16, a 400 by 300 widget leaves
// 384 by 284 for the picture; the horizontal bar takes the full 400 at the bottom, and the
// vertical one stops above it at 284. Without bars the extent is 0 and the picture fills the
// widget.
void TZavLEADViewer::layoutChildren()
{
    const int barH = fViewScrollBars ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int barW = barH;
    const int w = std::max(0, width() - barW), h = std::max(0, height() - barH);
    if (barH > 0) {
        fHorzScrollBar->setGeometry(0, h, width(), barH);
        fVertScrollBar->setGeometry(w, 0, barW, h);
    }
    fImagePanel->setGeometry(0, 0, w, h);
    fPaintBox->setGeometry(0, 0, w, h);
    fView.Box = fPaintBox->size();
}

void TZavLEADViewer::resizeEvent(QResizeEvent *event)
{
    TZavCustomViewer::resizeEvent(event);
    layoutChildren();
}

void TZavLEADViewer::showEvent(QShowEvent *event)
{
    TZavCustomViewer::showEvent(event);
    layoutChildren();
}

// Keeps fView.Box current on each size change, but reports to the owner just once: after FResized
// is set, OnResize stays quiet until the flag is cleared elsewhere. A change while hidden does not
// use up that one report.
void TZavLEADViewer::imagePanelResized()
{
    fView.Box = fPaintBox->size();
    if (isVisible() && !FResized) {
        if (OnResize)
            OnResize(this);
        FResized = true;
    }
}

void TZavLEADViewer::setZoomRectangle(bool value)
{
    TZavCustomViewer::setZoomRectangle(value);
    // Leaving the zoom rectangle mode also drops a rectangle that is still being dragged.
    if (!value)
        fGestures.CancelRectangle(*this);
}

void TZavLEADViewer::setAnti_Aliasing(bool value)
{
    TZavCustomViewer::setAnti_Aliasing(value);
    if (fLEADImage)
        fLEADImage->setAntiAliasing(true);
}

void TZavLEADViewer::setDithering(bool value)
{
    TZavCustomViewer::setDithering(value);
    if (fLEADImage)
        fLEADImage->setDithering(true);
}

QPoint TZavLEADViewer::ViewerSize() const
{
    return QPoint(fPaintBox->width(), fPaintBox->height());
}

cad::TFRect TZavLEADViewer::DrawingRectangle() const
{
    const QRect r = DrawingRect();
    return cad::TFRect{cad::TFPoint{double(r.left()), double(r.top()), 0},
                       cad::TFPoint{double(r.right()), double(r.bottom()), 0}};
}

paint::TCanvas *TZavLEADViewer::DrawCanvas()
{
    return fPaintBox->Canvas();
}

void TZavLEADViewer::RepaintOver()
{
    // Asks for a repaint without invalidating the frame, unlike InvalidateControl.
    fPaintBox->update();
}

int TZavLEADViewer::DpiX() const
{
    return fLEADImage ? fLEADImage->BitmapXRes() : 0;
}

void TZavLEADViewer::setDpiX(int value)
{
    if (fLEADImage)
        fLEADImage->setBitmapXRes(value);
}

int TZavLEADViewer::DpiY() const
{
    return fLEADImage ? fLEADImage->BitmapYRes() : 0;
}

void TZavLEADViewer::setDpiY(int value)
{
    if (fLEADImage)
        fLEADImage->setBitmapYRes(value);
}

// Builds the text one fact per line. fRotation counts hundredths of a degree, so 4550 reads as
// 45.50. Inches are pixels over resolution: 2550 pixels at 300 dpi give 8.50.
QString TZavLEADViewer::DrawingInfo() const
{
    // Must come first, because SizeX, SizeY and BitsPerPixel throw when there is no image.
    if (!fLEADImage)
        return QString();
    const QChar lf(10);
    const int xres = DpiX(), yres = DpiY();
    QString s = QStringLiteral("Rotation: ") + FixedForUser(fRotation / 100.0, 5) + lf +
        QStringLiteral("Width(pixels): ") + QString::number(fLEADImage->BitmapWidth()) + lf +
        QStringLiteral("Height(pixels): ") + QString::number(fLEADImage->BitmapHeight()) + lf;
    // A resolution of 0 would divide by zero, so the line is left out; the two axes are checked
    // separately.
    if (xres != 0)
        s += QStringLiteral("Width(in): ") + FixedForUser(double(SizeX()) / xres, 6) + lf;
    if (yres != 0)
        s += QStringLiteral("Height(in): ") + FixedForUser(double(SizeY()) / yres, 6) + lf;
    s += QStringLiteral("BitsPerPixel: ") + QString::number(BitsPerPixel()) + lf + QStringLiteral("Dpi(H): ") +
        QString::number(xres) + lf + QStringLiteral("Dpi(V): ") + QString::number(yres);
    return s;
}

QString TZavLEADViewer::FileName() const
{
    return fLEADImage ? fLEADImage->FileName() : QString();
}

void TZavLEADViewer::setFileName(const QString &)
{
    // The name belongs to the loaded image; a file is loaded with its page through
    // setFileNamePaged.
    throw eLEADViewerException(QStringLiteral("TZavLEADViewer.setFileName - Should not do this"));
}

int TZavLEADViewer::LogicalHeight() const
{
    return fPaintBox->height();
}

int TZavLEADViewer::LogicalWidth() const
{
    return fPaintBox->width();
}

int TZavLEADViewer::Pages() const
{
    return fLEADImage ? fLEADImage->InfoTotalPages() : 0;
}

void TZavLEADViewer::setPages(int)
{
    throw eLEADViewerException(QStringLiteral("TZavLEADViewer.setPages - Should not do this"));
}

int TZavLEADViewer::PageNo() const
{
    return fLEADImage ? fLEADImage->Page() : 0;
}

void TZavLEADViewer::setPageNo(int)
{
    throw eLEADViewerException(QStringLiteral("TZavLEADViewer.setPageNo - Should not do this"));
}

void TZavLEADViewer::setScale(double)
{
    throw eLEADViewerException(QStringLiteral("TZavLEADViewer.setScale - Function not yet imlimented"));
}

int TZavLEADViewer::SizeX() const
{
    // Throws instead of returning 0 as DpiX and Pages do, so callers, DrawingExtents among them,
    // need an image first.
    if (!fLEADImage)
        throw eLEADViewerException(QStringLiteral("TZavLEADViewer.SizeX - No image"));
    return fLEADImage->BitmapWidth();
}

int TZavLEADViewer::SizeY() const
{
    if (!fLEADImage)
        throw eLEADViewerException(QStringLiteral("TZavLEADViewer.SizeY - No image"));
    return fLEADImage->BitmapHeight();
}

void TZavLEADViewer::setViewScrollBars(bool value)
{
    fViewScrollBars = value;
    fHorzScrollBar->setVisible(value);
    fVertScrollBar->setVisible(value);
    // Laid out again because showing the bars takes a strip from the picture and hiding them gives
    // it back.
    layoutChildren();
}

QMenu *TZavLEADViewer::ViewPopupMenu() const
{
    return fPaintBox->PopupMenu();
}

void TZavLEADViewer::setViewPopupMenu(QMenu *value)
{
    fPaintBox->setPopupMenu(value);
    watchPopupMenu(value);
}

TCursor TZavLEADViewer::TakeoffCursor() const
{
    // Reads the cursor on show, which differs from fGestures.TakeoffCursor while ShowToolCursor
    // has put up another one.
    return fPaintBox->CursorNumber();
}

void TZavLEADViewer::setTakeoffCursor(TCursor value)
{
    fGestures.TakeoffCursor = value;
}

void TZavLEADViewer::InvalidateControl()
{
    fPaintBox->InvalidateFrame();
    fHorzScrollBar->update();
    fVertScrollBar->update();
}

TZavRealPoint TZavLEADViewer::DrawingExtents() const
{
    return TZavRealPoint{double(SizeX()), double(SizeY())};
}

TZavRealPoint TZavLEADViewer::DrawingOrigin() const
{
    if (!fLEADImage)
        throw eLEADViewerException(QStringLiteral("TZavLEADViewer.DrawingOrigin - No image"));
    // Top left corner of the picture in screen coordinates, so it changes with panning and
    // zooming.
    return TZavRealPoint{double(fView.PictureRect.left()), double(fView.PictureRect.top())};
}

QPoint TZavLEADViewer::PictureRectCenter() const
{
    const QRect &r = fView.PictureRect;
    return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
}

QString TZavLEADViewer::FullFileName() const
{
    return fLEADImage ? fLEADImage->FullFileName() : QString();
}

void TZavLEADViewer::setFullFileName(const QString &value)
{
    if (fLEADImage)
        fLEADImage->setFullFileName(value);
}

int TZavLEADViewer::ImageHeight() const
{
    // Height of the panel on screen; the bitmap's height comes from SizeY.
    return fImagePanel->height();
}

int TZavLEADViewer::ImageWidth() const
{
    return fImagePanel->width();
}

bool TZavLEADViewer::Error(QString &)
{
    throw eLEADViewerException(QStringLiteral("TZavLEADViewer.Error - Function not yet imlimented"));
}

void TZavLEADViewer::ResetDrawing()
{
    TZavCustomViewer::ResetDrawing();
    ReloadDrawing();
    setRotation(0);
}

// Fits the whole bitmap into the paint box. Without an image, or when Fit fails, the minimum zoom
// and fRestored keep their old values.
void TZavLEADViewer::InitializeDrawingRects()
{
    if (!fLEADImage)
        return;
    fView.Box = fPaintBox->size();
    if (!fView.Fit(QSize(fLEADImage->BitmapWidth(), fLEADImage->BitmapHeight())))
        return;
    // A fitted zoom of 0.4 sets the minimum to 20, which read as a percentage is half the fitted
    // size.
    setMinZoom(fView.Zoom * 50);
    fRestored = true;
}

// The order matters: the scroll bars are computed from the rectangles that the fit has just set,
// and the frame is invalidated last so that it is drawn with the new state.
void TZavLEADViewer::RestoreToFullSize()
{
    InitializeDrawingRects();
    ReconfigureScrollBars();
    SizeChange();
    if (!PaintInhibit())
        fPaintBox->InvalidateFrame();
}

void TZavLEADViewer::ChangeTakeoffCursor(TCursor Value)
{
    fGestures.TakeoffCursor = Value;
    // fGestures.Cursor is kept equal to the cursor given to the paint box here, so change the two
    // together.
    if (fPaintBox->CursorNumber() != Value) {
        fGestures.Cursor = Value;
        fPaintBox->setCursorNumber(Value);
    }
}

// Looks for ink near a point given in bitmap pixels, not screen pixels. A missing image, an
// unallocated bitmap, a zoom of 0 and a failed search all give TraceNotFound, so callers have one
// value to test.
QPoint TZavLEADViewer::FindTracePoint(double x, double y, rtl::TColor BackColor)
{
    if (!fLEADImage || fView.Zoom == 0 || !TZavLEADImage::BitmapAllocated(&fLEADImage->BitmapHdl()))
        return TraceNotFound;
    RasterTracer tracer(fLEADImage->BitmapHdl().image(), BackColor);
    QPoint found;
    const QPoint at(rtl::RoundToInt(x), rtl::RoundToInt(y));
    // Dividing by the zoom keeps the reach about the same on screen: at zoom 0.5 the tracer gets
    // 18 bitmap pixels, at zoom 3 it gets 3. The zoom of 0 was ruled out above.
    return tracer.FindInk(at, rtl::RoundToInt(9 / fView.Zoom), found) ? found : TraceNotFound;
}

QPoint TZavLEADViewer::GetPoint(const cad::TFPoint &P)
{
    return PointDrawingToScreen(TZavRealPoint{P.X, P.Y});
}

QPoint TZavLEADViewer::PointDrawingToScreen(TZavRealPoint inPoint)
{
    return fView.DrawingToScreen(inPoint.X, inPoint.Y);
}

QWidget *TZavLEADViewer::PointerSurface()
{
    return fPaintBox;
}

TZavRealPoint TZavLEADViewer::PointScreenToDrawing(QPoint InPoint)
{
    return fView.ScreenToDrawing(InPoint);
}

// Asks the owner to load the drawing again. It does nothing while the application has an override
// cursor, such as a wait cursor, or when no handler is set.
void TZavLEADViewer::ReloadDrawing()
{
    if (QApplication::overrideCursor() || !fLEADImage || !OnResetDrawing)
        return;
    const shell::CursorGuard busy;
    // Starts as false, so the view is refitted only if the handler reports success by setting it.
    bool result = false;
    OnResetDrawing(result, this);
    if (result)
        RestoreToFullSize();
}

// Turns the bitmap itself by newRotation hundredths of a degree, then refits the view. The colour
// argument is ignored: uncovered corners are filled with white. The image takes the opposite sign,
// so 9000 here is passed on as -9000.
void TZavLEADViewer::doRotate(int newRotation, rtl::TColor)
{
    if (!fLEADImage)
        return;
    TZavLEADImage *image = fLEADImage;
    // Multiples of a quarter turn, such as 9000 or 18000, run directly; other angles, such as 150,
    // go through the progress dialog.
    if (newRotation % 9000 != 0) {
        auto *busy = new TBusyDialog(this);
        BusyDialog = busy;
        // Also runs when the rotation throws. The progress handler holds the raw dialog pointer,
        // so it is removed before the dialog is deleted.
        const auto cleanUp = qScopeGuard([this, image, busy] {
            image->setEnableProgressEvent(false);
            image->OnProgress = nullptr;
            BusyDialog = nullptr;
            delete busy;
        });
        busy->DialogCaption = QStringLiteral("Deskew/Rotate Drawing");
        busy->ScreenCenter = true;
        busy->setProgressVisible(true);
        busy->setProgressMax(100);
        busy->setProgress(0);
        image->OnProgress = [busy](int percent, bool &, QObject *) {
            busy->setProgress(percent);
            // The rotation runs on this thread, so pending events are handled here to let the
            // dialog redraw. Other events can run at this point too, while the bitmap is still
            // being turned.
            rtl::ProcessMessages();
        };
        image->setEnableProgressEvent(true);
        busy->OnExecute = [image, busy, newRotation](QObject *) {
            // Closes the dialog on each way out of the rotation, including an exception.
            const auto close = qScopeGuard([busy] { busy->CloseDialog(); });
            image->RotateBitmap(-newRotation, rtl::TColor(0xFFFFFF));
        };
        busy->Execute();
    } else {
        image->RotateBitmap(-newRotation, rtl::TColor(0xFFFFFF));
    }
    // Has to come before the refit, which reads the new bitmap size: a quarter turn makes a 2000
    // by 1000 picture 1000 by 2000.
    image->UpdateDrawingBitmap();
    RestoreToFullSize();
    // Added after the turn has gone through, so an exception above leaves the old angle in place.
    fRotation += newRotation;
    TZavCustomViewer::doRotate(newRotation, rtl::TColor(0xFFFFFF));
}

void TZavLEADViewer::setAllTools(TTool newTool, TTool newToolShift, TTool newToolControl, TTool newToolControlShift)
{
    fGestures.Tool = newTool;
    fGestures.ToolShift = newToolShift;
    fGestures.ToolControl = newToolControl;
    fGestures.ToolControlShift = newToolControlShift;
}

void TZavLEADViewer::setFileNamePaged(const QString &AFileName, int APage)
{
    // Loads into the image already set and does nothing without one. The view is not refitted
    // here; that takes RestoreToFullSize.
    if (fLEADImage)
        fLEADImage->LoadFile(AFileName, APage);
}

void TZavLEADViewer::setFileNamePaged(const QString &, int, std::shared_ptr<cad::CadDrawing>)
{
    throw eInvalidMethod(QStringLiteral("Call to invalid method at TZavLEADViewer.setFileNamePaged"));
}

void TZavLEADViewer::UpdateMagWindow(const TZavRealPoint &) { }

void TZavLEADViewer::setLEADImage(TZavLEADImage *value)
{
    // Stores the pointer and nothing else: no refit, no scroll bar update and no repaint.
    fLEADImage = value;
}

// The result tells the paint box whether a frame was drawn; it is false without an image or while
// painting is inhibited.
bool TZavLEADViewer::PaintFrame()
{
    if (!fLEADImage || PaintInhibit())
        return false;
    PaintDrawing();
    return true;
}

void TZavLEADViewer::PaintDrawing()
{
    if (!fLEADImage || PaintInhibit())
        return;
    // The canvas may have no painter, and then the picture is skipped while the pan window and the
    // owner's drawing still follow.
    if (QPainter *p = fPaintBox->Canvas()->painter())
        fDrawingFrame.paint(*p, *fLEADImage, PaintRect(fView.PictureRect), PaintRect(fView.DestRect),
                            fPaintBox->rect());
    UpdatePanWindow();
    // During a pan the owner's drawing is left out unless FShowTakeoffWhilePanning is set;
    // PanDragEnded makes up for it.
    if (!fPanInProgress || FShowTakeoffWhilePanning)
        FireDraw();
    // The popup menu is enabled here, once drawing has got past the checks for an image and for
    // inhibited painting.
    if (ViewPopupMenu())
        fPaintBox->AutoPopup = true;
}

void TZavLEADViewer::PaintNow()
{
    if (!PaintInhibit())
        fPaintBox->RepaintFrame();
}

void TZavLEADViewer::FireDraw()
{
    if (OnDraw)
        OnDraw(this);
}

bool TZavLEADViewer::CopyToClipboard()
{
    return fLEADImage && fLEADImage->Copy(0);
}

// Takes a screen point and reads the bitmap pixel under it. White stands for no image, no bitmap
// or a point outside the picture, so it cannot be told apart from a white pixel.
rtl::TColor TZavLEADViewer::GetColor(const QPoint &thePoint)
{
    constexpr rtl::TColor white = 0xFFFFFF;
    if (!fLEADImage || !TZavLEADImage::BitmapAllocated(&fLEADImage->BitmapHdl()))
        return white;
    const TZavRealPoint d = PointScreenToDrawing(thePoint);
    const QImage &bitmap = fLEADImage->BitmapHdl().image();
    const int x = rtl::RoundToInt(d.X), y = rtl::RoundToInt(d.Y);
    if (!bitmap.valid(x, y))
        return white;
    const QRgb c = bitmap.pixel(x, y);
    // TColor keeps red in the low byte, the reverse of QRgb: red 255, green 128, blue 0 give
    // 0x0080FF.
    return rtl::TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

void TZavLEADViewer::LoadFromBitmap(const QImage &, int, int)
{
    throw eLEADViewerException(QStringLiteral("TZavLEADViewer.LoadFromBitmap - Function not yet imlimented"));
}

void TZavLEADViewer::SaveToBMP(const QString &)
{
    throw eLEADViewerException(QStringLiteral("TZavLEADViewer.SaveToBMP - Function not yet imlimented"));
}

void TZavLEADViewer::UpdateDrawingBitmap()
{
    if (fLEADImage)
        fLEADImage->UpdateDrawingBitmap();
}

int TZavLEADViewer::AutoTrace(const TZavRealPoint &AStart, const TZavRealPoint &ADir, const TZavRealPoint &AEnd,
                              int ATraceRes, rtl::TColor BackColor, std::vector<QPoint> &APoints)
{
    // Cleared before the checks, so an early return leaves no points from a former trace.
    APoints.clear();
    // A trace resolution of 0 is refused here because the image resolution is divided by it below.
    if (!fLEADImage || !TZavLEADImage::BitmapAllocated(&fLEADImage->BitmapHdl()) || ATraceRes == 0)
        return 4;
    RasterTracer tracer(fLEADImage->BitmapHdl().image(), BackColor);
    // Passes the bitmap pixels per trace step: 300 dpi with a trace resolution of 100 gives 3.
    return tracer.Trace(AStart, ADir, AEnd, fLEADImage->BitmapXRes() / ATraceRes, APoints);
}

THSV TZavLEADViewer::RGBToHSV(rtl::TColor theColor)
{
    return ColorToHSV(theColor);
}

int TZavLEADViewer::BitsPerPixel() const
{
    if (!fLEADImage)
        throw eLEADViewerException(QStringLiteral("TZavLEADViewer.BitsPerPixel - No image"));
    return fLEADImage->BitmapBits();
}

// The drawing point now in the middle of the paint box, rounded to whole pixels; it is not the
// middle of the picture.
QPoint TZavLEADViewer::Center() const
{
    const TZavRealPoint c = fView.ScreenToDrawing(QPoint(fPaintBox->width() / 2, fPaintBox->height() / 2));
    return QPoint(rtl::RoundToInt(c.X), rtl::RoundToInt(c.Y));
}

QRect TZavLEADViewer::DrawingRect() const
{
    if (!fLEADImage)
        throw eLEADViewerException(QStringLiteral("TZavLEADViewer.DrawingRect - No image"));
    // The edges are the last pixels, not the size: a 2000 by 1000 bitmap gives right 1999 and
    // bottom 999. DrawingRectangle hands on the same edges.
    return MakeTRect(0, 0, fLEADImage->BitmapWidth() - 1, fLEADImage->BitmapHeight() - 1);
}

// The part of the drawing on view, found by converting the first and last pixel of the paint box.
// No clipping to the picture is done here.
QRect TZavLEADViewer::PanRect() const
{
    const TZavRealPoint a = fView.ScreenToDrawing(QPoint(0, 0));
    const TZavRealPoint b = fView.ScreenToDrawing(QPoint(fPaintBox->width() - 1, fPaintBox->height() - 1));
    return MakeTRect(rtl::RoundToInt(a.X), rtl::RoundToInt(a.Y), rtl::RoundToInt(b.X), rtl::RoundToInt(b.Y));
}

// Rebuilds both bars from fView. This must follow each change to the picture's rectangles, or the
// bars show an old position.
void TZavLEADViewer::ReconfigureScrollBars()
{
    // Changing range and value makes the bars emit signals; scroll() ignores them while this is
    // set, otherwise they would pan the picture again. The guard clears the flag however the
    // method ends.
    fIgnoreScrollBar = true;
    const auto done = qScopeGuard([this] { fIgnoreScrollBar = false; });
    fView.Box = fPaintBox->size();
    // -1 means no thumb drag is under way, so a drag in progress loses its starting point here.
    FHTrackPos = FVTrackPos = -1;
    for (bool horizontal : {true, false}) {
        QScrollBar *bar = horizontal ? fHorzScrollBar : fVertScrollBar;
        const RasterScrollBarLayout b = fView.ScrollBar(horizontal);
        bar->setProperty("Tag", b.Tag);
        bar->setProperty("LargeChange", b.Enabled ? b.LargeChange : 2);
        bar->setProperty("Max", b.Max);
        bar->setEnabled(b.Enabled);
        // The maximum of a QScrollBar is the last thumb position, so the page is taken off: Max
        // 1000 with a page of 200 gives a range of 0 to 800. scroll() works out the same limit
        // from the Max property.
        bar->setRange(0, std::max(0, b.Enabled ? b.Max - b.PageSize : 0));
        bar->setPageStep(b.Enabled ? std::max(b.PageSize, 1) : 2);
        bar->setSingleStep(b.SmallChange);
        bar->setValue(b.Enabled ? b.Position : 0);
    }
}

void TZavLEADViewer::HorzScroll(TScrollCode ScrollCode, int ScrollPos)
{
    scroll(true, ScrollCode, ScrollPos);
}

void TZavLEADViewer::VertScroll(TScrollCode ScrollCode, int ScrollPos)
{
    scroll(false, ScrollCode, ScrollPos);
}

// Serves both bars. Line and page steps pan at once, while thumb drags pan along the way or at the
// end, depending on fPanContDisplay. Distances are old position minus new, because the picture
// moves against the thumb.
void TZavLEADViewer::scroll(bool horizontal, TScrollCode code, int pos)
{
    if (fIgnoreScrollBar)
        return;
    QScrollBar *bar = horizontal ? fHorzScrollBar : fVertScrollBar;
    int &track = horizontal ? FHTrackPos : FVTrackPos;
    auto panBy = [&](int d) {
        if (d != 0)
            PanBy(horizontal ? d : 0, horizontal ? 0 : d, false);
    };
    // Stays set until scEndScroll arrives, so a scroll has to finish with that code for panning to
    // end.
    if (code != scEndScroll)
        fGestures.Panning = true;
    // Read before panning, which may itself change the bar.
    const int position = bar->value();
    const int last = bar->property("Max").toInt() - bar->pageStep();
    switch (code) {
    case scLineUp:
    case scPageUp:
    case scLineDown:
    case scPageDown: {
        const bool line = code == scLineUp || code == scLineDown;
        const bool towardsStart = code == scLineUp || code == scPageUp;
        const int step = line ? bar->singleStep() : bar->property("LargeChange").toInt();
        // At either end of the range the picture is left where it is. LargeChange, not the bar's
        // page step, sets the distance of a page scroll.
        if (towardsStart ? position > bar->minimum() : position < last)
            panBy(fView.ScrollStep(horizontal, towardsStart, step));
        // The bar moves by its own step, as a scroll bar does, whatever the picture could take.
        bar->setSliderPosition(std::clamp(position + (towardsStart ? -step : step), bar->minimum(), bar->maximum()));
        break;
    }
    case scTrack:
    case scPosition:
        // With continuous display each event pans by the change since the last one: from 100 to
        // 130 pans -30, then on to 150 pans -20. Otherwise the first event just notes the starting
        // position.
        if (fPanContDisplay) {
            panBy((track >= 0 ? track : position) - pos);
            // Stored after panBy, because a ReconfigureScrollBars run during the pan would set it
            // back to -1.
            track = pos;
        } else if (track < 0) {
            track = position;
        }
        break;
    case scEndScroll:
        // Without continuous display the whole drag is applied here in one move: from 100 to 150
        // pans -50. With it, the moves have been made already.
        if (!fPanContDisplay && track >= 0)
            panBy(track - pos);
        track = -1;
        fGestures.Panning = false;
        break;
    case scTop:
    case scBottom:
        break;
    }
}

void TZavLEADViewer::ShowToolCursor(TCursor cursor, bool isTakeoffCursor)
{
    // Set before the event, so a handler that reads TakeoffCursor sees the new cursor.
    fPaintBox->setCursorNumber(cursor);
    if (OnUpdateCursor)
        OnUpdateCursor(isTakeoffCursor, this);
}

void TZavLEADViewer::PassMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos)
{
    if (OnMouseDown)
        OnMouseDown(this, button, modifiers, pos.x(), pos.y());
}

void TZavLEADViewer::PassMouseMove(Qt::KeyboardModifiers modifiers, const QPoint &pos)
{
    if (OnMouseMove)
        OnMouseMove(this, modifiers, pos.x(), pos.y());
}

void TZavLEADViewer::PassMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos)
{
    if (OnMouseUp)
        OnMouseUp(this, button, modifiers, pos.x(), pos.y());
}

void TZavLEADViewer::ZoomByAt(const QPoint &pos, double factor)
{
    // The factor is relative to the current scale: 1.25 at scale 40 asks for 50.
    ZoomCenterScreen(pos.x(), pos.y(), Scale() * factor);
}

void TZavLEADViewer::MousePan(const QPoint &pos, const QPoint &anchor)
{
    DoMousePan(pos.x(), pos.y(), anchor.x(), anchor.y());
}

void TZavLEADViewer::PanDragEnded()
{
    // PaintDrawing can skip OnDraw during a pan, so the owner gets its turn to draw once the drag
    // is over.
    FireDraw();
}

// Draws the dashed outline straight onto the canvas. In pmNotXor mode a black pen inverts the
// pixels beneath, so a second call with the same corners removes the outline; the corners must
// match exactly for that.
void TZavLEADViewer::DrawZoomRectangle(const QRect &corners)
{
    paint::TCanvas *c = fPaintBox->Canvas();
    const paint::TPen saved = c->Pen;
    c->Pen.Color = rtl::clBlack;
    c->Pen.Style = paint::psDash;
    c->Pen.Width = 1;
    c->Pen.Mode = paint::TPenMode::pmNotXor;
    // Five points, the last equal to the first, because a polyline does not close itself.
    const QPoint outline[] = {QPoint(corners.left(), corners.top()), QPoint(corners.right(), corners.top()),
                              QPoint(corners.right(), corners.bottom()), QPoint(corners.left(), corners.bottom()),
                              QPoint(corners.left(), corners.top())};
    c->Polyline(outline);
    // The owner draws on this canvas too, through DrawCanvas, so its pen is put back.
    c->Pen = saved;
}
