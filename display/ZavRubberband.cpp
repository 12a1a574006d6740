/*
 * Draws and removes an elastic band by painting it twice with an inverting pen. Rubberband is the
 * central step: it takes off the band that stands, using the remembered points, snap flag and
 * count, then draws and remembers the new one. Whatever shapes the drawing, such as colour or
 * width, must therefore stay unchanged while a band is on.
 */
#include "display/ZavRubberband.h"

#include "platform/paint/Canvas.h"

#include <QScopeGuard>

TZavRubberband::TZavRubberband(QObject *owner) : QObject(owner) { }

QPoint TZavRubberband::OffsetScalePoint(double X, double Y)
{
    QPoint p(0, 0);
    if (OnGetScaledPoint)
        OnGetScaledPoint(X, Y, p, this);
    return p;
}

void TZavRubberband::drawBand(paint::TCanvas *canvas, const TZavRealPoint &P1, const TZavRealPoint &P2,
                              const TZavRealPoint &P3, bool snap, int count)
{
    // The points are converted before the canvas check, so the owner's OnGetScaledPoint is called
    // even when nothing gets drawn.
    const QPoint p1 = OffsetScalePoint(P1.X, P1.Y);
    const QPoint p2 = OffsetScalePoint(P2.X, P2.Y);
    const QPoint p3 = OffsetScalePoint(P3.X, P3.Y);
    if (!canvas)
        return;
    paint::TCanvas &c = *canvas;
    const paint::TPenMode savedMode = c.Pen.Mode;
    const int savedWidth = c.Pen.Width;
    c.Pen.Style = paint::psSolid;
    c.Pen.Color = fLineColor;
    c.Pen.Mode = paint::TPenMode::pmNotXor;
    c.Pen.Width = FLineWidth;
    if (snap) {
        // The square reaches h to each side of the second point: a line width of 2 gives h = 10
        // and a side of 20.
        const int h = FLineWidth * 5;
        c.MoveTo(p2.x() - h, p2.y() - h);
        c.LineTo(p2.x() + h, p2.y() - h);
        c.LineTo(p2.x() + h, p2.y() + h);
        c.LineTo(p2.x() - h, p2.y() + h);
        c.LineTo(p2.x() - h, p2.y() - h);
    }
    // A count of 0 leaves just the snap square, 1 draws the first segment, and 2 or more adds the
    // one to the third point.
    if (count > 0) {
        c.MoveTo(p1.x(), p1.y());
        c.LineTo(p2.x(), p2.y());
        if (count > 1)
            c.LineTo(p3.x(), p3.y());
    }
    c.MoveTo(p1.x(), p1.y());
    c.Pen.Color = rtl::clBlack;
    c.Pen.Style = paint::psSolid;
    c.Pen.Mode = savedMode;
    c.Pen.Width = savedWidth;
}

void TZavRubberband::Rubberband(const TZavRealPoint &pT1, const TZavRealPoint &pT2, const TZavRealPoint &pT3,
                                bool bShow, bool bSnap, int Count)
{
    // The owner's callbacks run during the work below; a call they make back into here is dropped.
    if (fRubberBanding)
        return;
    if (bShow && fRubberBandOn && pT1 == fRubberBand1 && pT2 == fRubberBand2 && pT3 == fRubberBand3)
        return;
    fRubberBanding = true;
    const auto done = qScopeGuard([this] { fRubberBanding = false; });
    const bool wasOn = fRubberBandOn;
    // Declared after the other guard, so it runs first: OnBandChanged fires with the final state
    // but while reentry is still blocked.
    const auto tell = qScopeGuard([this, wasOn] {
        if (!fCanvas && (wasOn || fRubberBandOn) && OnBandChanged)
            OnBandChanged(this);
    });
    if (fRubberBandOn) {
        // The old band must go with its own FSnap, which is why the new value is stored only
        // further down.
        drawBand(fCanvas, fRubberBand1, fRubberBand2, fRubberBand3, FSnap, fBandCount);
        fRubberBandOn = false;
        fRubberBand1 = fRubberBand2 = fRubberBand3 = TZavRealPoint{};
    }
    if (!FEnabled)
        return;
    FSnap = bSnap;
    if (bShow) {
        drawBand(fCanvas, pT1, pT2, pT3, bSnap, Count);
        fRubberBand1 = pT1;
        fRubberBand2 = pT2;
        fRubberBand3 = pT3;
        fBandCount = Count;
        fRubberBandOn = true;
    }
}

void TZavRubberband::PaintBand(paint::TCanvas &canvas)
{
    if (fRubberBandOn)
        drawBand(&canvas, fRubberBand1, fRubberBand2, fRubberBand3, FSnap, fBandCount);
}

void TZavRubberband::BandOff()
{
    // The arguments refer to the very fields the call resets; with bShow false it does not read
    // them.
    if (fRubberBandOn)
        Rubberband(fRubberBand1, fRubberBand2, fRubberBand3, false, FSnap, fBandCount);
}

void TZavRubberband::BandOff(bool bSnap)
{
    BandOff();
    FSnap = bSnap;
}

void TZavRubberband::setLineColor(rtl::TColor value)
{
    // The band has to be erased in the colour it was drawn with, so this comes before the change.
    BandOff(FSnap);
    fLineColor = value;
}

void TZavRubberband::setLineWidth(int value)
{
    BandOff(FSnap);
    FLineWidth = value;
}
