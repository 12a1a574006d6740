/*
 * Carries out the text operators. Some only set text state in m_gs, opFont also resolves m_font,
 * and the showing operators end in showText, which makes an entity for each string and shifts the
 * text matrix by the numbers between strings. TLM keeps the start of the current line and TM the
 * current position, so line moves change TLM first and then copy it to TM.
 */
#include "display/QuickPDFParse.h"

#include "platform/pdf/PdfContentStrings.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

void TPDFParser::loadFont(const QByteArray &name)
{
    // Starting from an empty FontInfo leaves Valid false on the early returns, and showText then
    // shows nothing.
    m_font = FontInfo();
    if (name.isEmpty())
        return;
    pdfkit::PdfKitObject font = resource("/Font", name.startsWith('/') ? name.mid(1) : name);
    if (!font.isDictionary())
        return;
    m_font.Valid = true;
    m_font.Type3 = font.get("/Subtype").name() == "/Type3";
    if (m_font.Type3) {
        pdfkit::PdfKitObject fm = font.get("/FontMatrix");
        if (fm.isArray() && fm.size() == 6)
            m_font.FontMatrix = TPDFMatrix{fm.at(0).number(), fm.at(1).number(), fm.at(2).number(),
                                           fm.at(3).number(), fm.at(4).number(), fm.at(5).number()};
    }
    QByteArray enc = font.get("/Encoding").name();
    // Encoding names such as Identity-V mark vertical writing, for which showText applies its
    // offset along y.
    m_font.Vertical = enc.endsWith("-V");
}

void TPDFParser::showText(const std::vector<std::string_view> &items)
{
    if (!m_font.Valid || m_gs.TextSize == 0)
        return;
    Picasso->NullPath();
    m_gs.FillMode = 0;
    // Other fonts measure glyphs in thousandths of the text size; a Type 3 font brings its own
    // unit through FontMatrix.
    double units = m_font.Type3 ? 1.0 : 1000.0;
    // The usual Type 3 matrix (0.001 per glyph unit) counts as scale 1, as for other fonts.
    double fontScale = m_font.Type3 ? m_font.FontMatrix.a * 1000.0 : 1.0;
    double size = m_gs.TextSize, th = m_gs.TextScaling;
    TPDFMatrix saved = CanvasMat;
    TPDFMatrix m = m_gs.TM * CanvasMat;
    if (m_font.Type3)
        m = m_font.FontMatrix * m;
    // CanvasMat is replaced only while the items are handled and must be put back before the
    // method ends. At size 12 and scaling 100 the horizontal factor is 12 * 100 / 100 / 1000 =
    // 0.012.
    CanvasMat = TPDFMatrix::scale(size * th / 100.0 / units, size / units) * m;
    double offset = 0;
    for (std::string_view item : items) {
        if (pdfkit::isStringToken(item)) {
            if (!canRecord())
                continue;
            TZavPDFEntity e = newEntity(pde_Text); // the fill rule is 0 while text is shown
            e.FText = pdfkit::textOfStringToken(item);
            e.FTextFont = QString::fromLatin1(m_gs.TextFont);
            e.FTextSize = size;
            e.FTextScaling = th;
            e.FTextMode = m_gs.TextRenderingMode;
            // The sign of b is turned, so a = 0 with b = -1 gives a quarter turn. m_gs keeps the
            // angle in radians, the entity in whole degrees, here 90.
            double angle = std::atan2(-CanvasMat.b, CanvasMat.a);
            m_gs.TextRotation = angle;
            e.FTextRotation = rtl::RoundToInt(angle * 180.0 / M_PI);
            e.fPath.push_back(TZavEntityPoint{TZavRealPoint{CanvasMat.e, CanvasMat.f}, ept_Move});
            storeEntity(std::move(e));
        } else {
            bool ok = false;
            double n = pdfkit::pdfNumber(item, &ok);
            if (!ok)
                continue;
            if (m_font.Type3) {
                if (fontScale != 0)
                    offset += -n / 1000.0 * size * (th / 100.0) * (th / 100.0) / fontScale;
            } else {
                // A positive number moves back: 200 at size 10 and scaling 100 gives -0.2 * 10 =
                // -2.
                offset += -n / 1000.0 * size * std::fabs(th) / 100.0 * th / 100.0;
            }
        }
    }
    CanvasMat = saved;
    // The shift is multiplied in on the left so that it counts in text space. TLM is left alone,
    // so the next line still starts from this line's beginning.
    m_gs.TM = (m_font.Vertical ? TPDFMatrix::translate(0, offset) : TPDFMatrix::translate(offset, 0)) * m_gs.TM;
    int mode = m_gs.TextRenderingMode;
    // In PDF, modes 4 to 7 add the text to the clipping path, and modes 3 and 7 paint nothing.
    if (mode >= 4 && mode <= 7)
        Picasso->SetClippingPath(Picasso->FFillMode);
    if (mode == 3 || mode == 7)
        Picasso->NullPath();
    m_pending = 0;
}

