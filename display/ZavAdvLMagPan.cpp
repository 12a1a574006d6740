/*
 * Holds what the raster tool windows share: the zoom slider, the conversion between drawing and
 * panel pixels, and an owner that outlives its form. The owner keeps the rectangles and events and
 * copies them to the form whenever one exists, so they can be set before the window is shown.
 * Derived forms supply PaintFrame.
 */
#include "display/ZavAdvLMagPan.h"

#include "platform/rtl/Rounding.h"

#include <QSlider>

TfrmAdvLMagPan_Base::TfrmAdvLMagPan_Base(QWidget *parent) : TfrmAdvMagPan_Base(parent)
{
    setWindowTitle(QStringLiteral("LEAD Mag/Pan Base"));
    PaintBox1 = new TZavViewPaintBox(pnlDlgMain);
    SetAlign(PaintBox1, alClient);
    PaintBox1->OnPaintFrame = [this] { return PaintFrame(); };
    fSettingZoom = true;
    TrackBar1->setRange(1, 200);
    TrackBar1->setValue(1);
    fSettingZoom = false;
    // The slider signals every change of value, whether it comes from the user or from code;
    // fSettingZoom tells the two apart.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int position) {
        if (!fSettingZoom)
            ZoomChanged(position);
    });
}

int TfrmAdvLMagPan_Base::Zoom() const
{
    return TrackBar1->value();
}

// The slider limits the value to its range, so 300 becomes 200.
void TfrmAdvLMagPan_Base::setZoom(int value)
{
    fSettingZoom = true;
    TrackBar1->setValue(value);
    fSettingZoom = false;
}

void TfrmAdvLMagPan_Base::ZoomChanged(int position)
{
    if (!isVisible() || !OnZoom)
        return;
    fZoomChange = true;
    // The destructor clears the flag on every way out, also when the OnZoom handler throws.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{fZoomChange};
    OnZoom(position, this);
}

// Only the heights count: a picture 150 high over a drawing 600 high gives 0.25. A drawing of zero
// height keeps the earlier scale.
void TfrmAdvLMagPan_Base::recomputeScale()
{
    if (TRectHeight(fDrawingRect) != 0)
        fScale = double(TRectHeight(fPictureRect)) / TRectHeight(fDrawingRect);
}

void TfrmAdvLMagPan_Base::setDrawingRect(const QRect &value)
{
    fDrawingRect = value;
    recomputeScale();
}

void TfrmAdvLMagPan_Base::setPictureRect(const QRect &value)
{
    fPictureRect = value;
    recomputeScale();
}

// At scale 0.25 with the picture's left at 10, x = 50 becomes 210, and ToPaintBox turns 210 back
// into 50. Before a scale is known the picture's corner is returned, which avoids dividing by
// zero.
QPoint TfrmAdvLMagPan_Base::ToDrawing(const QPoint &P) const
{
    if (fScale == 0)
        return fPictureRect.topLeft();
    return QPoint(rtl::RoundToInt(P.x() / fScale) + fPictureRect.left(),
                  rtl::RoundToInt(P.y() / fScale) + fPictureRect.top());
}

QPoint TfrmAdvLMagPan_Base::ToPaintBox(const QPoint &P) const
{
    return QPoint(rtl::RoundToInt((P.x() - fPictureRect.left()) * fScale),
                  rtl::RoundToInt((P.y() - fPictureRect.top()) * fScale));
}

// Both panels are laid out first, because PaintBox1 fills pnlDlgMain and could otherwise report an
// outdated size.
QSize TfrmAdvLMagPan_Base::PaintBoxSize()
{
    pnlDialog->Realign();
    pnlDlgMain->Realign();
    return PaintBox1->size();
}

TZavAdvLMagPan_Base::TZavAdvLMagPan_Base(QObject *owner) : TZavAdvMagPan_Base(owner) { }

void TZavAdvLMagPan_Base::setDrawingRect(const QRect &value)
{
    fDrawingRect = value;
    if (LForm())
        LForm()->setDrawingRect(value);
}

void TZavAdvLMagPan_Base::setPictureRect(const QRect &value)
{
    fPictureRect = value;
    if (LForm())
        LForm()->setPictureRect(value);
}

void TZavAdvLMagPan_Base::setOnPaintDrawing(TZavMagPanPaintEvent value)
{
    fOnPaintDrawing = std::move(value);
    if (LForm())
        LForm()->OnPaintDrawing = fOnPaintDrawing;
}

void TZavAdvLMagPan_Base::setOnZoom(TZoomNotifyEvent value)
{
    fOnZoom = std::move(value);
    if (LForm())
        LForm()->OnZoom = fOnZoom;
}

// The drawing rectangle is forgotten, so the owner has to set it again before the next showing;
// the picture rectangle and events stay.
void TZavAdvLMagPan_Base::HideWindow()
{
    TZavAdvMagPan_Base::HideWindow();
    fDrawingRect = QRect();
}

// Needs an existing form, as the pointer is used without a test.
void TZavAdvLMagPan_Base::passToForm()
{
    TfrmAdvLMagPan_Base *form = LForm();
    form->OnPaintDrawing = fOnPaintDrawing;
    form->OnZoom = fOnZoom;
    form->setPictureRect(fPictureRect);
}
