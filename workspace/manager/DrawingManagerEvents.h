#pragma once
// The requests the drawing manager sends its owner; the sender comes last.
#include <QObject>
#include <QString>
#include <functional>

// The owner answers the shortcut of a takeoff-window action by its name; 0 for none.
using TOnGetShortcutEvent = std::function<void(const QString &AName, int &AShortcut, QObject *Sender)>;
// The focused drawing is to be scaled in these units.
using TOnScaleDrawingEvent = std::function<void(int Units, QObject *Sender)>;
// A list position (among drawings not hidden) to an index among all drawings, or back.
using TOnVisibleToAbsoluteEvent = std::function<void(int &Index, QObject *Sender)>;
// A drawing's file is missing: the owner lets the user find it; a result of 0 means given up.
using TBrowseDrawingFileEvent = std::function<void(QString &sFileName, int &iPage, int &iResult, bool SingleDrawing,
                                                   bool DrawingManager, QObject *Sender)>;
// A raster drawing is resized by the multiplier; the owner answers the multiplier used.
using TOnResizeTifEvent = std::function<void(double &Multiplier, QObject *Sender)>;
