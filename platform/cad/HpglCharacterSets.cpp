#include "platform/cad/HpglCharacterSets.h"

#include <iterator>

namespace cad {

namespace {

// The twelve places where the ISO 7-bit national sets differ from ASCII.
constexpr unsigned char kNationalPlaces[12] = {'#', '$', '@', '[', '\\', ']', '^', '`', '{', '|', '}', '~'};

struct NationalSet
{
    int number; // PCL symbol-set number
    char16_t places[13]; // the characters at the twelve places, in their order
};

// ASCII's own characters where a set keeps them.
const NationalSet kNationalSets[] = {
    {37, u"£$@[\\]^`{|}~"}, // 1E, ISO 4: United Kingdom
    {6, u"£$à°ç§^`éùè¨"}, // 0F, ISO 25: French
    {38, u"£$à°ç§^µéùè¨"}, // 1F, ISO 69: French
    {39, u"#$§ÄÖÜ^`äöüß"}, // 1G, ISO 21: German
    {9, u"£$§°çé^ùàòèì"}, // 0I, ISO 15: Italian
    {19, u"#¤ÉÄÖÅÜéäöåü"}, // 0S, ISO 11: Swedish
    {83, u"£$§¡Ñ¿^`°ñç~"}, // 2S, ISO 17: Spanish
    {4, u"#$@ÆØÅ^`æøå‾"}, // 0D, ISO 60: Norwegian
    {147, u"#$§ÃÇÕ^`ãçõ°"}, // 4S, ISO 16: Portuguese
};

// Roman 8 from 0xA0 on; 0xA0 and 0xFF are blank.
constexpr char16_t kRoman8[] = u" ÀÂÈÊËÎÏ´`ˆ¨˜ÙÛ₤"
                               u"¯Ýý°ÇçÑñ¡¿¤£¥§ƒ¢"
                               u"âêôûáéóúàèòùäëöü"
                               u"ÅîØÆåíøæÄìÖÜÉïßÔ"
                               u"ÁÃãÐðÍÌÓÒÕõŠšÚŸÿ"
                               u"Þþ·µ¶¾—¼½ªº«■»± ";
static_assert(std::size(kRoman8) == 96 + 1);

constexpr int kAscii = 21, kLatin1 = 14, kRoman8Set = 277;
// The Roman extension set is Roman 8's upper half in 7 bits: accented capitals, the inverted
// marks, pound, section sign, fractions. Plots name it 5 (its symbol-set number, 0E) or 7 (the
// number the older plotters gave it).
constexpr int kRomanExtension = 5, kRomanExtensionOld = 7;

const NationalSet *national(int set)
{
    for (const NationalSet &n : kNationalSets)
        if (n.number == set)
            return &n;
    return nullptr;
}

} // namespace

bool HpglCharacterSets::drawn(int set)
{
    return set == 0 || set == kAscii || set == kLatin1 || set == kRoman8Set || set == kRomanExtension ||
        set == kRomanExtensionOld || national(set);
}

QChar HpglCharacterSets::character(int set, unsigned char byte)
{
    if (set == kRoman8Set && byte >= 0xA0)
        return QChar(kRoman8[byte - 0xA0]);
    if (set == kRomanExtension || set == kRomanExtensionOld) {
        if (byte > 0x20 && byte < 0x7F)
            return QChar(kRoman8[byte - 0x20]);
        if (byte >= 0xA0)
            return QChar(kRoman8[byte - 0xA0]);
    }
    if (const NationalSet *n = national(set))
        for (size_t i = 0; i < std::size(kNationalPlaces); ++i)
            if (kNationalPlaces[i] == byte)
                return QChar(n->places[i]);
    return QChar::fromLatin1(char(byte));
}

} // namespace cad
