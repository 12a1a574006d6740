/*
 * Pushes a cursor onto Qt's application-wide override stack and pops it on destruction only if it
 * was pushed, keeping the stack balanced.
 */
#include "platform/shell/CursorGuard.h"

#include <QCursor>
#include <QGuiApplication>

namespace shell {

CursorGuard::CursorGuard(Qt::CursorShape shape)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(shape));
    m_shown = true;
}

CursorGuard::~CursorGuard()
{
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace shell
