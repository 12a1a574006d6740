#pragma once
// The engine fixture drawing on a white picture: drawing coordinates are screen pixels, the
// screen has 96 pixels per inch, and the linked control is the picture's size.
#include "EngineFixture.h"

#include "platform/paint/Canvas.h"

#include <QImage>
#include <memory>
#include <optional>

namespace paintfixture {

// Pixels of a row as "x" (not white) and "." (white), from x0 to x1.
QString rowText(const QImage &image, int y, int x0, int x1);
// The smallest rectangle holding every pixel that is not white; empty for a white picture.
QRect inkBounds(const QImage &image);
int countColor(const QImage &image, QRgb color);
bool sameBytes(const QImage &a, const QImage &b);

} // namespace paintfixture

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
