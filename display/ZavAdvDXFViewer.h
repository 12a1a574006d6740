#pragma once
// The CAD viewer the takeoff window and the drawing manager place on their forms: the CAD viewer
// with its pan window and magnifier, which it creates, wires to itself, hands the drawing and
// keeps in step with the view.
#include "display/ZavAdvCMag.h"
#include "display/ZavAdvCPan.h"
#include "display/ZavDXFViewer_Base.h"

class TZavAdvDXFViewer : public TZavDXFViewer_Base
{
    Q_OBJECT
public:
    explicit TZavAdvDXFViewer(QWidget *parent = nullptr);
    ~TZavAdvDXFViewer() override;
    void setAppColor(rtl::TColor v) override;

    void setEntitySnap(bool value) override;
    void setFont(QFont *value) override;
    void setMagPanMessageHandle(QObject *value) override;
    void setSelectEntityEnable(bool value) override;
    bool MagWindowVisible() const override;
    void setMagWindowVisible(bool value) override;
    void setMagWindowZoom(double value) override;
    double MagWindowZoom() const override;
    bool PanWindowVisible() const override;
    void setPanWindowVisible(bool value) override;
    void setININame(const QString &value) override;
    void setRegistryKey(const QString &value) override;
    void setUseRegistry(bool value) override;
    int PanWindowHeight() const override;
    void setPanWindowHeight(int value) override;
    int PanWindowWidth() const override;
    void setPanWindowWidth(int value) override;
    void setPanContDisplay(bool value) override;
    TZavViewerType ViewerType() const override { return tv_CAD; }
    void ChangeBuffer() override;
    void CloseWindows() override;
    void HideWindows() override;
    void Initialize() override;
    void RestoreWindows() override;
    void UpdatePanWindow() override;
    void UpdateMagWindow(const TZavRealPoint &AMagCenter) override;
    void UpdateMagWindowAtPoint(const TZavRealPoint &APoint) override { UpdateMagWindow(APoint); }
    void setFormStyler(TAdvFormStyler *value) override;

    // Zooms to a project rectangle given by its origin and extents in drawing units.
    void ZoomProject(const TZavRealPoint &AOrigin, const TZavRealPoint &AExtents, int ADrawingIndex);

    TZavAdvCPan *PanWindow() const { return fZavCPan; }
    TZavAdvCMag *MagWindow() const { return fZavCMag; }

private:
    // Wires the tool windows to the viewer.
    void Loaded();

    TZavAdvCPan *fZavCPan = nullptr;
    TZavAdvCMag *fZavCMag = nullptr;
};
