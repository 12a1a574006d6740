#pragma once
// The elastic line that follows the pointer while a takeoff is drawn: from the last fixed point
// to the pointer and, for an area, on to the first point, with an optional snap square around
// the pointer's point. It draws in an inverting pen on its owner's canvas and remembers what it
// drew, so it can take the band off again; drawing points become canvas points through its owner.
// An owner that paints its view afresh at every paint gives it no canvas: the band then keeps
// what it would have drawn, tells the owner through OnBandChanged, and the owner paints it over
// its view with PaintBand.
#include "model/TakeoffConstants.h"

#include <QObject>
#include <QPoint>
#include <functional>

namespace paint {
class TCanvas;
}

using TRubberbandScaledPointEvent = std::function<void(double X, double Y, QPoint &P, QObject *Sender)>;

class TZavRubberband : public QObject
{
    Q_OBJECT
public:
    explicit TZavRubberband(QObject *owner = nullptr);

    // Takes the band on the canvas off and, when enabled and bShow is set, draws the new one;
    // the same band asked for again is left standing.
    void Rubberband(const TZavRealPoint &pT1, const TZavRealPoint &pT2, const TZavRealPoint &pT3, bool bShow,
                    bool bSnap, int Count);
    void BandOff();
    void BandOff(bool bSnap);
    QPoint OffsetScalePoint(double X, double Y);
    // Draws the band that is on, as it stands, on a canvas of the owner's paint.
    void PaintBand(paint::TCanvas &canvas);

    rtl::TColor LineColor() const { return fLineColor; }
    void setLineColor(rtl::TColor value);
    int LineWidth() const { return FLineWidth; }
    void setLineWidth(int value);
    bool RubberBandOn() const { return fRubberBandOn; }
    int BandCount() const { return fBandCount; }
    void setBandCount(int value) { fBandCount = value; }
    paint::TCanvas *Canvas() const { return fCanvas; }
    void setCanvas(paint::TCanvas *value) { fCanvas = value; }
    bool Enabled() const { return FEnabled; }
    void setEnabled(bool value) { FEnabled = value; }
    bool SnapBand() const { return fSnapBand; }
    void setSnapBand(bool value) { fSnapBand = value; }
    TZavRealPoint RubberbandStart() const { return fRubberbandStart; }
    void setRubberbandStart(const TZavRealPoint &value) { fRubberbandStart = value; }
    TZavRealPoint RubberbandEnd() const { return fRubberbandEnd; }
    void setRubberbandEnd(const TZavRealPoint &value) { fRubberbandEnd = value; }

    TRubberbandScaledPointEvent OnGetScaledPoint;
    // Without a canvas: the band was put on or taken off, and the owner's view is to paint again.
    TNotifyEvent OnBandChanged;

private:
    void drawBand(paint::TCanvas *canvas, const TZavRealPoint &P1, const TZavRealPoint &P2, const TZavRealPoint &P3,
                  bool snap, int count);

    bool fSnapBand = false;
    paint::TCanvas *fCanvas = nullptr;
    bool fRubberBandOn = false;
    bool fRubberBanding = false;
    TZavRealPoint fRubberBand1, fRubberBand2, fRubberBand3;
    rtl::TColor fLineColor = rtl::clBlack;
    int fBandCount = 0;
    TZavRealPoint fRubberbandStart, fRubberbandEnd;
    bool FEnabled = true;
    int FLineWidth = 1;
    bool FSnap = false;
};
