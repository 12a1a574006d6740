#pragma once
#include "platform/com/ComTypes.h"

// A host that runs a session without a person hands the control the mouse and keyboard input a
// person would give its next windows: clicks at points of the shown drawing (drawing
// coordinates, as the viewer reports them) and keys. The control library exports the function
// named below with C linkage, beside DllGetClassObject; a host finds it in the library it
// activated the control from and calls it before the entry that opens the window. The control
// keeps the input in order and feeds it to the window it shows next, one event after the other,
// instead of waiting for the user; input left over when the entry returns is dropped. A library
// without the export cannot be driven this way. No code lives here.
extern "C" {

enum ScribvaneViewerInputKind : com::LONG {
    svi_Click = 1, // left button pressed and released at (X, Y)
    svi_DoubleClick = 2, // left button double-clicked at (X, Y)
    svi_RightClick = 3, // right button pressed and released at (X, Y)
    svi_Key = 4, // the key KeyCode (a Qt key combination) pressed and released
    svi_Screenshot = 5, // a picture of the window taking the input, as it is now, saved as FileName (PNG)
};

struct ScribvaneViewerInput
{
    com::LONG Kind; // a ScribvaneViewerInputKind
    com::LONG KeyCode;
    double X;
    double Y;
    // For svi_Screenshot: the absolute file name, NUL-terminated; valid only during the call, so
    // the control keeps a copy. Null for the other kinds.
    const com::OLECHAR *FileName;
};

// S_OK when every event was queued; E_INVALIDARG for an unknown kind (nothing queued then).
using ScribvaneQueueViewerInputFunction = com::HRESULT (*)(const ScribvaneViewerInput *events, com::UINT count);

// Why input could not be played as given, once, then forgotten: an empty text when all went well.
// A click is played once the view of the drawing has come to rest (the window's size, the fit or
// zoom its opening makes, a zoom of the wheel still to be made); a click at a point of the drawing
// that view does not show is not played (the pointer would land on the view's edge and the
// drawing would take another point), and neither is one whose view does not come to rest in
// time: the rest of the input is dropped and the window is closed without keeping anything. The
// text stays valid until the next call.
using ScribvaneViewerInputFailureFunction = const com::OLECHAR *(*)();
}

inline constexpr const char *kScribvaneQueueViewerInput = "ScribvaneQueueViewerInput";
inline constexpr const char *kScribvaneViewerInputFailure = "ScribvaneViewerInputFailure";
