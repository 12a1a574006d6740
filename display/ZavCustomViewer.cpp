/*
 * Gives the viewer contract its default behaviour: zooming and rotating here move nothing and only
 * announce a change through SizeChange, which refreshes the pan window before raising the owner's
 * status event. Key presses and releases both end in KeyPressed, after QWidget has handled them. A
 * watched popup menu that is destroyed is reported to the concrete viewer as a null menu.
 */
#include "display/ZavCustomViewer.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

TZavCustomViewer::TZavCustomViewer(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

TZavCustomViewer::~TZavCustomViewer()
{
    // The watch calls a pure virtual method, so it must be cut before the QWidget destructor
    // deletes child menus.
    disconnect(m_menuWatch);
}

int TZavCustomViewer::addRotations(int Angle1, int Angle2)
{
    // One correction is enough while both angles lie within -18000..18000: 17000 + 2000 gives
    // 19000, which becomes -17000.
    int r = Angle1 + Angle2;
    if (r > 18000)
        r -= 36000;
    else if (r < -18000)
        r += 36000;
    return r;
}

void TZavCustomViewer::setPaintInhibit(bool value)
{
    if (value == fPaintInhibit)
        return;
    fPaintInhibit = value;
    if (!value)
        InvalidateControl();
}

bool TZavCustomViewer::getHasEntities(int) const
{
    return true;
}

bool TZavCustomViewer::Error(QString &ErrorMess)
{
    ErrorMess.clear();
    return false;
}

void TZavCustomViewer::KeyPressed(Qt::KeyboardModifiers)
{
    // Setting the pointer to where it is makes the window system send a move, so the cursor
    // follows the new modifier state at once.
    QCursor::setPos(QCursor::pos());
}

void TZavCustomViewer::SizeChange()
{
    UpdatePanWindow();
    StatusChange();
}

void TZavCustomViewer::StatusChange()
{
    if (OnStatusChange)
        OnStatusChange(this);
}

void TZavCustomViewer::ZoomAt(double, double, double)
{
    SizeChange();
}

void TZavCustomViewer::ZoomAtScreen(int, int, double)
{
    SizeChange();
}

void TZavCustomViewer::ZoomCenter(double, double, double)
{
    SizeChange();
}

void TZavCustomViewer::ZoomCenterScreen(int, int, double)
{
    SizeChange();
}

void TZavCustomViewer::doRotate(int, rtl::TColor)
{
    SizeChange();
}

void TZavCustomViewer::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    KeyPressed(event->modifiers());
}

void TZavCustomViewer::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    KeyPressed(event->modifiers());
}

void TZavCustomViewer::watchPopupMenu(QMenu *menu)
{
    // Without this, destroying the previous menu would clear its replacement.
    disconnect(m_menuWatch);
    if (menu)
        m_menuWatch = connect(menu, &QObject::destroyed, this, [this] { setViewPopupMenu(nullptr); });
}
