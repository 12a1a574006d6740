/*
 * Handles the operators that save, restore and change the graphics state other than colour. Values
 * live in m_gs, which q copies to m_states and Q brings back; the matrix is also held in
 * CanvasMat, and the clip region, line width and blend mode are passed to Picasso. These copies
 * must be kept in step with m_gs. Operands are popped last one first.
 */
#include "display/QuickPDFParse.h"

#include "platform/rtl/Rounding.h"

void TPDFParser::opSaveState(std::string_view)
{
    // Tested before the push, so the stack never grows past MaxNesting; fail throws and ends the
    // parse.
    if (int(m_states.size()) >= MaxNesting)
        fail(QStringLiteral("Graphics states nested deeper than %1 levels").arg(MaxNesting));
    // The live clip region belongs to Picasso, so it is copied in before the state is saved;
    // otherwise Q would bring back an older one.
    m_gs.ClipRegion = Picasso->GetCurrentClipRegion();
    m_states.push_back(m_gs);
}

void TPDFParser::opRestoreState(std::string_view)
{
    if (!m_states.empty()) {
        m_gs = std::move(m_states.back());
        m_states.pop_back();
    }
    Picasso->SetClippingRegion(m_gs.ClipRegion);
    CanvasMat = m_gs.CTM;
    // m_font is not part of m_gs, so it has to be loaded again from the restored font name.
    loadFont(m_gs.TextFont);
}

void TPDFParser::opConcatMatrix(std::string_view)
{
    double f = popNum(), e = popNum(), d = popNum(), c = popNum(), b = popNum(), a = popNum();
    // The new matrix stands on the left: points pass through it first and then through the matrix
    // in force before.
    CanvasMat = TPDFMatrix{a, b, c, d, e, f} * CanvasMat;
    m_gs.CTM = CanvasMat;
}

void TPDFParser::opLineWidth(std::string_view)
{
    // A zero width is the thinnest line the bitmap shows; an absurd one is taken as the default.
    double lw = popNum();
    // At 144 dpi this gives 0.5 units, one pixel. m_dpi is never 0 here because Parse replaces 0
    // with 1.
    if (lw == 0)
        lw = 72.0 / m_dpi;
    else if (lw > 1000)
        lw = 1.0;
    m_gs.LineWidth = lw;
    Picasso->SetLineWidth(lw);
}

void TPDFParser::opLineCap(std::string_view)
{
    m_gs.LineCap = popInt();
}

void TPDFParser::opLineJoin(std::string_view)
{
    m_gs.LineJoin = popInt();
}

void TPDFParser::opMiterLimit(std::string_view)
{
    m_gs.MiterLimit = popNum();
}

void TPDFParser::opDash(std::string_view)
{
    // The phase is on top with the m_pending array items below it: "[3 2] 0 d" gives phase 0 and
    // dashes 3, 2.
    m_gs.DashPhase = popNum();
    std::vector<double> dash(size_t(std::max(m_pending, 0)));
    for (int i = m_pending - 1; i >= 0; --i)
        dash[size_t(i)] = popNum();
    m_gs.DashArray = std::move(dash);
    // Without this a later d with no array of its own would take this count again and eat
    // unrelated operands.
    m_pending = 0;
}

void TPDFParser::opRenderingIntent(std::string_view)
{
    pop();
}

void TPDFParser::opGlyphWidthAndBox(std::string_view)
{
    // A glyph that declares its box draws in the colour of the text showing it.
    m_colorLocked = true;
}

void TPDFParser::opExtGState(std::string_view)
{
    applyExtGState(bytesOf(pop()));
}

void TPDFParser::applyExtGState(const QByteArray &name)
{
    pdfkit::PdfKitObject gs = resource("/ExtGState", name);
    if (!gs.isDictionary())
        return;
    // Entries that are absent or of the wrong type leave the current value as it is.
    if (gs.get("/LW").isNumber())
        m_gs.LineWidth = gs.get("/LW").number();
    if (gs.get("/LC").isNumber())
        m_gs.LineCap = rtl::RoundToInt(gs.get("/LC").number());
    if (gs.get("/LJ").isNumber())
        m_gs.LineJoin = rtl::RoundToInt(gs.get("/LJ").number());
    if (gs.get("/ML").isNumber())
        m_gs.MiterLimit = gs.get("/ML").number();
    pdfkit::PdfKitObject d = gs.get("/D");
    if (d.isArray() && d.size() == 2) {
        m_gs.DashArray.clear();
        for (int i = 0; i < std::min(d.at(0).size(), 64); ++i)
            m_gs.DashArray.push_back(d.at(0).at(i).number());
        m_gs.DashPhase = d.at(1).number();
    }
    pdfkit::PdfKitObject f = gs.get("/Font");
    if (f.isArray() && f.size() == 2) {
        m_gs.TextSize = f.at(1).number();
        pdfkit::PdfKitObject fontDict = f.at(0);
        // The font comes as an object, not as a resource name, so m_font is filled in directly
        // here.
        m_font = FontInfo();
        if (fontDict.isDictionary()) {
            m_font.Valid = true;
            m_font.Type3 = fontDict.get("/Subtype").name() == "/Type3";
            m_font.Vertical = fontDict.get("/Encoding").name().endsWith("-V");
        }
    }
    if (gs.get("/CA").isNumber())
        m_gs.StrokeAlpha = gs.get("/CA").number();
    if (gs.get("/ca").isNumber())
        m_gs.FillAlpha = gs.get("/ca").number();
    if (gs.get("/BM").isName()) {
        m_gs.BlendMode = gs.get("/BM").name().mid(1);
        Picasso->SetBlendMode(m_gs.BlendMode);
    }
}
