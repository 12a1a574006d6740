#pragma once
// The raster and PDF viewer the takeoff window and the drawing manager place on their forms: the
// PDF-capable viewer with a magnifier and a pan window, which it creates, wires to itself and
// keeps in step with the view. It offers the layer panel and the drawing cache its image and
// snapping index through the viewer access interface, which they find on any viewer.
#include "display/ZavAdvLMag.h"
#include "display/ZavAdvLPan.h"
#include "display/ZavVectorViewer.h"
#include "display/ZavViewerAccess.h"

RTL_DECLARE_EXCEPTION(eVectorViewerException, rtl::Exception)

class TZavAdvVectorViewer : public TZavVectorViewer_Base, public TZavVectorViewerAccess
{
    Q_OBJECT
public:
    explicit TZavAdvVectorViewer(QWidget *parent = nullptr);
    ~TZavAdvVectorViewer() override;
    void setAppColor(rtl::TColor v) override;

    void setMagPanMessageHandle(QObject *value) override;
    bool MagWindowVisible() const override { return false; }
    void setMagWindowVisible(bool value) override;
    void setMagWindowZoom(double value) override;
    double MagWindowZoom() const override;
    bool PanWindowVisible() const override;
    void setPanWindowVisible(bool value) override;
    void setININame(const QString &value) override;
    int PanWindowHeight() const override;
    void setPanWindowHeight(int value) override;
    int PanWindowWidth() const override;
    void setPanWindowWidth(int value) override;
    void HideWindows() override;
    void RestoreWindows() override;
    // Closes both tool windows, keeping their sizes.
    void CloseWindows() override;
    void UpdatePanWindow() override;
    void UpdateMagWindow(const TZavRealPoint &AMagCenter) override;

    TZavVectorImage *LEADImage() const override { return VectorImage(); }
    bool EnableResizeTimer() const override { return TZavVectorViewer_Base::EnableResizeTimer(); }
    void setEnableResizeTimer(bool value) override { TZavVectorViewer_Base::setEnableResizeTimer(value); }
    void setSnapMatrixValid(bool value) override { TZavVectorViewer_Base::setSnapMatrixValid(value); }

    TZavAdvLMag *MagWindow() const { return FMagWindow; }
    TZavAdvLPan *PanWindow() const { return FPanWindow; }

private:
    void configure(TZavAdvLMagPan_Base *window, const QString &section);
    void paintPart(QPainter &canvas, const QRect &source, const QRect &dest);

    TZavAdvLMag *FMagWindow = nullptr;
    TZavAdvLPan *FPanWindow = nullptr;
};
