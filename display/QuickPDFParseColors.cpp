/*
 * Turns the colour operators of page content into colours held in the graphics state m_gs.
 * resolveColorSpace maps a resource name to a short internal name, setColor pops the components
 * from the operand stack, and convertColor turns name and components into one RGB value. Spaces
 * that need more than a name (Separation, DeviceN, Indexed, Lab) are kept in m_spaces, and the
 * internal name carries a number that leads back to the entry. Such names are therefore good until
 * m_spaces is cleared, which happens at the end of Parse. While m_colorLocked is set, the
 * operators that set colours and spaces still take their operands but leave the colours alone.
 */
#include "display/QuickPDFParse.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

QByteArray TPDFParser::resolveColorSpace(const QByteArray &name)
{
    // Device names and a bare Pattern need no resource lookup; the internal name is the same word
    // without its slash.
    if (name == "/DeviceRGB" || name == "/DeviceGray" || name == "/DeviceCMYK" || name == "/Pattern")
        return name.mid(1);
    pdfkit::PdfKitObject cs = resource("/ColorSpace", name);
    // A space is either a bare name or an array whose first item names the family, so both forms
    // end up in fam.
    pdfkit::PdfKitObject family = cs.isArray() ? cs.at(0) : cs;
    QByteArray fam = family.name();
    if (fam == "/DeviceRGB" || fam == "/DeviceGray" || fam == "/DeviceCMYK")
        return fam.mid(1);
    if (fam == "/ICCBased") {
        pdfkit::PdfKitObject stream = cs.at(1);
        // The alternate space wins when it names a device space outright; otherwise the component
        // count decides, and a count other than 1 or 4 is read as RGB.
        pdfkit::PdfKitObject alt = stream.get("/Alternate");
        QByteArray altName = alt.isArray() ? alt.at(0).name() : alt.name();
        if (altName == "/DeviceRGB" || altName == "/DeviceGray" || altName == "/DeviceCMYK")
            return altName.mid(1);
        int n = rtl::TruncToInt(stream.get("/N").number());
        return n == 1 ? "DeviceGray" : n == 4 ? "DeviceCMYK" : "DeviceRGB";
    }
    if (fam == "/CalGray")
        return "DeviceGray";
    if (fam == "/CalRGB")
        return "DeviceRGB";
    if (fam == "/Pattern") {
        if (cs.isArray() && cs.size() > 1) {
            pdfkit::PdfKitObject under = cs.at(1);
            QByteArray u = under.isArray() ? under.at(0).name() : under.name();
            // The underlying space goes in brackets, as in "Pattern[DeviceRGB]", so the name still
            // starts with "Pattern", which is what setColorFromSpace and convertColor test for.
            return "Pattern[" + u.mid(1) + "]";
        }
        return "Pattern";
    }
    if (fam == "/Separation" || fam == "/Lab" || fam == "/DeviceN" || fam == "/Indexed") {
        m_spaces.push_back(cs);
        // The handle is a fixed base plus the index in m_spaces: the first Separation stored
        // becomes "Separation1476395008". Resolving the same name again stores another entry, so
        // entries must not be removed or reordered while names are in use.
        qint64 handle = 1476395008LL + qint64(m_spaces.size() - 1);
        return fam.mid(1) + QByteArray::number(handle);
    }
    // An unknown space keeps its name; its colours read as gray.
    return name.startsWith('/') ? name.mid(1) : name;
}

// Tells setColorFromSpace how many operands to pop. Spaces not listed here, such as gray,
// Separation and Indexed, take one.
int TPDFParser::componentsOf(const QByteArray &space) const
{
    if (space == "DeviceRGB" || space.startsWith("Lab"))
        return 3;
    if (space == "DeviceCMYK")
        return 4;
    if (space.startsWith("DeviceN")) {
        bool ok = false;
        // Seven is the length of "DeviceN"; "DeviceN1476395010" gives index 2. The size of that
        // array's second item is the component count, held between 1 and 32.
        qint64 h = space.mid(7).toLongLong(&ok) - 1476395008LL;
        if (ok && h >= 0 && h < qint64(m_spaces.size()))
            return std::clamp(m_spaces[size_t(h)].at(1).size(), 1, 32);
    }
    return 1;
}

