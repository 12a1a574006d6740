#pragma once
// The CAD magnifier: the drawing at a high scale in a panel of its own, centred on the point the
// viewer passes, with a red cross-hair there, or a small square while object snapping is on.
#include "display/ZavAdvCMagPan.h"

class TfrmAdvCMag : public TfrmAdvCMagPan_Base
{
    Q_OBJECT
public:
    explicit TfrmAdvCMag(QWidget *parent = nullptr);

    void ResizeFinished() override { }
    void RefreshView() override;
    // From now on PanTo acts.
    void Initialise();
    void PanTo(double X, double Y);
    bool ObjectSnap() const { return fObjectSnap; }
    void setObjectSnap(bool value);
    QRect DrawArea() const { return PaintBox1->Navigator()->rect(); }
    // The slider sets the panel's scale: position x MaxZoom / 100.
    void ApplySlider();

protected:
    void SliderChanged(int position) override;
    void PaintOverlay(QPainter &p, const QRect &clientRect) override;
    void Shown() override;

    bool fPanInhibit = true;
    bool fObjectSnap = false;
};

class TZavAdvCMag : public TZavAdvCMagPan_Base
{
    Q_OBJECT
public:
    explicit TZavAdvCMag(QObject *owner);
    ~TZavAdvCMag() override;

    void ShowWindow() override;
    void HideWindow() override;
    bool ObjectSnap() const { return fObjectSnap; }
    void setObjectSnap(bool value);
    QRect DrawArea() const { return Form() ? Form()->DrawArea() : QRect(0, 0, 1, 1); }
    void PanTo(double X, double Y);
    TfrmAdvCMag *Form() const { return static_cast<TfrmAdvCMag *>(fForm.get()); }

private:
    bool fObjectSnap = false;
};
