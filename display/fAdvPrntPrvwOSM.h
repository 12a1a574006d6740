#pragma once
// The print preview of one drawing of a workbook with the takeoff cells chosen for printing, as
// the takeoff interface component opens it. It supplies the drawing its bases leave open, one of
// two ways: a raster or PDF page is painted straight from the takeoff window's own viewer bitmap
// (shared, never copied: turning the page turns that bitmap, and the preview turns it back before
// it lets go of it), a CAD drawing is opened once more in a CAD panel of the preview's own with the
// CAD viewer's layout, layers and display settings. Its own draw list draws the takeoff over the
// drawing on screen and on the printed page, both through the CAD paint box's mapping.
#include "display/ZavCADPaintBox.h"
#include "display/fAdvPrntPrvwOS.h"
#include "model/FileKinds.h"

#include <QPointer>

// The draw list's header is kept out of this one: its point-event type shares a name with the
// rubber band's, and the two meet where the meta-object code is compiled together.

class TZavAdvDrawListN;
class TZavAdvVectorViewer;
class TZavCustomViewer;
class TZavLEADImage;
class TZavsgImage;

class TfrmAdvPrintPrvwOSM : public TfrmAdvPrintPrvwOS
{
    Q_OBJECT
public:
    explicit TfrmAdvPrintPrvwOSM(QWidget *parent = nullptr);
    // Turns the takeoff window's bitmap back when the preview still holds it turned.
    ~TfrmAdvPrintPrvwOSM() override;

    TZavCADPaintBox *pbCAD = nullptr;
    TZavAdvDrawListN *DrawListN() const;
    TZavsgImage *CADNav() const { return fCADNav; }
    // The CAD panel while the drawing goes the CAD way, else none.
    TZavsgImage *ActiveNav() const { return fActiveNav; }

    // The filling calls of the takeoff interface component.
    cad::TFRect DrawingRect() const { return pbCAD->DrawingRect(); }
    void setDrawingRect(const cad::TFRect &value) { pbCAD->setDrawingRect(value); }
    bool EnableAcrobat() const { return fEnableAcrobat; }
    void setEnableAcrobat(bool value) { fEnableAcrobat = value; }
    TsvFileType FileType() const { return fFileType; }
    virtual void SetFileType(TsvFileType Value);
    void setFileType(TsvFileType Value) { SetFileType(Value); }
    // The takeoff window's raster and PDF viewer; its image's bitmap is painted and printed.
    TZavAdvVectorViewer *LEADViewer() const;
    void setLEADViewer(TZavAdvVectorViewer *value);
    // The takeoff window's selected viewer: the CAD way reads its file, layout, layers and display
    // settings.
    TZavCustomViewer *SelectedViewer() const;
    virtual void SetSelectedViewer(TZavCustomViewer *Value);
    void setSelectedViewer(TZavCustomViewer *Value) { SetSelectedViewer(Value); }
    bool SuppressScaleMessage() const { return fSuppressScaleMsg; }
    void setSuppressScaleMessage(bool value) { fSuppressScaleMsg = value; }
    // Always true: the drawing is taken from the takeoff window, nothing is opened here.
    bool LoadDrawingFile(const QString &sFileName, int iPage, int iRotation) override;
    bool MultiDrawingPrint() const override;

    // Which way the drawing goes for the current file kind and the draw list's viewer.
    bool TakesCADWay() const;
    bool TakesRasterWay() const;
    // The shared bitmap's turn applied by this preview, in hundredths of a degree: 0 or -9000.
    int RasterRotation() const { return fRasterRotation; }
    double AspectRatio() const { return fAspectRatio; }

    void UpdatePageLayout() override;
    // Prints (or exports) the drawing's part shown, then puts the screen mapping back, also when
    // the print fails.
    void PrintSheet(bool ToFile, const QString &FileName) override;
    void CalcDrawingRect(cad::TFRect &R, double Factor) override;
    void CalcDrawingRectAt(cad::TFRect &R, double Factor, double CX, double CY) override;
    void ShowDrawingRect(const cad::TFRect &R) override;
    void RotateCounterClockwise() override;
    void RotateClockwise() override;
    void RefreshPreview() override;
    void setUseStyles(bool value) override;
    void CellChanged() override;
    double FitFactor(double MinX, double MinY, double MaxX, double MaxY) override;
    void cmbScaleClick() override;

    virtual bool PrepareCAD(const QString &sFileName, int iPage, int iRotation);
    bool PrepareRaster(const QString &sFileName, int iPage, int iRotation);
    // The drawing's part of one printed page: the view takes the source rectangle's shape, the
    // drawing is drawn into it and the takeoff is printed in the same mapping.
    virtual void PrintDrawingPart(QPainter *DC, int PageWidth, int PageHeight, double PixelX, double PixelY,
                                  bool Rotate, double &OriginX, double &OriginY, QRect &View);

    void sbFontClick();
    void sbOptionsClick();
    void sbStylesClick();
    void sbPort_LandClick();
    void sbRotCCWClick();
    void sbRotCWClick();
    void sbHelpClick();

    // The size information that Alt with the Help button shows.
    QString SizeInformation() const;

protected:
    void FormShow() override;
    void FormClose() override;
    // Not while a print runs: the print still paints from the shared bitmap.
    bool FormCloseQuery() override;
    void pbCADPaint(QPainter &canvas);

private:
    // Loading and the fitting factor take the CAD way also for a drawing of a viewer kind that
    // shows neither way.
    bool loadsCADWay() const;
    // The shared bitmap turned to the angle (0 or -9000) from where it stands now; false when the
    // image refused, and then the recorded turn stays what the bitmap really has.
    bool turnSharedBitmap(int angle);
    // Whatever turn this preview gave the shared bitmap is undone.
    void releaseSharedBitmap();
    TZavLEADImage *sharedImage() const;
    // The drawing rectangle of the whole drawing as it now stands.
    cad::TFRect wholeDrawingRect() const;
    // onPaper: a PDF page is drawn afresh at the paper's resolution instead of from the bitmap.
    void paintDrawing(QPainter &painter, const QRect &dest, bool onPaper = false);
    void applyCADViewerSettings();
    QPoint printerPoint(double x, double y) const;

    QPointer<TZavsgImage> fCADNav;
    TZavsgImage *fActiveNav = nullptr;
    QPointer<TZavAdvVectorViewer> fLEADViewer;
    QPointer<TZavCustomViewer> fSelectedViewer;
    TsvFileType fFileType = svft_Unknown;
    bool fEnableAcrobat = false;
    bool fSuppressScaleMsg = false;
    int fRasterRotation = 0;
    // The image the turn was applied to, so it is turned back even after the viewer changed.
    QPointer<TZavLEADImage> fTurnedImage;
    TZavRealPoint fUnrotatedCenter{};
    double fAspectRatio = 1;
};
