#include "workspace/multi/fAdvOSTakeoffMulti.h"

// While an object of the takeoff is edited, copied or moved, the pointer belongs to the edit.
bool TfrmAdvOSTakeoffMulti::EditPointerDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    return false;
}

bool TfrmAdvOSTakeoffMulti::EditPointerMove(Qt::KeyboardModifiers, int, int)
{
    return false;
}

bool TfrmAdvOSTakeoffMulti::EditPointerUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    return false;
}
