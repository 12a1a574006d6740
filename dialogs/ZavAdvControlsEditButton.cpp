/*
 * Joins a line edit and a small tool button into one field. Qt's signals and focus events are
 * routed into the virtual ButtonClick, Change and Exit, whose base versions just call the form's
 * handlers if set. A derived field overrides these to react first and then calls the base.
 */
#include "dialogs/ZavAdvControlsEditButton.h"

#include <QFocusEvent>
#include <QPainter>

TZavAdvEditBtn::TZavAdvEditBtn(QWidget *parent) : QLineEdit(parent), m_button(new QToolButton(this))
{
    m_button->setText(QStringLiteral("..."));
    m_button->setCursor(Qt::ArrowCursor);
    // Without this a click on the button would take the focus from the edit and run Exit before
    // the button's action.
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, [this] { ButtonClick(); });
    // textChanged also fires when code sets the text, so Change is not limited to typing.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    resize(145, 21);
}

void TZavAdvEditBtn::SetComponentStyle(TTMSStyle style)
{
    m_style = style;
    BorderColor = GetStyleBorderColor(style);
    update();
}

void TZavAdvEditBtn::ButtonClick()
{
    if (OnClickBtn)
        OnClickBtn(this);
}

void TZavAdvEditBtn::Change()
{
    if (OnChange)
        OnChange(this);
}

void TZavAdvEditBtn::Exit()
{
    if (OnExit)
        OnExit(this);
}

void TZavAdvEditBtn::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The button is a child placed by hand, so it has to follow each resize; at 145 by 21 it is a
    // 21-pixel square at x = 124.
    m_button->setGeometry(ButtonRect());
}

void TZavAdvEditBtn::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving for a popup of the field itself is not leaving the field.
    if (event->reason() != Qt::PopupFocusReason)
        Exit();
}

void TZavAdvEditBtn::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // Only an explicit colour is drawn; system colours and clNone leave the platform's frame.
    if (rtl::IsSystemColor(BorderColor) || BorderColor == rtl::clNone)
        return;
    QPainter painter(this);
    painter.setPen(rtl::ToQColor(BorderColor));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

#include "moc_ZavAdvControlsEditButton.cpp"
