#include "display/ZavCADPaintBox.h"

#include "platform/rtl/Rounding.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

int rounded(double value)
{
    return rtl::RoundToInt(value);
}

} // namespace

TZavCADPaintBox::TZavCADPaintBox(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(105, 105);
}

void TZavCADPaintBox::setDrawingRect(const cad::TFRect &value)
{
    fDrawingRect = value;
    fIntDrawingRect = value;
    fDrawingWidth = std::fabs(value.right() - value.left());
    fDrawingHeight = std::fabs(value.bottom() - value.top());
    fAspect = fDrawingHeight == 0 ? 22.0 / 17.0 : fDrawingWidth / fDrawingHeight;
    setSourceRect(value);
}

int TZavCADPaintBox::SizeX() const
{
    return rounded(fDrawingWidth);
}

int TZavCADPaintBox::SizeY() const
{
    return rounded(fDrawingHeight);
}

void TZavCADPaintBox::setSourceRect(const cad::TFRect &value)
{
    if (fDestRect.left() == fDestRect.right())
        return;
    const double width = value.right() - value.left();
    const double height = value.bottom() - value.top();
    if (std::fabs(width * height) < 1e-10)
        return;
    fSourceRect = value;
    fOriginalSourceRect = value;
    fCenter = TZavRealPoint{(fDestRect.left() + fDestRect.right()) / 2.0, (fDestRect.top() + fDestRect.bottom()) / 2.0};
    if (fDrawingWidth == 0)
        return;
    double factor = std::fabs(TRectWidth(fDestRect) / width);
    // A CAD page fills the destination both ways: the larger factor wins.
    if (!fRasterMode)
        factor = std::max(factor, std::fabs(TRectHeight(fDestRect) / height));
    if (factor != fCnvFactor)
        fCnvFactor = factor;
}

int TZavCADPaintBox::PDFScale() const
{
    return rounded(fCnvFactor * 100);
}

// Where the drawing's origin lies: the source's corner is at the destination's, so the origin is
// the source's offset before it. Screen positions convert back through it to the drawing points
// they came from.
QPoint TZavCADPaintBox::RasterSourcePt() const
{
    return QPoint(rounded(fDestRect.left() - fSourceRect.left() * fCnvFactor),
                  rounded(fDestRect.top() - fSourceRect.top() * fCnvFactor));
}

void TZavCADPaintBox::setRotated(bool value)
{
    if (value == fRotated)
        return;
    fRotated = value;
    const cad::TFRect drawing = fDrawingRect;
    fDrawingRect.TopLeft = fIntDrawingRect.BottomRight;
    fDrawingRect.BottomRight = fIntDrawingRect.TopLeft;
    fIntDrawingRect.TopLeft = drawing.BottomRight;
    fIntDrawingRect.BottomRight = drawing.TopLeft;
}

// A turned CAD page carries the destination's corner as every other case does, so that a printed
// view narrowed away from the page's corner keeps the takeoff on the drawing.
QPoint TZavCADPaintBox::PrintDrawingToScreen(const TZavRealPoint &InPoint, bool Rotated) const
{
    const cad::TFRect &s = fSourceRect;
    const double f = fCnvFactor;
    const int left = fDestRect.left(), top = fDestRect.top();
    if (!Rotated) {
        const int x = rounded(f * (InPoint.X - s.left())) + left;
        const int y = fRasterMode ? rounded(f * (InPoint.Y - s.top())) + top : rounded(f * (s.top() - InPoint.Y)) + top;
        return QPoint(x, y);
    }
    if (fRasterMode)
        return QPoint(rounded(f * (InPoint.Y - s.left())) + left,
                      rounded(f * ((fDrawingHeight - InPoint.X) - s.top())) + top);
    return QPoint(rounded((-s.left() - InPoint.Y) * f) + left, rounded((s.top() - InPoint.X) * f) + top);
}

int TZavCADPaintBox::XDrawingToScreen(double DwgX, bool Rotate) const
{
    const cad::TFRect &s = fSourceRect;
    if (fRasterMode)
        return rounded((DwgX - s.left()) * fCnvFactor) + fDestRect.left();
    if (Rotate)
        return fDestRect.bottom() - rounded((DwgX - s.left()) * fCnvFactor);
    return fDestRect.left() + rounded((DwgX - s.left()) * fCnvFactor);
}

int TZavCADPaintBox::YDrawingToScreen(double DwgY, bool Rotate) const
{
    const cad::TFRect &s = fSourceRect;
    if (fRasterMode)
        return rounded((DwgY - s.top()) * fCnvFactor) + fDestRect.top();
    if (Rotate)
        return fDestRect.left() - rounded(fCnvFactor * (DwgY - s.left()));
    // Y counts up from the source's top edge, which stands at the destination's top.
    return fDestRect.top() + rounded(fCnvFactor * (s.top() - DwgY));
}

double TZavCADPaintBox::XScreenToDrawing(int ScrnX) const
{
    if (fRasterMode)
        return (ScrnX - RasterSourcePt().x()) / fCnvFactor;
    return (ScrnX - fDestRect.left()) / fCnvFactor + fSourceRect.left();
}

double TZavCADPaintBox::YScreenToDrawing(int ScrnY) const
{
    if (fRasterMode)
        return (ScrnY - RasterSourcePt().y()) / fCnvFactor;
    return fSourceRect.top() - (ScrnY - fDestRect.top()) / fCnvFactor;
}

void TZavCADPaintBox::getCenter(int &X1, int &Y1) const
{
    X1 = rounded((fSourceRect.left() + fSourceRect.right()) / 2);
    Y1 = rounded((fSourceRect.top() + fSourceRect.bottom()) / 2);
}

void TZavCADPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (OnPaint)
        OnPaint(painter, rect(), this);
}

void TZavCADPaintBox::mousePressEvent(QMouseEvent *event)
{
    fPanStart = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void TZavCADPaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    panBy(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

// The drawing follows the pointer: a raster page's Y runs with the screen's, a CAD drawing's
// against it.
void TZavCADPaintBox::panBy(const QPoint &to)
{
    if (fCnvFactor == 0)
        return;
    const double dx = (to.x() - fPanStart.x()) / fCnvFactor;
    const double dy = (to.y() - fPanStart.y()) / fCnvFactor;
    cad::TFRect s = fSourceRect;
    s.TopLeft.X -= dx;
    s.BottomRight.X -= dx;
    const double shift = fRasterMode ? -dy : dy;
    s.TopLeft.Y += shift;
    s.BottomRight.Y += shift;
    fSourceRect = s;
    fOriginalSourceRect = s;
    update();
}
