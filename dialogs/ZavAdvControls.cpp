/*
 * Adapts Qt widgets to a form-wide style. The form styler walks the widgets below its form and
 * hands the style to those that implement the style interface; they turn it into border, face and
 * font colours and repaint. Borders are drawn after Qt has painted the control, so the platform
 * look stays underneath. The edit's range check, the button's modal result and the slider's
 * coloured ticks are behaviour added on top of that.
 */
#include "dialogs/ZavAdvControls.h"

#include "platform/rtl/NumberText.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

QColor ZavColor(rtl::TColor color)
{
    return rtl::ToQColor(color);
}

void TAdvFormStyler::setStyle(TTMSStyle style)
{
    m_style = style;
    // A disabled styler still remembers the style, but setting Enabled later applies nothing by
    // itself; Apply has to be called.
    if (Enabled)
        Apply();
}

void TAdvFormStyler::Apply()
{
    // The styler works on its QObject parent, so one owned by something other than a widget has no
    // effect.
    QWidget *form = qobject_cast<QWidget *>(parent());
    if (!form)
        return;
    // The search covers nested children at every depth but not the form itself. The cast is
    // dynamic_cast because ITMSStyle is a plain C++ interface, not a QObject.
    for (QWidget *w : form->findChildren<QWidget *>())
        if (auto *styled = dynamic_cast<ITMSStyle *>(w))
            styled->SetComponentStyle(m_style);
}

TZavAdvGlowButton::TZavAdvGlowButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    // Qt makes push buttons in a dialog auto-default, which would let Enter press whichever one
    // has the focus.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (ModalResult == 0)
            return;
        // The dialog is looked up at the click, so the button may be moved to another panel or
        // window after it is created. A result of 0 leaves the click to other handlers.
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->done(ModalResult);
    });
}

void TZavAdvGlowButton::setImage(TImageList *images, int index)
{
    m_images = images;
    m_imageIndex = index;
    // The icon is taken from the list now, so images changed later do not show until this is
    // called again. A null list or an index out of range clears the icon, though the index is
    // kept.
    const QPixmap p = images ? images->image(index) : QPixmap();
    setIcon(p.isNull() ? QIcon() : QIcon(p));
}

TZavAdvGroupBox::TZavAdvGroupBox(QWidget *parent) : TZavAlignPanel(parent) { }

void TZavAdvGroupBox::setBorderWidth(int width)
{
    m_borderWidth = width;
    // The width only insets the contents; the painted border stays one pixel wide. The margins
    // must be set before Realign so that the children are laid out inside them.
    setContentsMargins(width, width, width, width);
    Realign();
}

void TZavAdvGroupBox::setShowBorder(bool show)
{
    m_showBorder = show;
    update();
}

void TZavAdvGroupBox::SetComponentStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    // Styles other than these two leave the font colour as it was.
    if (style == tsOffice2019Gray)
        FontColor = rtl::MakeColor(0x232425);
    else if (style == tsOffice2016Gray)
        FontColor = rtl::clWindowText;
    update();
}

void TZavAdvGroupBox::resizeEvent(QResizeEvent *event)
{
    TZavAlignPanel::resizeEvent(event);
    // The handler runs after the panel's own resize handling.
    if (OnResize)
        OnResize(this);
}

void TZavAdvGroupBox::paintEvent(QPaintEvent *event)
{
    TZavAlignPanel::paintEvent(event);
    // Caption and the colours are plain fields: assigning them does not repaint, unlike
    // setShowBorder and SetComponentStyle.
    if (!m_showBorder && Caption.isEmpty())
        return;
    QPainter p(this);
    if (m_showBorder) {
        p.setPen(ZavColor(BorderColor));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!Caption.isEmpty()) {
        p.setPen(ZavColor(FontColor));
        p.drawText(rect().adjusted(8, 2, -8, 0), Qt::AlignLeft | Qt::AlignTop, Caption);
    }
}

void ApplyFontColor(QWidget *w, rtl::TColor color)
{
    QPalette pal = w->palette();
    // Qt draws labels and check boxes, edit contents and button captions from different palette
    // roles, so all three are set.
    pal.setColor(QPalette::WindowText, ZavColor(color));
    pal.setColor(QPalette::Text, ZavColor(color));
    pal.setColor(QPalette::ButtonText, ZavColor(color));
    w->setPalette(pal);
    w->update();
}

void PaintStyleBorder(QWidget &control, rtl::TColor color)
{
    if (color == rtl::clNone)
        return;
    // A widget can only be painted during its paint event, so this is called from paintEvent,
    // after the base class has drawn.
    QPainter p(&control);
    p.setPen(ZavColor(color));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Without the
    // adjustment the right and bottom lines would fall outside the control.
    p.drawRect(control.rect().adjusted(0, 0, -1, -1));
}

void TZavAdvOfficeRadioButton::SetComponentStyle(TTMSStyle style)
{
    if (style == tsOffice2019Gray) {
        FontColor = rtl::MakeColor(0x232425);
        ApplyFontColor(this, FontColor);
    }
}

void TZavAdvOfficeCheckBox::SetComponentStyle(TTMSStyle style)
{
    if (style == tsOffice2019Gray) {
        FontColor = rtl::MakeColor(0x232425);
        ApplyFontColor(this, FontColor);
    }
}

