#pragma once
// The window's rubber band seen from a unit of its own: the band's header and the draw list's
// cannot meet in one unit. The probe gives the band a canvas over a white picture, as the final
// class gives it the viewer's overlay, with drawing points taken as canvas points.
#include "platform/rtl/Color.h"

#include <QImage>
#include <memory>

class TfrmAdvOSTakeoff_Base;

class RubberbandProbe
{
public:
    explicit RubberbandProbe(TfrmAdvOSTakeoff_Base &window);
    ~RubberbandProbe();
    bool on() const;
    int count() const;
    rtl::TColor color() const;
    // Pixels that differ from the white picture.
    int changedPixels();

private:
    struct Canvas;
    TfrmAdvOSTakeoff_Base &m_window;
    std::unique_ptr<Canvas> m_canvas;
};
