#pragma once
// The on-screen layer of the takeoff interface component: measuring on a drawing shown in the
// window. It adds the drawing's file, page, zoom, origin and rotation, opening a drawing for a
// cell, and the cell's takeoff text in and out.
#include "workspace/interface/ZavAdvCustomDigitizerInterfaceVB.h"

#include <QPoint>

class TZavAdvCustomDigitizer_InterfaceOnScreen : public TZavAdvCustomDigitizerInterfaceVB
{
    Q_OBJECT
public:
    explicit TZavAdvCustomDigitizer_InterfaceOnScreen(QObject *owner = nullptr);

    bool DefaultCADColor = true;
    bool DefaultCADThickLines = true;
    bool DefaultCADBonW = true;

    bool AlwaysSaveChanges() const;
    void setAlwaysSaveChanges(bool value);
    bool CADScaling() { return GetCADScaling(); }
    QString DefaultDrawingFilePath() const;
    void setDefaultDrawingFilePath(const QString &value);
    QString DrawingFilePath() const;
    void setDrawingFilePath(const QString &value);
    int DPI() const;
    bool DrawingLoaded() const;
    QString FileName() const;
    int Page() const;
    double OrgX() const;
    void setOrgX(double value);
    double OrgY() const;
    void setOrgY(double value);
    int Rotation() const;
    void setRotation(int value);
    bool ScalePrompt() const;
    bool ShowClosePrompt() const;
    void setShowClosePrompt(bool value);
    int SnapAngle() const;
    int SnapGrid() const;
    double Zoom() const;
    void setZoom(double value);
    QPoint ZoomOrigin() const;
    void setZoomOrigin(const QPoint &value);

    virtual bool GetCADScaling();
    // Loads the drawing and shows it for the user to accept (or to rotate and deskew): true when
    // the user accepted it, or at once when accepting is switched off.
    virtual bool Digitize_OpenDrawingFile(const QString &sFileName, int iPage, bool ARotateDeskew);
    // Measures a known distance on the drawing: 1 done, with the units, the nearest standard
    // scale's name, the factor and the skew written; 2 cancelled; 3 failed.
    virtual int Digitize_Scale_N(int &iUnits, QString &sScale, double &nFactor, double &nSkew) = 0;
    virtual void PrintInitiate() = 0;

    void SetFactor(double Value) override;
    void SetSRC(const QString &Value) override;
    TZavAdvStyleSet *GetStyleSetControl() override;
    void Append(const QString &buffer, const QString &AppendCell) override;
    void LoadW(const QString &buffer) override;
    QString compressDrawing() override;
    void Clear() override;
    void PrintSetup() override;
};