void TZavAdvComboBox::SetComponentStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    if (style == tsOffice2019Gray) {
        QWidget *p = parentWidget();
        // A flat combo blends into its parent by copying the window colour at this moment; a later
        // change of the parent's palette is not followed.
        FaceColor = (Flat && p) ? rtl::FromQColor(p->palette().color(QPalette::Window)) : rtl::MakeColor(0xB8BBBE);
        TextColor = LabelColor = rtl::MakeColor(0x232425);
    } else if (style == tsOffice2016Gray) {
        FaceColor = rtl::MakeColor(0xB2B2B2);
        TextColor = LabelColor = rtl::clWindowText;
    }
    // The palette is rewritten for every style, so face and text colours set by hand take effect
    // here even when the style brings none of its own.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ZavColor(FaceColor));
    pal.setColor(QPalette::Button, ZavColor(FaceColor));
    pal.setColor(QPalette::Text, ZavColor(TextColor));
    setPalette(pal);
    update();
}

void TZavAdvComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    PaintStyleBorder(*this, BorderColor);
}

// The form styler does not reach this combo's colours, because its SetComponentStyle is empty; the
// style has to be given through this method.
void TZavAdvTreeCombo::SetStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    ButtonColor = GetStyleButtonColor(style);
    QPalette pal = palette();
    pal.setColor(QPalette::Button, ZavColor(ButtonColor));
    setPalette(pal);
    update();
}

void TZavAdvTreeCombo::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    PaintStyleBorder(*this, BorderColor);
}

TZavAdvEdit::TZavAdvEdit(QWidget *parent) : QLineEdit(parent)
{
    // The check runs when Enter is pressed or the focus leaves, not at each key, so a number can
    // be typed through values that are out of range.
    connect(this, &QLineEdit::editingFinished, this, [this] { Validate(); });
}

bool TZavAdvEdit::Validate()
{
    bool ok = true;
    if (MinMaxEnable) {
        double v = 0;
        // Both limits are included: with 0 to 10, "10" passes and "12" is rejected. With the
        // limits left at their default of 0, only zero passes.
        ok = rtl::TryStrToFloat(text(), v) && v >= MinValue && v <= MaxValue;
    }
    m_error = !ok;
    // The rejected text stays in the field, selected so that typing replaces it.
    if (!ok)
        selectAll();
    QPalette pal = palette();
    // An accepted text returns to the application's base colour, not to a colour set on this field
    // before.
    pal.setColor(QPalette::Base, m_error ? QColor(255, 220, 220) : QGuiApplication::palette().color(QPalette::Base));
    setPalette(pal);
    return ok;
}

void TZavAdvEdit::SetStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    update();
}

void TZavAdvEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    PaintStyleBorder(*this, BorderColor);
}

void TZavAdvUpDown::SetStyle(TTMSStyle style)
{
    // Until a style is given the colour is clNone, which keeps the platform's frame.
    BorderColor = GetStyleBorderColor(style);
    update();
}

void TZavAdvUpDown::paintEvent(QPaintEvent *event)
{
    QSpinBox::paintEvent(event);
    PaintStyleBorder(*this, BorderColor);
}

void TZavAdvTrackBar::FollowAppColor(rtl::TColor color)
{
    // Passing clNone brings back the platform's own drawing.
    TickColor = SliderBorderColor = ThumbBorderColor = color;
    update();
}

void TZavAdvTrackBar::paintEvent(QPaintEvent *event)
{
    if (TickColor == rtl::clNone && SliderBorderColor == rtl::clNone && ThumbBorderColor == rtl::clNone) {
        QSlider::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The groove and the thumb as the platform draws them; the tick marks in the colour.
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    p.setBrush(Qt::NoBrush);
    if (SliderBorderColor != rtl::clNone) {
        p.setPen(ZavColor(SliderBorderColor));
        p.drawRect(groove.adjusted(0, 0, -1, -1));
    }
    if (ThumbBorderColor != rtl::clNone) {
        p.setPen(ZavColor(ThumbBorderColor));
        p.drawRect(thumb.adjusted(0, 0, -1, -1));
    }
    // With no tick interval set, the ticks fall on page steps.
    const int interval = tickInterval() > 0 ? tickInterval() : pageStep();
    // The interval must be positive or the loop below would never advance. A vertical slider gets
    // its coloured borders but no ticks.
    if (TickColor == rtl::clNone || tickPosition() == QSlider::NoTicks || interval <= 0 ||
        orientation() != Qt::Horizontal)
        return;
    p.setPen(ZavColor(TickColor));
    // This is the travel of the thumb's left edge; half a thumb is added so that a tick lies under
    // its centre. With a width of 110, a thumb of 10 and a range of 0 to 10, value 5 gives 50 + 5
    // = 55.
    const int span = width() - thumb.width();
    const int top = thumb.bottom() + 2, bottom = height() - 2;
    for (int v = minimum(); v <= maximum(); v += interval) {
        const int x =
            QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, option.upsideDown) + thumb.width() / 2;
        // When there is no room under the thumb, top is held at bottom and the mark shrinks to a
        // point.
        p.drawLine(x, std::min(top, bottom), x, bottom);
    }
}

#include "moc_ZavAdvControls.cpp"