namespace {

int to255(double v)
{
    // Written as a negated test so that NaN also gives 0 instead of reaching the rounding. In
    // range, 0.2 gives 51.
    if (!(v > 0))
        return 0;
    if (v >= 1)
        return 255;
    return int(rtl::Round(v * 255.0));
}

rtl::TColor deviceColor(const QByteArray &space, const std::vector<double> &c)
{
    // Missing components read as 0, so a short operand list never reads past the vector.
    auto at = [&](size_t i) { return i < c.size() ? c[i] : 0.0; };
    if (space == "DeviceRGB")
        return rtl::RGB(to255(at(0)), to255(at(1)), to255(at(2)));
    if (space == "DeviceCMYK") {
        double k = at(3);
        // Each ink and black both take away light: components 0 1 1 0 give red 255, 0, 0, while
        // black 1 gives 0 for all three whatever the inks are.
        return rtl::RGB(to255((1 - at(0)) * (1 - k)), to255((1 - at(1)) * (1 - k)), to255((1 - at(2)) * (1 - k)));
    }
    int g = to255(at(0));
    return rtl::RGB(g, g, g);
}

// Reduces a space object to the device space used for its colours. Unlike resolveColorSpace it
// adds nothing to m_spaces, and families it does not know count as gray.
QByteArray deviceName(const pdfkit::PdfKitObject &space)
{
    pdfkit::PdfKitObject fam = space.isArray() ? space.at(0) : space;
    QByteArray n = fam.name();
    if (n == "/ICCBased") {
        int k = rtl::TruncToInt(space.at(1).get("/N").number());
        return k == 1 ? "DeviceGray" : k == 4 ? "DeviceCMYK" : "DeviceRGB";
    }
    if (n == "/DeviceRGB" || n == "/CalRGB")
        return "DeviceRGB";
    if (n == "/DeviceCMYK")
        return "DeviceCMYK";
    return "DeviceGray";
}

// Exponential interpolation functions cover nearly every separation in practice; other function
// types fall back to the tint as a gray level.
bool evalType2(const pdfkit::PdfKitObject &fn, double t, std::vector<double> &out)
{
    if (!fn.isDictionary() && !fn.isStream())
        return false;
    if (rtl::TruncToInt(fn.get("/FunctionType").number(-1)) != 2)
        return false;
    pdfkit::PdfKitObject c0 = fn.get("/C0"), c1 = fn.get("/C1");
    double n = fn.get("/N").number(1);
    // A missing C0 counts as one 0 and a missing C1 as one 1; the longer array sets the number of
    // outputs, up to 32.
    int count = std::max(c0.isArray() ? c0.size() : 1, c1.isArray() ? c1.size() : 1);
    count = std::min(count, 32);
    // The tint is clamped before the power is taken. With N 1, C0 [0 0 0 0], C1 [0 1 1 0] and tint
    // 0.5 the result is 0, 0.5, 0.5, 0.
    double tn = std::pow(std::clamp(t, 0.0, 1.0), n);
    out.clear();
    for (int i = 0; i < count; ++i) {
        double a = c0.isArray() ? c0.at(i).number(0) : 0;
        double b = c1.isArray() ? c1.at(i).number(1) : 1;
        out.push_back(a + tn * (b - a));
    }
    return true;
}

rtl::TColor labColor(const pdfkit::PdfKitObject &space, const std::vector<double> &c)
{
    auto at = [&](size_t i) { return i < c.size() ? c[i] : 0.0; };
    pdfkit::PdfKitObject wp = space.at(1).get("/WhitePoint");
    double Xw = wp.at(0).number(0.9505), Yw = wp.at(1).number(1.0), Zw = wp.at(2).number(1.089);
    double L = at(0), A = at(1), B = at(2);
    // L 100 with A and B 0 gives 1 for all three values, which g leaves at 1, so the result is the
    // white point itself.
    double M = (L + 16) / 116, Lx = M + A / 500, Nz = M - B / 200;
    // The cube and the straight line meet at 6/29, so there is no jump between dark and light
    // colours.
    auto g = [](double x) { return x >= 6.0 / 29 ? x * x * x : 108.0 / 841 * (x - 4.0 / 29); };
    double X = Xw * g(Lx), Y = Yw * g(M), Z = Zw * g(Nz);
    // XYZ to linear sRGB. Colours outside the sRGB range come out below 0 or above 1 and are cut
    // off later by to255.
    double r = 3.2406 * X - 1.5372 * Y - 0.4986 * Z;
    double gg = -0.9689 * X + 1.8758 * Y + 0.0415 * Z;
    double b = 0.0557 * X - 0.2040 * Y + 1.0570 * Z;
    auto gamma = [](double v) {
        return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(std::max(v, 0.0), 1 / 2.4) - 0.055;
    };
    return rtl::RGB(to255(gamma(r)), to255(gamma(gg)), to255(gamma(b)));
}

} // namespace

