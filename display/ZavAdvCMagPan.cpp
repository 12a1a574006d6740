/*
 * Gives the CAD tool windows their image panel, their slider and the way they open. Showing takes
 * two steps: FormShow posts a message, and its handler fits the picture, sets FMaxZoom and calls
 * Shown. A slider move by the user reaches SliderChanged, while moves made through moveSlider stay
 * silent. The TZavAdvCMagPan_Base side stores each setting and passes it on when a form exists, so
 * settings can be made before the window opens.
 */
#include "display/ZavAdvCMagPan.h"

#include "model/FileKinds.h"
#include "platform/rtl/Rounding.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScopeGuard>
#include <QSlider>
#include <QTimer>
#include <cmath>

TfrmAdvCMagPan_Base::TfrmAdvCMagPan_Base(QWidget *parent) : TfrmAdvMagPan_Base(parent)
{
    PaintBox1 = new TZavsgImage(pnlDlgMain);
    SetAlign(PaintBox1, alClient);
    PaintBox1->setShowScrollBars(false);
    PaintBox1->hide();
    PaintBox1->OnPaint = [this](QPainter &p, const QRect &r, QObject *) { PaintOverlay(p, r); };
    fSettingSlider = true;
    TrackBar1->setRange(1, 100);
    fSettingSlider = false;
    // SliderChanged is pure virtual in this class and must not be reached while it is being
    // constructed, so the connection comes after the range is set.
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int position) {
        if (!fSettingSlider)
            SliderChanged(position);
    });
}

void TfrmAdvCMagPan_Base::moveSlider(int position)
{
    // Qt sends valueChanged inside setValue, so the flag covers it. The guard clears the flag and
    // does not restore it: a call within a longer silent stretch ends that stretch.
    fSettingSlider = true;
    const auto done = qScopeGuard([this] { fSettingSlider = false; });
    TrackBar1->setValue(position);
}

void TfrmAdvCMagPan_Base::setInitialScale(double value)
{
    // For a fitting scale of 2, FMinScale is 0.4 and FScaleFactor (20 - 0.4) / 100 = 0.196, so
    // slider position 1 stands for 0.596 and position 100 for 20.
    FInitialScale = value;
    FMinScale = value / 5;
    FScaleFactor = (value * 10 - value / 5) / 100;
}

double TfrmAdvCMagPan_Base::Zoom() const
{
    return TrackBar1->value() * FScaleFactor + FMinScale;
}

void TfrmAdvCMagPan_Base::setZoom(double value)
{
    // FScaleFactor is 0 until setInitialScale has run with a value other than 0, so a zoom set
    // earlier is dropped.
    if (FScaleFactor == 0 || !std::isfinite(value))
        return;
    // The inverse of Zoom, rounded to a whole position: with a fitting scale of 2, a zoom of 2
    // gives 1.6 / 0.196, about 8.16, so position 8, which Zoom reads back as 1.968. Position 0
    // passes both tests and is raised to 1 by the slider's range.
    int position = rtl::RoundToInt((value - FMinScale) / FScaleFactor);
    if (position < 0)
        position = 1;
    if (position > 100)
        position = 100;
    moveSlider(position);
}

void TfrmAdvCMagPan_Base::setTrackBarPosition(double value)
{
    moveSlider(rtl::RoundToInt(value));
}

void TfrmAdvCMagPan_Base::FormShow()
{
    TfrmAdvMagPan_Base::FormShow();
    PostWindowMessage(this, kCADToolWindowShownMessage);
}

bool TfrmAdvCMagPan_Base::event(QEvent *event)
{
    if (event->type() == TWindowMessageEvent::EventType() &&
        static_cast<TWindowMessageEvent *>(event)->Msg == kCADToolWindowShownMessage) {
        const Step step(*this);
        fSettingSlider = true;
        const auto done = qScopeGuard([this] { fSettingSlider = false; });
        PaintBox1->show();
        if (PaintBox1->Picture())
            RefreshView();
        // Set after the refresh and before Shown, which needs it: an InitScale of 0.5 gives a
        // largest scale of 25. Until then FMaxZoom is -1.
        FMaxZoom = PaintBox1->Navigator()->InitScale() * 50;
        fSettingSlider = false;
        Shown();
        return true;
    }
    return TfrmAdvMagPan_Base::event(event);
}

void TfrmAdvCMagPan_Base::closeEvent(QCloseEvent *event)
{
    if (OnClose)
        OnClose(this);
    TfrmAdvMagPan_Base::closeEvent(event);
}

