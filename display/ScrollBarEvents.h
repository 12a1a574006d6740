#pragma once
#include <QMetaObject>
#include <functional>

class QObject;
class QScrollBar;

// What a scroll bar reports, as the viewers handle it: line and page steps, thumb tracking, and
// the end of every scroll when the mouse lets the bar go.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

using TScrollEventHandler = std::function<void(TScrollCode code, int pos)>;

// Reports the user's actions on the bar to the handler, with the slider position the action
// reached; the release of the mouse on the bar ends every scroll, as a thumb release does.
// Positions the program sets are not reported.
void ConnectScrollBarEvents(QScrollBar *bar, QObject *context, TScrollEventHandler handler);
