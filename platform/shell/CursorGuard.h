#pragma once
#include <Qt>

// Shows one cursor over the whole application for the life of a scope and puts the previous one
// back when the scope ends, also when the work in it fails or throws. Guards nest: the innermost
// one shows. Long work takes the busy cursor; a modal dialog takes the arrow while it is shown.
namespace shell {

class CursorGuard
{
public:
    explicit CursorGuard(Qt::CursorShape shape = Qt::WaitCursor);
    ~CursorGuard();
    CursorGuard(const CursorGuard &) = delete;
    CursorGuard &operator=(const CursorGuard &) = delete;

private:
    // Without an application there is no cursor to change, and none to put back.
    bool m_shown = false;
};

} // namespace shell
