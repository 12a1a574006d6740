/*
 * Scales, styles and paints the labels. ScaleBy works from the pixel height remembered at
 * construction and stores the result for the next call. The styled label turns a TTMSStyle into a
 * text colour and applies it at once, while the negative label's setters just store a colour and
 * ask for a repaint, leaving paintEvent to bring the palette up to date.
 */
#include "dialogs/ZavAdvControlsLabels.h"

#include "platform/rtl/Rounding.h"

#include <QPainter>

TZavCustomLabel::TZavCustomLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    m_fontHeight = QFontInfo(font()).pixelSize();
}

void TZavCustomLabel::ScaleBy(int M, int D)
{
    // A zero divisor leaves both the font and the remembered height as they are.
    if (D == 0)
        return;
    // The product is formed as a double, so it neither overflows int nor loses its fraction before
    // rounding: 12 * 120 / 96 gives 15.
    m_fontHeight = rtl::RoundToInt(static_cast<double>(m_fontHeight) * M / D);
    QFont f = font();
    // Qt rejects pixel sizes of zero or less, so the font stops at 1 while m_fontHeight keeps the
    // unclamped value.
    f.setPixelSize(std::max(1, m_fontHeight));
    setFont(f);
}

void TZavAdvLabel::SetComponentStyle(TTMSStyle style)
{
    switch (style) {
    case tsOffice2016White:
    case tsOffice2019White:
        FontColor = rtl::MakeColor(0x505050);
        break;
    case tsOffice2016Black:
    case tsOffice2019Black:
        FontColor = rtl::MakeColor(0xA6A6A6);
        break;
    case tsOffice2019Gray:
        FontColor = rtl::MakeColor(0x424242);
        break;
    // Any other style returns to the window text colour, which undoes the grey of an earlier
    // Office style.
    default:
        FontColor = rtl::clWindowText;
        break;
    }
    ApplyFontColor(this, FontColor);
}

TZavNegLabel::TZavNegLabel(const QString &text, QWidget *parent) : TZavCustomLabel(text, parent)
{
    // Its size follows the screen through Qt's own scaling and the form's layout.
    setAutoFillBackground(true);
}

void TZavNegLabel::setColor(rtl::TColor color)
{
    m_color = color;
    update();
}

void TZavNegLabel::setFontColor(rtl::TColor color)
{
    m_fontColor = color;
    update();
}

// The colours are worked out here because NegColor and NegFontColor are plain fields whose changes
// reach no setter.
void TZavNegLabel::paintEvent(QPaintEvent *event)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ZavColor(m_color));
    pal.setColor(QPalette::WindowText, ZavColor(ShownFontColor()));
    // setPalette schedules another repaint, so without this comparison the label would keep
    // repainting itself.
    if (pal != palette())
        setPalette(pal);
    TZavCustomLabel::paintEvent(event);
}

#include "moc_ZavAdvControlsLabels.cpp"
