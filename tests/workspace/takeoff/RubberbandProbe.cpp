/*
 * Lets tests see what the window's rubber band draws and reports. The constructor gives the band a
 * white overlay of 400 by 400 pixels and rounds drawing points straight to canvas points, and the
 * accessors then ask the band itself or scan the picture.
 */
#include "RubberbandProbe.h"

#include "display/ZavRubberband.h"
#include "platform/paint/XorOverlay.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

struct RubberbandProbe::Canvas
{
    paint::XorOverlay overlay;
};

RubberbandProbe::RubberbandProbe(TfrmAdvOSTakeoff_Base &window) : m_window(window), m_canvas(std::make_unique<Canvas>())
{
    m_canvas->overlay.reset(QSize(400, 400));
    window.ZavRubberband->setCanvas(&m_canvas->overlay.canvas());
    window.ZavRubberband->OnGetScaledPoint = [](double x, double y, QPoint &p, QObject *) {
        p = QPoint(qRound(x), qRound(y));
    };
}

RubberbandProbe::~RubberbandProbe()
{
    // The band must let go of the canvas here, because the overlay is destroyed with this probe.
    m_window.ZavRubberband->setCanvas(nullptr);
}

bool RubberbandProbe::on() const
{
    return m_window.ZavRubberband->RubberBandOn();
}

int RubberbandProbe::count() const
{
    return m_window.ZavRubberband->BandCount();
}

rtl::TColor RubberbandProbe::color() const
{
    return m_window.ZavRubberband->LineColor();
}

int RubberbandProbe::changedPixels()
{
    const QImage &image = m_canvas->overlay.image();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}
