#pragma once
// The pointer as the user moves it: every move and click goes through the window system to the
// top-level window at the place the widget is drawn, so the widget that gets it is the one found
// there (a panel lying over a button takes the click, as it does for the user), and the enter and
// leave events the window system derives from the moves happen as they do on screen.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <string>

#include "common/ClickWhereDrawn.h"

namespace wheredrawn {

// How long a popup menu may take to open before the test fails.
constexpr int MenuWaitMilliseconds = 5000;

inline QString plainText(const QString &caption)
{
    return QString(caption).remove(QLatin1Char('&'));
}

// The button of the tool bar that runs the action; none when the bar has none.
inline QToolButton *ButtonOf(QWidget *bar, QAction *action)
{
    for (QToolButton *b : bar->findChildren<QToolButton *>())
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

// The widget found at the point (in target's coordinates) of target's top-level window.
inline QWidget *WidgetAt(QWidget *target, QPoint local)
{
    QWidget *top = target->window();
    QWidget *found = top->childAt(target->mapTo(top, local));
    return found ? found : top;
}

inline QString describe(const QWidget *w)
{
    return testsupport::Describe(w);
}

// Whether the user reaches target at the point: it shows and the widget found there is target or
// one of its children.
inline testing::AssertionResult Reachable(QWidget *target, QPoint local)
{
    if (!target)
        return testing::AssertionFailure() << "no widget";
    if (!target->isVisible())
        return testing::AssertionFailure() << describe(target).toStdString() << " is not shown";
    if (!target->window()->windowHandle())
        return testing::AssertionFailure() << "its window has no place on the screen";
    QWidget *found = WidgetAt(target, local);
    if (found != target && !target->isAncestorOf(found))
        return testing::AssertionFailure()
            << describe(target).toStdString() << " is covered by " << describe(found).toStdString();
    return testing::AssertionSuccess();
}

inline testing::AssertionResult Reachable(QWidget *target)
{
    return Reachable(target, target ? testsupport::DrawnRect(*target).center() : QPoint());
}

// Moves the pointer to the point of target's window.
inline void MovePointer(QWidget *target, QPoint local)
{
    QWidget *top = target->window();
    QTest::mouseMove(top->windowHandle(), target->mapTo(top, local));
    QCoreApplication::processEvents();
}

// A left click where target is drawn, once the user can reach it there.
inline testing::AssertionResult Click(QWidget *target, QPoint local)
{
    testing::AssertionResult reached = Reachable(target, local);
    if (!reached)
        return reached;
    QWidget *top = target->window();
    const QPoint at = target->mapTo(top, local);
    QTest::mouseMove(top->windowHandle(), at);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    return testing::AssertionSuccess();
}

inline testing::AssertionResult Click(QWidget *target)
{
    return Click(target, target ? testsupport::DrawnRect(*target).center() : QPoint());
}

// Clicks the menu's item of that caption (ampersands aside) where the open menu draws it.
inline testing::AssertionResult ClickMenuItem(QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || plainText(a->text()) != caption)
            continue;
        if (!a->isEnabled())
            return testing::AssertionFailure() << "\"" << caption.toStdString() << "\" is disabled";
        return Click(menu, menu->actionGeometry(a).center());
    }
    return testing::AssertionFailure() << "no item \"" << caption.toStdString() << "\" in the menu";
}

// Opens the popup menu of button by a click where the button is drawn and goes down the path of
// item captions, each clicked where its menu draws it. A menu that does not open in time fails.
// Afterwards, the checks of the last menu's items as the menu showed them are in checks (when
// given), read while the menu was open.
inline testing::AssertionResult ChooseFromMenu(QWidget *button, const QStringList &path,
                                               QMap<QString, bool> *checks = nullptr)
{
    testing::AssertionResult outcome = testing::AssertionSuccess();
    bool walked = false;
    QPointer<QTimer> poll = new QTimer;
    poll->setInterval(10);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            if (clock.elapsed() > MenuWaitMilliseconds) {
                poll->stop();
                outcome = testing::AssertionFailure() << "the menu did not open";
            }
            return;
        }
        poll->stop();
        walked = true;
        for (int i = 0; i < path.size(); ++i) {
            if (i + 1 == path.size() && checks)
                for (QAction *a : menu->actions())
                    if (a->isCheckable() && a->isVisible())
                        checks->insert(plainText(a->text()), a->isChecked());
            const QMenu *open = menu;
            if (testing::AssertionResult clicked = ClickMenuItem(menu, path.at(i)); !clicked) {
                outcome = clicked << " (" << path.join(QLatin1String(" > ")).toStdString() << ")";
                for (QWidget *p = QApplication::activePopupWidget(); p; p = QApplication::activePopupWidget())
                    p->close();
                return;
            }
            if (i + 1 == path.size())
                return;
            if (!QTest::qWaitFor(
                    [&] {
                        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                        return menu && menu != open && menu->isVisible();
                    },
                    MenuWaitMilliseconds)) {
                outcome = testing::AssertionFailure()
                    << "the submenu \"" << path.at(i).toStdString() << "\" did not open";
                for (QWidget *p = QApplication::activePopupWidget(); p; p = QApplication::activePopupWidget())
                    p->close();
                return;
            }
        }
    });
    poll->start();
    if (testing::AssertionResult clicked = Click(button); !clicked) {
        delete poll.data();
        return clicked;
    }
    if (!QTest::qWaitFor([&] { return walked || !poll || !poll->isActive(); }, MenuWaitMilliseconds + 1000))
        outcome = testing::AssertionFailure() << "the menu did not open";
    delete poll.data();
    return outcome;
}

} // namespace wheredrawn
