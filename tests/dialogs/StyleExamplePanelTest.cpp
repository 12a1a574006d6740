// Invariants: the sample panel paints only its background by itself; with its own PaintStyle as
// paint handler it shows the whole sample, the custom marker's text in the panel's font raised
// with the line width, as the painter draws it without a widget.
#include "TestSupport.h"
#include "dialogs/ZavStyleExample.h"

#include <QPainter>
#include <QTest>

TEST(StyleExamplePanel, PaintStyleShowsTheSampleInThePanelsFont)
{
    ScopedScreen screen(96);
    QWidget window;
    window.resize(200, 100);
    auto *panel = new TZavStyleExample(&window);
    panel->setGeometry(0, 0, 112, 74);
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(Qt::gray));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    panel->setFont(font);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    struct Row
    {
        const char *name;
        TQyxPointStyle marker;
        int width, fill;
    };
    const Row rows[] = {{"a box, solid fill", qyxpsBox, 1, 0},
                        {"a custom marker at width 3: the text 4 points larger", qyxpsCustom, 3, 10}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        panel->LineColor = rtl::RGB(0, 0, 200);
        panel->PointStyle = row.marker;
        panel->PointText = QStringLiteral("AB");
        panel->LineWidth = row.width;
        panel->FillStyle = row.fill;

        panel->OnPaint = nullptr;
        const QImage plain = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(plain.pixel(56, 37), QColor(Qt::gray).rgb()) << "no handler, no sample";

        int paints = 0;
        panel->OnPaint = [&](QObject *sender) {
            EXPECT_EQ(sender, panel);
            ++paints;
            panel->PaintStyle(sender);
        };
        const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_GT(paints, 0);

        // Painted on a pixmap of the screen, as the panel's text is laid out for the screen.
        QPixmap onScreen(112, 74);
        onScreen.fill(Qt::white);
        {
            QPainter painter(&onScreen);
            paint::TCanvas canvas(&painter);
            canvas.Font = CanvasFontOf(font);
            StyleExamplePainter painted;
            painted.LineColor = panel->LineColor;
            painted.PointStyle = row.marker;
            painted.PointText = panel->PointText;
            painted.LineWidth = row.width;
            painted.FillStyle = row.fill;
            painted.PaintWithMarkerFont(canvas, QRect(QPoint(0, 0), QPoint(111, 73)));
        }
        const QImage expected = onScreen.toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, expected);
    }
}
