/*
 * Splits a toolbar into a caption strip and a button area, and paints a vertical line near the
 * right end of the latter. The strip's thickness is given for 96 pixels per inch and scaled to the
 * screen at each paint.
 */
#include "dialogs/ZavAdvControlsToolbar.h"

#include "dialogs/ZavAdvControls.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QPainter>

TZavAdvToolbar::TZavAdvToolbar(QWidget *parent) : QToolBar(parent) { }

QRect TZavAdvToolbar::ButtonArea(int screenPpi) const
{
    // A caption of 20 becomes 30 at 144 pixels per inch. For the left and right positions the same
    // number is taken as a width.
    const int ch = rtl::RoundToInt(CaptionHeight * screenPpi / 96.0);
    QRect r = rect();
    switch (CaptionPosition) {
    case cpTop:
        r.setTop(r.top() + ch);
        break;
    case cpBottom:
        r.setBottom(r.bottom() - ch);
        break;
    case cpLeft:
        r.setLeft(r.left() + ch);
        break;
    case cpRight:
        r.setRight(r.right() - ch);
        break;
    }
    return r;
}

void TZavAdvToolbar::paintEvent(QPaintEvent *event)
{
    QToolBar::paintEvent(event);
    const QRect area = ButtonArea(shell::ScreenMetrics().pixelsPerInch());
    QPainter p(this);
    p.setPen(ZavColor(BarColor));
    // One pixel in from the last column of the area: with left 0 and width 100 the line is at x =
    // 98.
    const int x = area.left() + area.width() - 2;
    p.drawLine(x, area.top(), x, area.bottom());
}

#include "moc_ZavAdvControlsToolbar.cpp"
