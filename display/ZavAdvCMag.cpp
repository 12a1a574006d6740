/*
 * Runs a magnifier window whose slider sets the scale as a percentage of FMaxZoom and whose PanTo
 * brings a drawing point to the middle of the panel. The form ignores the slider until the shown
 * step has set FMaxZoom, and ignores PanTo until Initialise. TZavAdvCMag keeps the settings
 * between windows and hands them to each form it builds.
 */
#include "display/ZavAdvCMag.h"

#include "platform/rtl/Rounding.h"

#include <QPainter>
#include <QScopeGuard>

TfrmAdvCMag::TfrmAdvCMag(QWidget *parent) : TfrmAdvCMagPan_Base(parent)
{
    setWindowTitle(QStringLiteral("Scribvane Magnifier Window"));
    setMinimumSize(130, 120);
    resize(265, 164);
    PosSaver->DefaultWidth = 265;
    PosSaver->DefaultHeight = 164 + kCaptionAdjustment;
    moveSlider(1);
    PaintBox1->setRectZooming(false);
    PaintBox1->Navigator()->AllowWheelZoom = true;
}

void TfrmAdvCMag::Initialise()
{
    fPanInhibit = false;
}

void TfrmAdvCMag::Shown()
{
    // A scale change from the panel itself (the wheel) moves the slider along.
    PaintBox1->OnChangeScale = [this](QObject *) {
        // ApplySlider changes the scale with fZoomChange set; without this test the rounded result
        // would be written back to the slider. With FMaxZoom 50, a wheel scale of 12.5 moves it to
        // 25.
        if (FMaxZoom <= 0 || fZoomChange)
            return;
        moveSlider(std::clamp(rtl::RoundToInt(PaintBox1->Scale() * 100 / FMaxZoom), 0, 100));
    };
    // The restored position is applied only now that FMaxZoom is known. moveSlider is silent, so
    // ApplySlider must follow to set the scale.
    moveSlider(fTrackBarPos);
    ApplySlider();
}

void TfrmAdvCMag::ApplySlider()
{
    if (FMaxZoom <= 0)
        return;
    fZoomChange = true;
    const auto done = qScopeGuard([this] { fZoomChange = false; });
    const QRect r = PaintBox1->Navigator()->rect();
    PaintBox1->AlterScale(TrackBar1->value() * FMaxZoom / 100, true, QPoint(r.width() / 2, r.height() / 2));
}

void TfrmAdvCMag::SliderChanged(int)
{
    ApplySlider();
}

void TfrmAdvCMag::RefreshView()
{
    PaintBox1->OpenVPort();
    ApplySlider();
}

void TfrmAdvCMag::PanTo(double X, double Y)
{
    if (fPanInhibit || !PaintBox1->Picture())
        return;
    TZavCustomNav *nav = PaintBox1->Navigator();
    nav->beginUpdate();
    const auto done = qScopeGuard([nav] { nav->endUpdate(); });
    const QPoint at = PaintBox1->ZavGetPoint(cad::TFPoint{X, Y, 0});
    // The move is the distance from the point to the middle: in a panel 200 wide, a point at 130
    // moves the picture by 100 - 130 = -30.
    PaintBox1->MovePictureRect(nav->width() / 2 - at.x(), nav->height() / 2 - at.y());
}

void TfrmAdvCMag::setObjectSnap(bool value)
{
    fObjectSnap = value;
    if (!fPanInhibit)
        PaintBox1->Navigator()->update();
}

void TfrmAdvCMag::PaintOverlay(QPainter &p, const QRect &clientRect)
{
    // PanTo puts its point in the middle, so the mark needs no position of its own.
    const int cx = clientRect.width() / 2, cy = clientRect.height() / 2;
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    if (fObjectSnap) {
        p.drawRect(QRect(QPoint(cx - 8, cy - 8), QPoint(cx + 8, cy + 8)));
    } else {
        p.drawLine(cx, 0, cx, height());
        p.drawLine(0, cy, width(), cy);
    }
    p.restore();
}

TZavAdvCMag::TZavAdvCMag(QObject *owner) : TZavAdvCMagPan_Base(owner) { }

TZavAdvCMag::~TZavAdvCMag()
{
    closeAndFreeForm();
}

void TZavAdvCMag::ShowWindow()
{
    // The file name and page go in before the drawing, because setCADGraphic picks the layout from
    // them; Initialise then lets PanTo act.
    const bool shown = buildForm([this] {
        TfrmAdvCMag *form = CreateForm<TfrmAdvCMag>();
        passToForm();
        form->setObjectSnap(fObjectSnap);
        form->setCADGraphic(FCADGraphic);
        form->Initialise();
        TZavAdvCMagPan_Base::ShowWindow();
    });
    if (shown)
        Form()->show();
}

void TZavAdvCMag::HideWindow()
{
    TZavAdvCMagPan_Base::HideWindow();
    closeAndFreeForm();
}

void TZavAdvCMag::setObjectSnap(bool value)
{
    fObjectSnap = value;
    if (Form())
        Form()->setObjectSnap(value);
}

void TZavAdvCMag::PanTo(double X, double Y)
{
    if (Form())
        Form()->PanTo(X, Y);
}
