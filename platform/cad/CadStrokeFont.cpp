#include "platform/cad/CadStrokeFont.h"

namespace cad {

namespace {

// Glyphs on a grid 4 wide and 6 high: strokes separated by blanks, each stroke a run of points
// written as two digits, x (0..4) and y + 2 (baseline "2", cap height "8", descender "0").
const char *const kGlyphs[95] = {
    "", // space
    "2824 2223", // !
    "1817 3837", // "
    "1317 3337 0444 0646", // #
    "473818070615354443321203 2822", // $
    "0248 0817 3233", // %
    "4206182704122244", // &
    "2827", // '
    "38272332", // (
    "18272312", // )
    "1337 1733 0545", // *
    "0545 2426", // +
    "2311", // ,
    "0545", // -
    "2223", // .
    "0248", // /
    "120307183847433212 0347", // 0
    "172822 1232", // 1
    "07183847460242", // 2
    "07183847463515 354443321203", // 3
    "32380444", // 4
    "480805354443321203", // 5
    "38180703123243443505", // 6
    "084812", // 7
    "150607183847463515 1504031232434435", // 8
    "45150607183847433212", // 9
    "2627 2223", // :
    "2627 2311", // ;
    "470343", // <
    "0646 0444", // =
    "074703", // >
    "07183847462524 2223", // ?
    "120307183847433212 3525", // @
    "022842 1535", // A
    "02083847463505 3544433202", // B
    "4738180703123243", // C
    "02082846442202", // D
    "48080242 0535", // E
    "480802 0535", // F
    "47381807031232434525", // G
    "0208 4248 0545", // H
    "1838 2822 1232", // I
    "4843321203", // J
    "0208 4804 1542", // K
    "080242", // L
    "0208254842", // M
    "02084248", // N
    "120307183847433212", // O
    "02083847463505", // P
    "120307183847433212 2442", // Q
    "02083847463505 2542", // R
    "473818070615354443321203", // S
    "0848 2822", // T
    "080312324348", // U
    "082248", // V
    "0812263248", // W
    "0248 0842", // X
    "0825 4825 2522", // Y
    "08480242", // Z
    "38181232", // [
    "0842", // backslash
    "18383212", // ]
    "162836", // ^
    "0141", // _
    "1827", // `
    "06364542 441403123243", // a
    "0802 0516364543321203", // b
    "4536160503123243", // c
    "4842 4536160503123243", // d
    "04444536160503123243", // e
    "38281712 0636", // f
    "4641301001 4536160503123243", // g
    "0802 0516364542", // h
    "2622 2728", // i
    "26211000 2728", // j
    "0802 3603 1442", // k
    "282232", // l
    "0206 05162522 25364542", // m
    "0206 0516364542", // n
    "120305163645433212", // o
    "0600 0516364543321203", // p
    "4640 4536160503123243", // q
    "0602 05163645", // r
    "45361605143443321203", // s
    "18132232 0636", // t
    "0603123243 4642", // u
    "062246", // v
    "0612253246", // w
    "0246 0642", // x
    "0622 4610", // y
    "06460242", // z
    "38272615242332", // {
    "2820", // |
    "18272635242312", // }
    "06173546", // ~
};

// Letters and signs of the Latin 1 and Roman 8 sets that are not an ASCII letter with an accent;
// y may reach 9 (";") above the baseline.
struct ExtraGlyph
{
    char16_t c;
    const char *strokes;
};
const ExtraGlyph kExtraGlyphs[] = {
    {u'£', "4738281712 0242 0535"},
    {u'₤', "4738281712 0242 0535 0434"},
    {u'§', "4738180716 263544433212 1626"},
    {u'°', "1728372617"},
    {u'º', "1728372617 1434"},
    {u'ª', "1838372617 3736 1434"},
    {u'¤', "1526352415"},
    {u'µ', "0600 03123243 4642"},
    {u'¡', "2827 2622"},
    {u'¿', "43321203042526 2827"},
    {u'¨', "1718 3738"},
    {u'´', "1738"},
    {u'ˆ', "172837"},
    {u'˜', "07183748"},
    {u'¯', "0949"},
    {u'‾', "0949"},
    {u'¥', "0825 4825 2522 1434 1333"},
    {u'¢', "4536160503123243 2721"},
    {u'±', "0646 2824 0343"},
    {u'«', "260524 462544"},
    {u'»', "062504 264524"},
    {u'·', "2526"},
    {u'×', "1634 1436"},
    {u'÷', "0545 2726 2423"},
    {u'—', "0545"},
    {u'■', "14363414 1535"},
    {u'ß', "0207182837263544433222"},
    {u'Æ', "022848 282242 1535"},
    {u'æ', "062622 24040222 24444626 2242"},
    {u'Ø', "120307183847433212 0248"},
    {u'ø', "120305163645433212 0246"},
    {u'ı', "2622"},
    {u'¼', "071815 1337 352343 3532"},
    {u'½', "071815 1337 2545442242"},
    {u'¾', "0828172605 1337 352343 3532"},
    {u'ƒ', "483827211000 1535"},
    {u'Ð', "12183846443212 0525"},
    {u'ð', "120305163645433212 454728 2638"},
    {u'Þ', "0208 073746453404"},
    {u'þ', "0800 063645433202"},
    {u'¶', "2228 3238 481807061525"},
};

// Accents over lower-case letters (capitals take them two grid steps higher); the cedilla hangs
// below the baseline.
struct Accent
{
    char16_t mark; // the combining mark
    const char *strokes;
};
const Accent kAccents[] = {
    {u'\u0300', "1837"},       {u'\u0301', "1738"},   {u'\u0302', "172837"},
    {u'\u0303', "07183748"},   {u'\u0304', "1838"},   {u'\u0308', "1718 3738"},
    {u'\u030A', "2738291827"}, {u'\u030C', "182738"}, {u'\u0327', "2221313010"},
};

void addStrokes(QPainterPath &path, const char *g, double x0, int raise)
{
    constexpr double unit = 1.0 / 6.0;
    bool start = true;
    for (const char *p = g; *p;) {
        if (*p == ' ') {
            start = true;
            ++p;
            continue;
        }
        if (!p[1])
            break;
        const QPointF pt(x0 + (p[0] - '0') * unit, (p[1] - '2' + raise) * unit);
        if (start)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        start = false;
        p += 2;
    }
}

const char *extraGlyph(char16_t c)
{
    for (const ExtraGlyph &g : kExtraGlyphs)
        if (g.c == c)
            return g.strokes;
    return nullptr;
}

// A letter with an accent, drawn as its letter (an i without its dot) and the accent over it;
// false when the character is none the font knows.
bool addAccented(QPainterPath &path, QChar ch, double x0)
{
    const QString parts = ch.decomposition();
    if (parts.size() != 2 || ch.decompositionTag() != QChar::Canonical)
        return false;
    const char16_t base = parts[0].unicode(), mark = parts[1].unicode();
    if (base < 32 || base > 126)
        return false;
    for (const Accent &a : kAccents) {
        if (a.mark != mark)
            continue;
        addStrokes(path, base == u'i' ? extraGlyph(u'ı') : kGlyphs[base - 32], x0, 0);
        const bool cedilla = mark == u'\u0327';
        addStrokes(path, a.strokes, x0, !cedilla && QChar::isUpper(base) ? 2 : 0);
        return true;
    }
    return false;
}

} // namespace

void CadStrokeFont::addText(QPainterPath &path, const QString &text, double advance)
{
    double x0 = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 32 && c <= 126)
            addStrokes(path, kGlyphs[c - 32], x0, 0);
        else if (const char *g = extraGlyph(c))
            addStrokes(path, g, x0, 0);
        else if (!addAccented(path, ch, x0))
            addStrokes(path, kGlyphs['?' - 32], x0, 0);
        x0 += advance;
    }
}

} // namespace cad