void TPDFParser::opBeginText(std::string_view)
{
    m_gs.TM = TPDFMatrix();
    m_gs.TLM = TPDFMatrix();
}

void TPDFParser::opFont(std::string_view)
{
    // The size lies above the font name on the stack, so it is popped first.
    m_gs.TextSize = popNum();
    m_gs.TextFont = bytesOf(pop());
    loadFont(m_gs.TextFont);
}

void TPDFParser::opTextMatrix(std::string_view)
{
    double f = popNum(), e = popNum(), d = popNum(), c = popNum(), b = popNum(), a = popNum();
    m_gs.TM = TPDFMatrix{a, b, c, d, e, f};
    m_gs.TLM = m_gs.TM;
}

void TPDFParser::opTextMove(std::string_view op)
{
    double ty = popNum(), tx = popNum();
    // "0 -14 TD" sets the leading to 14, and a later opNextLine moves down by the same 14.
    if (op == "TD")
        m_gs.TextLeading = -ty;
    m_gs.TLM = TPDFMatrix::translate(tx, ty) * m_gs.TLM;
    m_gs.TM = m_gs.TLM;
}

void TPDFParser::opNextLine(std::string_view)
{
    m_gs.TLM = TPDFMatrix::translate(0, -m_gs.TextLeading) * m_gs.TLM;
    m_gs.TM = m_gs.TLM;
}

void TPDFParser::opTextState(std::string_view op)
{
    // The operator's second letter selects the setting, so op must have at least two characters.
    // TL falls to the default case.
    switch (op[1]) {
    case 'z':
        m_gs.TextScaling = popNum();
        break;
    case 's':
        m_gs.TextRise = popNum();
        break;
    case 'r':
        m_gs.TextRenderingMode = popInt();
        break;
    case 'c':
        m_gs.CharSpacing = popNum();
        break;
    case 'w':
        m_gs.WordSpacing = popNum();
        break;
    default:
        m_gs.TextLeading = popNum();
        break;
    }
}

void TPDFParser::opShowText(std::string_view)
{
    // The string stays on the stack, as every shown string does.
    if (!m_operands.empty())
        showText({m_operands.back()});
}

void TPDFParser::opShowTextArray(std::string_view)
{
    // Shown strings stay on the stack, so only the topmost m_pending operands belong to this
    // array. The cap keeps the range from starting before the stack's first element.
    int count = std::min<int>(m_pending, int(m_operands.size()));
    if (count > 0)
        showText(std::vector<std::string_view>(m_operands.end() - count, m_operands.end()));
    m_pending = 0;
}

void TPDFParser::opNextLineShowText(std::string_view op)
{
    opNextLine(op);
    if (!m_operands.empty())
        showText({m_operands.back()});
}

void TPDFParser::opSpacingShowText(std::string_view op)
{
    // The string is on top, with the character spacing and then the word spacing below it. It is
    // pushed back so that it remains on the stack as after the other showing operators.
    std::string_view s = pop();
    m_gs.CharSpacing = popNum();
    m_gs.WordSpacing = popNum();
    push(s);
    opNextLine(op);
    showText({s});
}
