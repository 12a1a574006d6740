#pragma once
#include <QChar>

namespace cad {

// The character sets a plot may choose for its labels (CS and CA), by their PCL symbol-set
// numbers: ASCII, Latin 1, Roman 8 and its 7-bit Roman extension set, and the ISO 7-bit national
// sets, which put accented letters and symbols in place of a few ASCII characters ([, \, ], {, |,
// } and the like).
namespace HpglCharacterSets {

// Whether the set's characters are drawn as the set has them; a set that is not is drawn as
// set 0, ASCII with Latin 1 above it.
bool drawn(int set);
// The character a label byte stands for in the set.
QChar character(int set, unsigned char byte);

} // namespace HpglCharacterSets

} // namespace cad
