#pragma once
#include "dialogs/ZavAdvControls.h"

class QLayout;

// The workspace forms place their controls with Qt layouts inside the dialog kit's alignment
// panels.

// Fills an alignment panel with a widget laid out by the layout; answers that widget.
QWidget *ClientArea(TZavAlignPanel *panel, QLayout *layout);
// A styled group with a caption, its controls placed below the caption by the layout.
TZavAdvGroupBox *MakeGroup(const QString &caption, QWidget *parent, QLayout *layout);
