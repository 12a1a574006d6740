/*
 * Gives each painting test a white image and a canvas on it for the inherited draw list, mapping
 * drawing coordinates to pixels by rounding alone.
 */
#include "PaintFixture.h"

#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

void PaintingTest::SetUp()
{
    EngineTest::SetUp();
    shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(96, QRect(0, 0, 1920, 1080)));
    draw->OnGetScaledPoint = [](double x, double y, bool, QPoint &p, QObject *) {
        p = QPoint(rtl::RoundToInt(x), rtl::RoundToInt(y));
    };
    newPicture();
}

void PaintingTest::TearDown()
{
    // The canvas belongs to this class and is destroyed before the inherited draw list, which must
    // not keep pointing to it.
    draw->SetDrawCanvas(nullptr);
    shell::SetScreenMetrics(nullptr);
}

void PaintingTest::newPicture(int width, int height, int dpi)
{
    // Order matters: the draw list lets go of the canvas, then the canvas goes before the image it
    // paints on is replaced.
    draw->SetDrawCanvas(nullptr);
    canvas.reset();
    image = QImage(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // QImage takes dots per metre: 96 dpi / 0.0254 gives 3780.
    image.setDotsPerMeterX(rtl::RoundToInt(dpi / 0.0254));
    image.setDotsPerMeterY(rtl::RoundToInt(dpi / 0.0254));
    canvas = std::make_unique<paint::TCanvas>(&image);
    draw->SetDrawCanvas(canvas.get());
    TZavLinkedControl control;
    control.ClientSize = [width, height] { return QSize(width, height); };
    draw->setLinkedControl(control);
}

const QImage &PaintingTest::picture()
{
    canvas->release();
    return image;
}

void PaintingTest::setStyle(rtl::TColor color, int width, int lineStyle, int fillStyle, TQyxPointStyle pointStyle)
{
    cells()->setLineColor(color);
    cells()->setLineWidth(width);
    cells()->setLineStyle(lineStyle);
    cells()->setFillStyle(fillStyle);
    cells()->setPointStyle(pointStyle);
}