rtl::TColor TPDFParser::convertColor(const QByteArray &space, const std::vector<double> &comps)
{
    if (space == "DeviceGray" || space == "DeviceRGB" || space == "DeviceCMYK")
        return deviceColor(space, comps);
    // A pattern has no single colour, so 0 fills the field and the space name carries the pattern.
    if (space.startsWith("Pattern"))
        return 0;
    qsizetype p = 0;
    // The handle starts at the first digit: "Indexed1476395009" leads to m_spaces[1]. A name
    // without a valid handle is painted as gray from its first component.
    while (p < space.size() && !std::isdigit(uchar(space[p])))
        ++p;
    bool ok = false;
    qint64 h = space.mid(p).toLongLong(&ok) - 1476395008LL;
    if (!ok || h < 0 || h >= qint64(m_spaces.size()))
        return deviceColor("DeviceGray", comps);
    const pdfkit::PdfKitObject &cs = m_spaces[size_t(h)];
    QByteArray fam = cs.at(0).name();
    double t = comps.empty() ? 0 : comps[0];
    if (fam == "/Separation" || fam == "/DeviceN") {
        std::vector<double> alt;
        pdfkit::PdfKitObject altSpace = cs.at(2), fn = cs.at(3);
        if (fam == "/Separation" && evalType2(fn, t, alt))
            return deviceColor(deviceName(altSpace), alt);
        // The strongest ink stands for the whole colour. Full tint means dark, hence 1 - m: tints
        // 0.2 and 0.6 give gray 0.4, or 102.
        double m = 0;
        for (double v : comps)
            m = std::max(m, v);
        return deviceColor("DeviceGray", {1 - m});
    }
    if (fam == "/Indexed") {
        pdfkit::PdfKitObject base = cs.at(1);
        QByteArray baseName = deviceName(base);
        int n = baseName == "DeviceRGB" ? 3 : baseName == "DeviceCMYK" ? 4 : 1;
        pdfkit::PdfKitObject lookup = cs.at(3);
        const double hival = cs.at(2).number(-1);
        // A colour table holds at most 256 entries; any other highest index makes no valid space.
        if (!(hival >= 0 && hival <= 255))
            return deviceColor("DeviceGray", {0});
        QByteArray table = lookup.isString() ? lookup.stringBytes() : lookup.streamData();
        int index = int(std::clamp<int64_t>(rtl::Round(t), 0, int64_t(hival)));
        std::vector<double> c;
        for (int i = 0; i < n; ++i) {
            // Entries lie one after another, n bytes each: index 2 over an RGB base starts at byte
            // 6. Bytes beyond a short table read as 0.
            qsizetype k = qsizetype(index) * n + i;
            c.push_back(k < table.size() ? uchar(table[k]) / 255.0 : 0.0);
        }
        return deviceColor(baseName, c);
    }
    if (fam == "/Lab")
        return labColor(cs, comps);
    return deviceColor("DeviceGray", comps);
}

void TPDFParser::setColor(bool fill, const QByteArray &space, int count)
{
    std::vector<double> c(static_cast<size_t>(count));
    // The last component is on top of the stack, so the vector is filled from the back. This runs
    // before the lock test, or a locked colour would leave its operands behind.
    for (int i = count - 1; i >= 0; --i)
        c[size_t(i)] = popNum();
    if (m_colorLocked)
        return;
    rtl::TColor col = convertColor(space, c);
    if (fill) {
        m_gs.FillColorSpace = space;
        m_gs.FillColor = col;
    } else {
        m_gs.StrokeColorSpace = space;
        m_gs.StrokeColor = col;
        Picasso->SetStrokeColor(col);
    }
}

void TPDFParser::setColorFromSpace(bool fill, bool withPattern)
{
    // A reference into m_gs, so assigning to it below changes the current state.
    QByteArray &space = fill ? m_gs.FillColorSpace : m_gs.StrokeColorSpace;
    if (withPattern && space.startsWith("Pattern")) {
        std::string_view top = m_operands.empty() ? std::string_view() : m_operands.back();
        if (!top.empty() && top[0] == '/') {
            pop();
            if (m_colorLocked)
                return;
            // An earlier pattern name is cut off first: "Pattern:/P1" followed by /P2 becomes
            // "Pattern:/P2", not a growing chain.
            qsizetype colon = space.indexOf(':');
            QByteArray base = colon >= 0 ? space.left(colon) : space;
            space = base + ":" + bytesOf(top);
            // Components of an uncoloured pattern stay where they are: they only tint the tiles.
            return;
        }
    }
    setColor(fill, space, componentsOf(space));
}

void TPDFParser::opDeviceColor(std::string_view op)
{
    // Lower case sets the fill colour, upper case the stroke colour.
    const bool fill = op[0] >= 'a';
    // Setting this bit turns an upper case letter into lower case, so RG and rg share one branch.
    const char kind = char(op[0] | 0x20);
    if (kind == 'g')
        setColor(fill, "DeviceGray", 1);
    else if (kind == 'r')
        setColor(fill, "DeviceRGB", 3);
    else
        setColor(fill, "DeviceCMYK", 4);
}

void TPDFParser::opColorSpace(std::string_view op)
{
    // The operand is popped and resolved even when colours are locked, which keeps the stack in
    // step.
    QByteArray space = resolveColorSpace(bytesOf(pop()));
    if (!m_colorLocked)
        (op == "cs" ? m_gs.FillColorSpace : m_gs.StrokeColorSpace) = space;
}

void TPDFParser::opColor(std::string_view op)
{
    // The three-letter forms scn and SCN may take a pattern name; sc and SC take numbers alone.
    setColorFromSpace(op[0] == 's', op.size() == 3);
}

void TPDFParser::opShading(std::string_view)
{
    m_gs.FillColorSpace = "Pattern:" + bytesOf(pop());
    m_gs.FillColor = 0;
    m_gs.FillMode = 1;
}
