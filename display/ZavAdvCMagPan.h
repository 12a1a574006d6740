#pragma once
// The CAD tool windows' shared layer: each window holds a CAD image panel of its own over the
// viewer's drawing (shared, never copied), with a view of its own, and a slider from 1 to 100
// mapped onto scales around the drawing's fitting scale.
#include "display/ZavAdvMagPan.h"
#include "display/ZavCAD.h"

// The message a CAD tool window posts to itself once shown, so that its first fit uses its
// final size.
constexpr int kCADToolWindowShownMessage = WM_USER + 25;

class TfrmAdvCMagPan_Base : public TfrmAdvMagPan_Base
{
    Q_OBJECT
public:
    explicit TfrmAdvCMagPan_Base(QWidget *parent = nullptr);

    TZavsgImage *PaintBox1;
    TNotifyEvent OnClose;

    virtual void setInitialScale(double value);
    double InitialScale() const { return FInitialScale; }
    // Called once the user stopped resizing.
    virtual void ResizeFinished() = 0;
    // The scale the slider stands for: a fifth of the fitting scale (just above, at 1) to ten times it.
    virtual double Zoom() const;
    virtual void RefreshView() = 0;
    virtual void setCADGraphic(std::shared_ptr<cad::CadDrawing> value);
    virtual void setTrackBarPosition(double value);
    // Moves the slider without the slider's own handling.
    virtual void setZoom(double value);

    double TrackBarPosition() const { return TrackBar1->value(); }
    std::shared_ptr<cad::CadDrawing> CADGraphic() const { return PaintBox1->Graphic(); }
    QString FileName() const { return FFileName; }
    void setFileName(const QString &value) { FFileName = value; }
    int Page() const { return FPage; }
    void setPage(int value) { FPage = value; }
    bool InvertVertical() const { return fInvertVertical; }
    void setInvertVertical(bool value) { fInvertVertical = value; }
    // The largest magnifier scale; -1 until the window has been shown.
    double MaxZoom() const { return FMaxZoom; }
    int DrawingWidth() const { return fDrawingWidth; }
    int DrawingHeight() const { return fDrawingHeight; }

protected:
    bool event(QEvent *event) override;
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timResizeTimer() override;
    void PosSaverRestoring(QObject *sender) override;
    void PosSaverSaving(QObject *sender) override;
    // The shown message was handled: the window's own first step.
    virtual void Shown() { }
    // The user moved the slider.
    virtual void SliderChanged(int position) = 0;
    // Draws the window's mark over the panel's picture.
    virtual void PaintOverlay(QPainter &p, const QRect &clientRect) = 0;
    void moveSlider(int position);

    bool fInvertVertical = false;
    QString FFileName;
    int FPage = 0;
    double FInitialScale = 0;
    int fDrawingHeight = 0;
    int fDrawingWidth = 0;
    bool fZoomChange = false;
    bool fResizing = false;
    double FMaxZoom = -1;
    double FMinScale = 0;
    double FScaleFactor = 0;
    bool fSettingSlider = false;
    int fTrackBarPos = 10;
};

class TZavAdvCMagPan_Base : public TZavAdvMagPan_Base
{
    Q_OBJECT
public:
    explicit TZavAdvCMagPan_Base(QObject *owner);

    virtual double Zoom();
    virtual void setCADGraphic(std::shared_ptr<cad::CadDrawing> value);
    virtual void setZoom(double value);

    void ShowWindow() override;
    std::shared_ptr<cad::CadDrawing> CADGraphic() const { return FCADGraphic; }
    QString FileName() const { return FFileName; }
    void setFileName(const QString &value);
    int Page() const { return FPage; }
    void setPage(int value);
    double InitialScale() const { return FInitialScale; }
    void setInitialScale(double value);
    bool InvertVertical() const { return fInvertVertical; }
    void setInvertVertical(bool value);
    double MaxZoom() const { return CForm() ? CForm()->MaxZoom() : -1; }
    TfrmAdvCMagPan_Base *CForm() const { return static_cast<TfrmAdvCMagPan_Base *>(fForm.get()); }

protected:
    // Hands the stored settings to a new form.
    void passToForm();

    QString FFileName;
    int FPage = 0;
    double FInitialScale = 0;
    double fZoom = 0;
    bool fInvertVertical = true;
    std::shared_ptr<cad::CadDrawing> FCADGraphic;
};
