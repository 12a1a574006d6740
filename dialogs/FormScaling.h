#pragma once
#include "platform/shell/LogicalDpiWatch.h"

#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;

// Qt scales every form by the screen's device pixel ratio by itself. What is left to a form is
// a change of the logical resolution while it is shown (a monitor's text-size setting, a move to
// a monitor of another resolution): the sizes it was given in pixels follow by hand.

// Scales the minimum and maximum sizes by M / D; an unbounded maximum stays unbounded.
void ScaleSizeConstraints(QWidget *widget, int M, int D);

// Scales what the form's controls were given in pixels by M / D: their minimum, maximum and
// fixed sizes, the places of the controls that no layout places, the kept heights and widths of
// aligned panels, the margins and spacing of layouts and the fonts that labels keep in pixels.
// Fonts in points and everything layouts place follow by themselves.
void RescaleControls(QWidget *form, int M, int D);

// The rectangle a form takes at a new resolution: its corner kept, its size scaled by M / D.
QRect ScaledAtCorner(const QRect &geometry, int M, int D);

// Calls back with the new logical pixels per inch whenever the screen a form is shown on changes
// its logical resolution.
class TLogicalDpiFollower
{
public:
    // Starts following once the form has a window (call it when the form shows); a window made
    // anew is followed again.
    void follow(QWidget *form, std::function<void(int newPixelsPerInch)> changed);

private:
    QPointer<shell::LogicalDpiWatch> m_watch;
};
