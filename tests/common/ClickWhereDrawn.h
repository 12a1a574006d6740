#pragma once
// A click as the user makes it: a press and release through the window system at a place of a
// widget on its real top-level window. The widget the window finds there must be the one meant (or
// a part of it), so a click never reaches a widget that is hidden, covered or elsewhere.
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

namespace testsupport {

// Clicks widget at the point `at` of its own (its centre when none is given). Answers whether the
// click was made; a widget not found where it is drawn fails the test and is not clicked.
inline bool ClickWhereDrawn(QWidget *widget, std::optional<QPoint> at = std::nullopt,
                            Qt::MouseButton button = Qt::LeftButton)
{
    if (!widget || !widget->isVisible()) {
        ADD_FAILURE() << "the widget to click is not shown";
        return false;
    }
    QWidget *top = widget->window();
    QWindow *window = top->windowHandle();
    const QPoint inTop = widget->mapTo(top, at.value_or(widget->rect().center()));
    QWidget *found = top->childAt(inTop);
    if (!window || !(found == widget || widget->isAncestorOf(found))) {
        ADD_FAILURE() << "another widget is drawn where " << widget->metaObject()->className() << " \""
                      << widget->objectName().toStdString()
                      << "\" was to be clicked: " << (found ? found->metaObject()->className() : "none");
        return false;
    }
    QTest::mouseClick(window, button, Qt::NoModifier, inTop);
    return true;
}

} // namespace testsupport
