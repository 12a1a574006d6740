#pragma once
#include <QPainterPath>
#include <QString>

namespace cad {

// The built-in single-stroke font that stands in for shape (SHX) fonts: printable ASCII, the
// accented letters and the signs of Latin 1 and Roman 8 drawn as line strokes, cap height 1,
// baseline at y = 0, y growing upward. Other characters show as a question mark.
class CadStrokeFont
{
public:
    static constexpr double Advance = 5.0 / 6.0; // per character, in cap heights
    // Appends the strokes of a line of text, starting at the origin, to path; each character
    // starts advance cap heights after the one before.
    static void addText(QPainterPath &path, const QString &text, double advance = Advance);
    static double width(const QString &text) { return text.size() * Advance; }
};

} // namespace cad
