/*
 * Translates shortcut codes to and from Qt key sequences, and into text for display. Digits,
 * letters and function keys are worked out from their ranges, and the remaining keys are looked up
 * in kKeys. That table is searched in both directions and the first match wins, so the order of
 * its rows matters. The functions for whole shortcuts split a code into its key byte and modifier
 * bits, and use the single-key functions for the key byte.
 */
#include "dialogs/ShortcutCodes.h"

#include <array>

namespace {

// One row pairs a virtual key with a Qt key. The codes 0x0D and 0x09 occur twice: their later rows
// let the keypad's Enter and Qt's Backtab be recognised, while a search by virtual key stops at
// the earlier rows, giving Return and Tab.
struct KeyEntry
{
    int virtualKey;
    int qtKey;
    // Tells apart keys that share a Qt code: Key_1 is 0x61 on the keypad and 0x31 elsewhere.
    bool keypad;
    const char *name;
};

// The keys with a code of their own, their names as the shortcut texts write them.
constexpr std::array<KeyEntry, 48> kKeys{{
    {0x08, Qt::Key_Backspace, false, "BkSp"},
    {0x09, Qt::Key_Tab, false, "Tab"},
    {0x0D, Qt::Key_Return, false, "Enter"},
    {0x13, Qt::Key_Pause, false, "Pause"},
    {0x14, Qt::Key_CapsLock, false, "Caps Lock"},
    {0x1B, Qt::Key_Escape, false, "Esc"},
    {0x20, Qt::Key_Space, false, "Space"},
    {0x21, Qt::Key_PageUp, false, "PgUp"},
    {0x22, Qt::Key_PageDown, false, "PgDn"},
    {0x23, Qt::Key_End, false, "End"},
    {0x24, Qt::Key_Home, false, "Home"},
    {0x25, Qt::Key_Left, false, "Left"},
    {0x26, Qt::Key_Up, false, "Up"},
    {0x27, Qt::Key_Right, false, "Right"},
    {0x28, Qt::Key_Down, false, "Down"},
    {0x2C, Qt::Key_Print, false, "Prnt Scrn"},
    {0x2D, Qt::Key_Insert, false, "Ins"},
    {0x2E, Qt::Key_Delete, false, "Del"},
    {0x60, Qt::Key_0, true, "Num 0"},
    {0x61, Qt::Key_1, true, "Num 1"},
    {0x62, Qt::Key_2, true, "Num 2"},
    {0x63, Qt::Key_3, true, "Num 3"},
    {0x64, Qt::Key_4, true, "Num 4"},
    {0x65, Qt::Key_5, true, "Num 5"},
    {0x66, Qt::Key_6, true, "Num 6"},
    {0x67, Qt::Key_7, true, "Num 7"},
    {0x68, Qt::Key_8, true, "Num 8"},
    {0x69, Qt::Key_9, true, "Num 9"},
    {0x6A, Qt::Key_Asterisk, true, "Num *"},
    {0x6B, Qt::Key_Plus, true, "Num +"},
    {0x6D, Qt::Key_Minus, true, "Num -"},
    {0x6E, Qt::Key_Period, true, "Num Del"},
    {0x6F, Qt::Key_Slash, true, "Num /"},
    {0x90, Qt::Key_NumLock, false, "Num Lock"},
    {0x91, Qt::Key_ScrollLock, false, "Scroll Lock"},
    {0xBA, Qt::Key_Semicolon, false, ";"},
    {0xBB, Qt::Key_Equal, false, "="},
    {0xBC, Qt::Key_Comma, false, ","},
    {0xBD, Qt::Key_Minus, false, "-"},
    {0xBE, Qt::Key_Period, false, "."},
    {0xBF, Qt::Key_Slash, false, "/"},
    {0xC0, Qt::Key_QuoteLeft, false, "`"},
    {0xDB, Qt::Key_BracketLeft, false, "["},
    {0xDC, Qt::Key_Backslash, false, "\\"},
    {0xDD, Qt::Key_BracketRight, false, "]"},
    {0xDE, Qt::Key_Apostrophe, false, "'"},
    {0x0D, Qt::Key_Enter, true, "Enter"},
    {0x09, Qt::Key_Backtab, false, "Tab"},
}};

// What Shift makes of the keys on a US layout, back to the key itself.
struct ShiftedEntry
{
    int shiftedQtKey;
    int virtualKey;
};
// Searched after kKeys, and not for keypad keys. So Key_Asterisk is 0x6A from the keypad but 0x38,
// the 8 key, from the main keyboard.
constexpr std::array<ShiftedEntry, 21> kShifted{{
    {Qt::Key_Exclam, 0x31},     {Qt::Key_At, 0x32},          {Qt::Key_NumberSign, 0x33}, {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},    {Qt::Key_AsciiCircum, 0x36}, {Qt::Key_Ampersand, 0x37},  {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},  {Qt::Key_ParenRight, 0x30},  {Qt::Key_Colon, 0xBA},      {Qt::Key_Plus, 0xBB},
    {Qt::Key_Less, 0xBC},       {Qt::Key_Underscore, 0xBD},  {Qt::Key_Greater, 0xBE},    {Qt::Key_Question, 0xBF},
    {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BraceLeft, 0xDB},   {Qt::Key_Bar, 0xDC},        {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_QuoteDbl, 0xDE},
}};

// For these keys the virtual-key code, the character code and the Qt key value are the same
// number, which is why callers can return the code unchanged or turn it straight into a character.
bool isDigitOrLetter(int virtualKey)
{
    return (virtualKey >= 0x30 && virtualKey <= 0x39) || (virtualKey >= 0x41 && virtualKey <= 0x5A);
}

bool isFunctionKey(int virtualKey)
{
    return virtualKey >= 0x70 && virtualKey <= 0x87;
}

} // namespace