void TfrmAdvCMagPan_Base::resizeEvent(QResizeEvent *event)
{
    TfrmAdvMagPan_Base::resizeEvent(event);
    timResize->stop();
    // Each resize restarts the wait, so the work is done once, a second after the last one. A
    // resize made while fResizing is set starts no timer.
    if (!fResizing)
        timResize->start(1000);
}

void TfrmAdvCMagPan_Base::timResizeTimer()
{
    // The user is still dragging the frame: wait for the release.
    if (QApplication::mouseButtons() & Qt::LeftButton) {
        timResize->start(1000);
        return;
    }
    const Step step(*this);
    TfrmAdvMagPan_Base::timResizeTimer();
    ResizeFinished();
}

void TfrmAdvCMagPan_Base::setCADGraphic(std::shared_ptr<cad::CadDrawing> value)
{
    const Step step(*this);
    TZavCustomNav *nav = PaintBox1->Navigator();
    nav->beginUpdate();
    const auto done = qScopeGuard([nav] { nav->endUpdate(); });
    SetAlign(PaintBox1, alClient);
    // The old picture goes first, so a null drawing leaves the panel empty.
    PaintBox1->setPicture(nullptr);
    if (!value)
        return;
    PaintBox1->setPicture(value);
    // The layout must be chosen before OpenDrawing, so FFileName and FPage have to be set before
    // this method is called.
    if (FileTypeOfName(FFileName) == svft_CAD2)
        nav->setLayout(FPage);
    PaintBox1->OpenDrawing();
    cad::CadRenderOptions &o = nav->renderOptions();
    o.ShowLineWeights = true;
    o.Monochrome = false;
    o.Background = Qt::white;
    o.DefaultColor = Qt::black;
    const cad::TFRect r = nav->ViewingRect();
    // Y grows upward in the drawing, so top minus bottom is positive: 300 and 100 give 200.
    fDrawingHeight = rtl::RoundToInt(r.top() - r.bottom());
    fDrawingWidth = rtl::RoundToInt(r.right() - r.left());
    ResizeFinished();
}

void TfrmAdvCMagPan_Base::PosSaverRestoring(QObject *sender)
{
    TfrmAdvMagPan_Base::PosSaverRestoring(sender);
    // Only remembered here, with 10 when nothing was saved; the slider is moved later by a window
    // that uses it.
    fTrackBarPos = PosSaver->restoreInteger(QStringLiteral("Magnifier Zoom"), 10);
}

void TfrmAdvCMagPan_Base::PosSaverSaving(QObject *sender)
{
    TfrmAdvMagPan_Base::PosSaverSaving(sender);
    PosSaver->saveInteger(QStringLiteral("Magnifier Zoom"), TrackBar1->value());
}

TZavAdvCMagPan_Base::TZavAdvCMagPan_Base(QObject *owner) : TZavAdvMagPan_Base(owner) { }

double TZavAdvCMagPan_Base::Zoom()
{
    // The form's value is copied into fZoom, so the last zoom read is still there once the form is
    // gone.
    if (CForm())
        fZoom = CForm()->Zoom();
    return fZoom;
}

void TZavAdvCMagPan_Base::setZoom(double value)
{
    fZoom = value;
    if (CForm())
        CForm()->setZoom(value);
}

void TZavAdvCMagPan_Base::setCADGraphic(std::shared_ptr<cad::CadDrawing> value)
{
    FCADGraphic = value;
    // The member took its own share above, so moving the parameter leaves it intact.
    if (CForm())
        CForm()->setCADGraphic(std::move(value));
}

void TZavAdvCMagPan_Base::setFileName(const QString &value)
{
    FFileName = value;
    if (CForm())
        CForm()->setFileName(value);
}

void TZavAdvCMagPan_Base::setPage(int value)
{
    FPage = value;
    if (CForm())
        CForm()->setPage(value);
}

void TZavAdvCMagPan_Base::setInitialScale(double value)
{
    FInitialScale = value;
    if (CForm())
        CForm()->setInitialScale(value);
}

void TZavAdvCMagPan_Base::setInvertVertical(bool value)
{
    fInvertVertical = value;
    if (CForm())
        CForm()->setInvertVertical(value);
}

void TZavAdvCMagPan_Base::ShowWindow()
{
    if (!CForm())
        return;
    TZavAdvMagPan_Base::ShowWindow();
    CForm()->setInvertVertical(fInvertVertical);
}

void TZavAdvCMagPan_Base::passToForm()
{
    // Needs a form, and must run before the form's setZoom and setCADGraphic, which use the values
    // set here.
    TfrmAdvCMagPan_Base *form = CForm();
    form->setFileName(FFileName);
    form->setPage(FPage);
    form->setInitialScale(FInitialScale);
}
