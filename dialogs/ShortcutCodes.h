#pragma once
#include <QKeySequence>
#include <QString>
#include <cstdint>

// A keyboard shortcut as the settings store it: the virtual-key code in the low byte, plus
// 8192 for Shift, 16384 for Ctrl and 32768 for Alt; 0 is no shortcut. This is the one place
// where those codes meet Qt's keys.
using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scKeyMask = 0x00FF;

// "Ctrl+", "Alt+" and "Shift+" (in that order) before the key's name; empty for a key without
// a name, such as 0.
QString ShortCutToText(TShortCut shortCut);
// The name of a virtual key; empty when it has none.
QString VirtualKeyName(int virtualKey);

// The virtual key of a Qt key, as the key would be without Shift on a US layout (Shift+1 is the
// 1 key); keypad keys have their own codes. 0 for a key without one.
int VirtualKeyOfQtKey(int qtKey, bool keypad = false);
// The Qt key of a virtual key; keypad tells whether it lies on the keypad. 0 for none.
int QtKeyOfVirtualKey(int virtualKey, bool *keypad = nullptr);

TShortCut ShortCutFromKeySequence(const QKeySequence &sequence);
QKeySequence ShortCutToKeySequence(TShortCut shortCut);