QString VirtualKeyName(int virtualKey)
{
    if (isDigitOrLetter(virtualKey))
        return QString(QChar(virtualKey));
    // 0x7B gives 0x7B - 0x70 + 1 = 12, so "F12".
    if (isFunctionKey(virtualKey))
        return u'F' + QString::number(virtualKey - 0x70 + 1);
    for (const KeyEntry &entry : kKeys)
        if (entry.virtualKey == virtualKey)
            return QString::fromLatin1(entry.name);
    return QString();
}

QString ShortCutToText(TShortCut shortCut)
{
    // The modifiers sit in the high byte and must be masked off before the lookup. 0x6041 leaves
    // 0x41 and becomes "Ctrl+Shift+A"; modifiers without a named key give an empty text.
    const QString name = VirtualKeyName(shortCut & scKeyMask);
    if (name.isEmpty())
        return QString();
    QString text;
    if (shortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    if (shortCut & scShift)
        text += QStringLiteral("Shift+");
    return text + name;
}

// Keypad digits skip the first test so that they reach their own rows in kKeys. If a keypad key
// has no row there, the function calls itself once with keypad false: the keypad's Left becomes
// 0x25. The second call cannot recurse again.
int VirtualKeyOfQtKey(int qtKey, bool keypad)
{
    if (!keypad && ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    for (const KeyEntry &entry : kKeys)
        if (entry.qtKey == qtKey && entry.keypad == keypad)
            return entry.virtualKey;
    if (!keypad)
        for (const ShiftedEntry &entry : kShifted)
            if (entry.shiftedQtKey == qtKey)
                return entry.virtualKey;
    // A keypad key without a code of its own (the keypad's arrows and the like) is that key.
    return keypad ? VirtualKeyOfQtKey(qtKey, false) : 0;
}

int QtKeyOfVirtualKey(int virtualKey, bool *keypad)
{
    // Set before the early returns, so a caller that passes a pointer gets a defined value for
    // digits, function keys and unknown codes too.
    if (keypad)
        *keypad = false;
    if (isDigitOrLetter(virtualKey))
        return virtualKey;
    if (isFunctionKey(virtualKey))
        return Qt::Key_F1 + (virtualKey - 0x70);
    for (const KeyEntry &entry : kKeys)
        if (entry.virtualKey == virtualKey) {
            if (keypad)
                *keypad = entry.keypad;
            return entry.qtKey;
        }
    return 0;
}

// Takes the first combination of the sequence; further ones are dropped, as are modifiers other
// than Shift, Ctrl and Alt. Ctrl+S becomes 0x53 + 0x4000 = 0x4053.
TShortCut ShortCutFromKeySequence(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return 0;
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const int virtualKey = VirtualKeyOfQtKey(combination.key(), modifiers.testFlag(Qt::KeypadModifier));
    // A key without a code gives 0 even when modifiers are held, so a result never consists of
    // modifier bits alone.
    if (virtualKey == 0)
        return 0;
    TShortCut code = static_cast<TShortCut>(virtualKey);
    if (modifiers.testFlag(Qt::ShiftModifier))
        code |= scShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        code |= scCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        code |= scAlt;
    return code;
}

// The reverse of ShortCutFromKeySequence; a code whose key is unknown, 0 included, gives an empty
// sequence. The keypad's Enter does not survive the round trip: it is stored as 0x0D and comes
// back as Return.
QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
    bool keypad = false;
    const int key = QtKeyOfVirtualKey(shortCut & scKeyMask, &keypad);
    if (key == 0)
        return QKeySequence();
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    // Without this flag 0x61 would come back as the plain 1 key and be stored as 0x31 the next
    // time.
    if (keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}
