/*
 * Keeps a colour, its name and the field's text in step, whichever of them changes first. Typed
 * text is looked up in Change, the button goes through the colour dialog, and code sets the colour
 * directly. Since setting the text itself raises Change, the internal updates run with the lookup
 * held back, while the form's OnChange is still called.
 */
#include "dialogs/ZavAdvColorLookup.h"

#include "dialogs/NamedColors.h"
#include "dialogs/SelectColorDlg.h"

#include <QPainter>

TZavAdvColorLookup::TZavAdvColorLookup(QWidget *parent) : TZavAdvEditBtn(parent)
{
    // 20 is tsWindows10, the style the base class starts with.
    BorderColor = GetStyleBorderColor(20);
    withoutChangeReaction([this] { setSelectedColor(rtl::clBlack); });
}

void TZavAdvColorLookup::setSelectedColor(rtl::TColor colour)
{
    // Colour and name are stored before the text, because setText can call the form's OnChange at
    // once and the handler may read them.
    m_color = colour;
    m_name = GetColorName(colour);
    setText(m_name);
    update();
}

void TZavAdvColorLookup::SetSelection(rtl::TColor colour, const QString &name)
{
    withoutChangeReaction([&] {
        setSelectedColor(colour);
        if (!name.isEmpty()) {
            m_name = name;
            setText(name);
        }
    });
    update();
}

void TZavAdvColorLookup::ButtonClick()
{
    if (OnClickBtn) {
        OnClickBtn(this);
        return;
    }
    // Without an assigned dialog the button does nothing.
    if (!SelectColorDialog)
        return;
    SelectColorDialog->SelectedColor = m_color;
    SelectColorDialog->SelectedColorName = m_name;
    // Picking the same colour counts as no change, even if the dialog returns another name for it.
    if (!SelectColorDialog->Execute() || SelectColorDialog->SelectedColor == m_color)
        return;
    const rtl::TColor colour = SelectColorDialog->SelectedColor;
    const QString name = SelectColorDialog->SelectedColorName;
    withoutChangeReaction([&] {
        setSelectedColor(colour);
        m_name = name;
        setText(name);
    });
    update();
}

void TZavAdvColorLookup::Change()
{
    if (!ChangeSuppressed()) {
        const rtl::TColor found = FindColorByName(text());
        // clNone means no match, so a half-typed name leaves the last colour in place.
        if (found != rtl::clNone)
            withoutChangeReaction([&] { setSelectedColor(found); });
        update();
    }
    // The form's handler runs last and so sees the colour already updated.
    TZavAdvEditBtn::Change();
}

void TZavAdvColorLookup::Exit()
{
    // Typing that matched no colour is replaced by the table name of the colour still held.
    withoutChangeReaction([this] { setText(GetColorName(m_color)); });
    TZavAdvEditBtn::Exit();
}

QRect TZavAdvColorLookup::SwatchRect() const
{
    const QRect client = rect().adjusted(2, 2, -2, -2);
    const int right = client.right() - height();
    // The swatch is a square just left of the button: in a 145 by 21 field it covers x 105 to 121,
    // and the button starts at 124.
    return QRect(QPoint(right - client.height() + 1, client.top()), QPoint(right, client.bottom()));
}

void TZavAdvColorLookup::resizeEvent(QResizeEvent *event)
{
    TZavAdvEditBtn::resizeEvent(event);
    // At 145 by 21 the right margin is 21 + 17 + 4 = 42, which ends the text before the swatch.
    setTextMargins(0, 0, height() + SwatchRect().width() + 4, 0);
}

void TZavAdvColorLookup::paintEvent(QPaintEvent *event)
{
    TZavAdvEditBtn::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = SwatchRect();
    painter.fillRect(swatch, rtl::ToQColor(m_color));
    painter.setPen(Qt::black);
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

#include "moc_ZavAdvColorLookup.cpp"
