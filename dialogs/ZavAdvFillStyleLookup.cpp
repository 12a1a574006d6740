/*
 * Keeps a fill code for an edit field and paints a sample of it over the text area. The code
 * changes in three ways: from program code, from a number typed into the field, or from the picker
 * behind the button. All three end in setSelectedFill, which repaints when the code differs.
 */
#include "dialogs/ZavAdvFillStyleLookup.h"

#include "dialogs/AdvFillStyle.h"
#include "model/ZavStyleExample.h"

#include <QPainter>

TZavAdvFillStyleLookup::TZavAdvFillStyleLookup(QWidget *parent) : TZavAdvEditBtn(parent) { }

void TZavAdvFillStyleLookup::setSelectedFill(int code)
{
    if (code == m_fill)
        return;
    m_fill = code;
    update();
}

void TZavAdvFillStyleLookup::setFillColor(rtl::TColor colour)
{
    m_colour = colour;
    update();
}

void TZavAdvFillStyleLookup::SetSelection(int code)
{
    // setSelectedFill is virtual, so an override may write the field's text; the guard keeps
    // Change() from reading that text back as typed input.
    withoutChangeReaction([&] { setSelectedFill(code); });
}

void TZavAdvFillStyleLookup::ButtonClick()
{
    // A handler replaces the picker completely.
    if (OnClickBtn) {
        OnClickBtn(this);
        return;
    }
    if (!SelectFillDialog)
        return;
    SelectFillDialog->setFillPattern(m_fill);
    // Cancelling, or confirming the code already shown, changes nothing.
    if (SelectFillDialog->exec() != rtl::mrOk || SelectFillDialog->FillPattern() == m_fill)
        return;
    SetSelection(SelectFillDialog->FillPattern());
    update();
}

void TZavAdvFillStyleLookup::Change()
{
    if (!ChangeSuppressed()) {
        // Only the hatch codes are taken from typed text.
        const int typed = text().trimmed().toInt();
        // toInt() gives 0 for text that is not a number, so such text, like 0 or 53, leaves the
        // present fill alone.
        if (typed >= 1 && typed <= 52)
            setSelectedFill(typed);
        update();
    }
    // The base class is told of the change in both cases, suppressed or not.
    TZavAdvEditBtn::Change();
}

QRect TZavAdvFillStyleLookup::SampleRect() const
{
    // Ends short of the button: with the button at x = 100 and a field 24 high, the sample spans 2
    // to 98 across and 2 to 22 down.
    return QRect(QPoint(0, 0), QPoint(ButtonRect().left(), height())).adjusted(2, 2, -2, -2);
}

void TZavAdvFillStyleLookup::paintEvent(QPaintEvent *event)
{
    TZavAdvEditBtn::paintEvent(event);
    QPainter painter(this);
    PaintFillSample(painter, SampleRect(), m_fill, m_colour);
}

#include "moc_ZavAdvFillStyleLookup.cpp"
