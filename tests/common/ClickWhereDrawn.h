#pragma once
// Clicking a control where the user sees it: a mouse event through the window system at the
// centre of what the control draws on its top-level window, which reaches whatever widget lies there. A control
// another widget covers cannot be clicked this way, as the user cannot click it; pressing it
// through its object would hide that.
#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

namespace testsupport {

// Where the control is drawn inside its own rectangle: a check box or radio button is its mark and
// its text (the rest of its row is empty and takes no click), any other control all of it.
inline QRect DrawnRect(const QWidget &control)
{
    const auto *box = qobject_cast<const QCheckBox *>(&control);
    const auto *radio = qobject_cast<const QRadioButton *>(&control);
    if (!box && !radio)
        return control.rect();
    QStyleOptionButton option;
    option.initFrom(&control);
    option.text = static_cast<const QAbstractButton &>(control).text();
    option.icon = static_cast<const QAbstractButton &>(control).icon();
    option.iconSize = static_cast<const QAbstractButton &>(control).iconSize();
    const QRect drawn = control.style()->subElementRect(
        box ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, &control);
    return drawn.isEmpty() ? control.rect() : drawn & control.rect();
}

// The centre of what the control draws, on its top-level window.
inline QPoint CentreOnWindow(const QWidget &control)
{
    return control.mapTo(control.window(), DrawnRect(control).center());
}

// The widget a click at the control's centre reaches (the top-level window itself when no child
// lies there).
inline QWidget *WidgetDrawnAt(const QWidget &control)
{
    QWidget *top = control.window();
    QWidget *hit = top->childAt(CentreOnWindow(control));
    return hit ? hit : top;
}

// A click at the control's centre reaches the control (or a part of its own).
inline bool ReachedWhereDrawn(const QWidget &control)
{
    const QWidget *hit = WidgetDrawnAt(control);
    return hit == &control || control.isAncestorOf(hit);
}

// What lies over the control's centre, for a failure message.
inline QString Describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += u' ' + widget->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        text += QStringLiteral(" \"") + QString(button->text()).remove(u'&') + u'"';
    return text;
}

// The control's centre lies inside every widget it sits on, up to its window: a part scrolled or
// cut away is not drawn there at all.
inline bool CentreShown(const QWidget &control)
{
    const QWidget *top = control.window();
    QPoint p = DrawnRect(control).center();
    for (const QWidget *w = &control; w != top; w = w->parentWidget()) {
        p = w->mapToParent(p);
        if (!w->parentWidget() || !w->parentWidget()->rect().contains(p))
            return false;
    }
    return true;
}

// Every button and check box the window shows enabled that a click at its centre does not reach,
// each named with the widget that lies there instead.
inline QStringList CoveredButtons(QWidget &window)
{
    QStringList covered;
    for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
        if (button->window() != &window || !button->isVisibleTo(&window) || !button->isEnabled() ||
            button->size().isEmpty() || button->testAttribute(Qt::WA_TransparentForMouseEvents) ||
            !CentreShown(*button))
            continue;
        if (!ReachedWhereDrawn(*button))
            covered << Describe(button) + QStringLiteral(" under ") + Describe(WidgetDrawnAt(*button));
    }
    return covered;
}

// Fails the test for each button or check box of the window a click cannot reach.
inline void ExpectEveryButtonReached(QWidget &window, const QString &what)
{
    for (const QString &c : CoveredButtons(window))
        ADD_FAILURE() << what.toStdString() << ": cannot be clicked: " << c.toStdString();
}

// Clicks the control at its centre through its top-level window, as the user does; answers false
// (and fails the test) when the control is not drawn there or its window is not shown.
inline bool ClickWhereDrawn(QWidget &control, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget *top = control.window();
    QWindow *window = top->windowHandle();
    if (!window || !top->isVisible()) {
        ADD_FAILURE() << Describe(&control).toStdString() << ": its window is not shown";
        return false;
    }
    if (!ReachedWhereDrawn(control)) {
        ADD_FAILURE() << Describe(&control).toStdString()
                      << " cannot be clicked: " << Describe(WidgetDrawnAt(control)).toStdString() << " lies over it";
        return false;
    }
    QTest::mouseClick(window, button, Qt::NoModifier, CentreOnWindow(control));
    return true;
}

// Double-clicks the control where it is drawn, as ClickWhereDrawn clicks it.
inline bool DoubleClickWhereDrawn(QWidget &control)
{
    QWidget *top = control.window();
    QWindow *window = top->windowHandle();
    if (!window || !top->isVisible() || !ReachedWhereDrawn(control)) {
        ADD_FAILURE() << Describe(&control).toStdString() << " cannot be double-clicked where it is drawn";
        return false;
    }
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, CentreOnWindow(control));
    return true;
}

// Clicks the widget at a point of its own (a tab, a row of a list), as ClickWhereDrawn clicks a
// control at its centre; without a point, at the centre of what it draws.
inline bool ClickWhereDrawn(QWidget *widget, std::optional<QPoint> at = std::nullopt,
                            Qt::MouseButton button = Qt::LeftButton)
{
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "the widget to click is not shown";
        return false;
    }
    if (!at)
        return ClickWhereDrawn(*widget, button);
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    const QPoint inTop = widget->mapTo(top, *at);
    QWidget *found = top->childAt(inTop);
    if (!window || !(found == widget || widget->isAncestorOf(found))) {
        ADD_FAILURE() << Describe(widget).toStdString() << " cannot be clicked at " << at->x() << ", " << at->y()
                      << ": " << Describe(found).toStdString() << " lies there";
        return false;
    }
    QTest::mouseClick(window, button, Qt::NoModifier, inTop);
    return true;
}

} // namespace testsupport
