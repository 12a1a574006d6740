#pragma once
#include "display/fAdvPrntPrvw.h"

// The print preview of takeoffs measured on screen: switches for showing the drawing and the
// takeoff, the printed scale chosen from the extents of what is printed, and printing through
// the draw list. Loading and painting the drawing are its descendant's.
class TfrmAdvPrintPrvwOS : public TfrmAdvPrintPrvw
{
    Q_OBJECT
public:
    TfrmAdvPrintPrvwOS(TZavAdvCustomDrawListVB *drawlist, QWidget *parent = nullptr);

    TZavAdvGlowButton *sbDrawing = nullptr;
    TZavAdvGlowButton *sbTakeoff = nullptr;

    StyleSource *StyleControl() const { return fDrawlist->StyleControl(); }
    void setStyleControl(StyleSource *value) { fDrawlist->setStyleControl(value); }
    // The centre of what is printed, in drawing coordinates.
    TZavRealPoint CenterPoint() const { return fCenterPoint; }

    virtual void CalcDrawingRectAt(cad::TFRect &R, double Factor, double CX, double CY) = 0;
    virtual void CellChanged() = 0;
    virtual double FitFactor(double MinX, double MinY, double MaxX, double MaxY) = 0;
    virtual bool LoadDrawingFile(const QString &sFileName, int iPage, int iRotation) = 0;

    void SetPrintFactor(double Factor) override;
    void SetPrintFactorY(double Factor) override;
    void PrintAppend(const QString &buffer, const QString &AppendCell) override;
    // Prints, or exports to the PDF file, with the window's switches; false when the print
    // failed (the draw list has said why).
    bool PrintDrawList(int OriginX, int OriginY, const QString &FileName, bool Export);

    void sbMeasurementsClick();
    void cmbScaleClick() override;

protected:
    void FormShow() override;
    void FormClose() override;
    // This preview closes also while an action runs.
    bool FormCloseQuery() override { return true; }
    void FormPosSaverRestoring(QObject *sender) override;
    void FormPosSaverSaving(QObject *sender) override;
    void pnlControlResize() override;
    // The extents of everything printed: the centre, and the largest standard scale at which it
    // fits the page.
    void previewExtents(double MinX, double MinY, double MaxX, double MaxY);

    bool fInhibitPainting = false;
    bool fPaintRequired = false;
    TZavRealPoint fCenterPoint;
};
