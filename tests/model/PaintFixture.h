#pragma once
// The engine fixture drawing on a white picture: drawing coordinates are screen pixels, the
// screen has 96 pixels per inch, and the linked control is the picture's size.
#include "EngineFixture.h"
#include "common/PaintProbes.h"

#include "platform/paint/Canvas.h"

#include <QImage>
#include <memory>
#include <optional>

class PaintingTest : public EngineTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts again on a white picture, at this resolution.
    void newPicture(int width = 400, int height = 300, int dpi = 96);
    // The picture as drawn so far.
    const QImage &picture();
    // The current cell's style.
    void setStyle(rtl::TColor color, int width, int lineStyle = 0, int fillStyle = 0,
                  TQyxPointStyle pointStyle = qyxpsCross);

    QImage image;
    std::unique_ptr<paint::TCanvas> canvas;
};
