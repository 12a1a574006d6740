#include "display/QuickPDFParse.h"
#include "display/ZavPDFLibrary.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {

class ContentError : public std::exception
{
public:
    explicit ContentError(QString m) : message(std::move(m)) { }
    const char *what() const noexcept override { return "content error"; }
    QString message;
};

inline bool isWhite(char ch)
{
    return ch == 0 || ch == 9 || ch == 10 || ch == 12 || ch == 13 || ch == 32;
}

inline bool endsPlainToken(char ch)
{
    return isWhite(ch) || ch == '(' || ch == '/' || ch == '<' || ch == '[' || ch == ']';
}

// A PDF number (optional signs, digits, one point). Anything else reads as 0 with ok false.
double pdfNumber(std::string_view s, bool *ok = nullptr)
{
    size_t i = 0;
    bool neg = false;
    while (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-')
            neg = !neg;
        ++i;
    }
    double v = 0;
    bool digits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        digits = true;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            v += (s[i] - '0') * scale;
            scale *= 0.1;
            digits = true;
            ++i;
        }
    }
    bool good = digits && i == s.size() && std::isfinite(v);
    if (ok)
        *ok = good;
    if (!good)
        return 0;
    return neg ? -v : v;
}

QByteArray decodeLiteral(std::string_view tok)
{
    QByteArray out;
    if (tok.size() < 2)
        return out;
    std::string_view s = tok.substr(1, tok.back() == ')' ? tok.size() - 2 : tok.size() - 1);
    for (size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        if (ch != '\\') {
            out.append(ch);
            continue;
        }
        if (++i >= s.size())
            break;
        ch = s[i];
        switch (ch) {
        case 'n':
            out.append('\n');
            break;
        case 'r':
            out.append('\r');
            break;
        case 't':
            out.append('\t');
            break;
        case 'b':
            out.append('\b');
            break;
        case 'f':
            out.append('\f');
            break;
        case '\r':
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            break;
        default:
            if (ch >= '0' && ch <= '7') {
                int v = 0, n = 0;
                while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') {
                    v = v * 8 + (s[i] - '0');
                    ++i;
                    ++n;
                }
                --i;
                out.append(char(v & 0xFF));
            } else {
                out.append(ch);
            }
        }
    }
    return out;
}

QByteArray decodeHex(std::string_view tok)
{
    QByteArray digits;
    for (char ch : tok)
        if (std::isxdigit(static_cast<unsigned char>(ch)))
            digits.append(ch);
    if (digits.size() % 2)
        digits.append('0');
    return QByteArray::fromHex(digits);
}

QString textOfString(std::string_view tok)
{
    if (tok.empty())
        return QString();
    if (tok[0] == '(')
        return QString::fromLatin1(decodeLiteral(tok));
    if (tok[0] == '<') {
        QByteArray bytes = decodeHex(tok);
        if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF) {
            QString s;
            for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
                s.append(QChar(ushort((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
            return s;
        }
        return QString::fromLatin1(bytes);
    }
    return QString::fromLatin1(tok.data(), qsizetype(tok.size()));
}

inline QByteArray bytesOf(std::string_view s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

inline bool isStringToken(std::string_view s)
{
    return !s.empty() && (s[0] == '(' || (s[0] == '<' && !(s.size() > 1 && s[1] == '<')));
}

inline int to255(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 1)
        return 255;
    return int(rtl::Round(v * 255.0));
}

} // namespace

// ---- matrices and entity records ---------------------------------------------------------------

TPDFMatrix TPDFMatrix::operator*(const TPDFMatrix &m) const
{
    return TPDFMatrix{a * m.a + b * m.c, a * m.b + b * m.d,       c * m.a + d * m.c,
                      c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
}

void TZavPDFEntity::Create(int)
{
    FEntityNumber = -1;
    FLayer = -1;
    FText.clear();
    FTextFont.clear();
    FTextMode = 0;
    FTextScaling = 100.0;
    FTextSize = 0.1;
    FTextRotation = 0;
    FFillMode = 0;
    FFillColor = 0;
    FStrokeColor = 0;
    FFillColorSpace.clear();
    FStrokeColorSpace.clear();
}

void TZavPDFEntity::AddPoint(double PntX, double PntY, TZavEntityPointType PtType)
{
    fPath.push_back(TZavEntityPoint{TZavRealPoint{PntX, PntY}, PtType});
}

void TZavPDFEntity::Clear()
{
    rtl::TColor stroke = FStrokeColor;
    QString fillSpace = FFillColorSpace, strokeSpace = FStrokeColorSpace;
    fPath.clear();
    Create(0);
    FStrokeColor = stroke;
    FFillColorSpace = fillSpace;
    FStrokeColorSpace = strokeSpace;
}

void TZavPDFEntity::AddPath(const TZavObjPointArray &newPath)
{
    if (fPath.empty() || newPath.empty())
        return;
    auto dist = [](const TZavRealPoint &p, const TZavRealPoint &q) { return std::hypot(p.X - q.X, p.Y - q.Y); };
    if (dist(fPath.back().Point, newPath.front().Point) < dist(fPath.front().Point, newPath.back().Point)) {
        for (TZavEntityPoint p : newPath) {
            if (p.PointType == ept_Move)
                p.PointType = ept_Line;
            fPath.push_back(p);
        }
    } else {
        TZavObjPointArray joined = newPath;
        for (TZavEntityPoint p : fPath) {
            if (p.PointType == ept_Move)
                p.PointType = ept_Line;
            joined.push_back(p);
        }
        fPath = std::move(joined);
    }
}

void TZavPDFEntity::CopyEntity(const TZavPDFEntity &Value)
{
    *this = Value;
}

// ---- path collector ----------------------------------------------------------------------------

void TPDFParsePicasso::MoveTo(double NewX, double NewY)
{
    FPath.push_back(TZavEntityPoint{TZavRealPoint{NewX, NewY}, ept_Move});
}

void TPDFParsePicasso::AddLineToPath(double EndX, double EndY)
{
    FPath.push_back(TZavEntityPoint{TZavRealPoint{EndX, EndY}, ept_Line});
}

void TPDFParsePicasso::AddBezierToPath(double CtAX, double CtAY, double CtBX, double CtBY, double EndX, double EndY)
{
    FPath.push_back(TZavEntityPoint{TZavRealPoint{CtAX, CtAY}, ept_Curve2});
    FPath.push_back(TZavEntityPoint{TZavRealPoint{CtBX, CtBY}, ept_Curve3});
    FPath.push_back(TZavEntityPoint{TZavRealPoint{EndX, EndY}, ept_Curve4});
}

void TPDFParsePicasso::ClosePath()
{
    if (FPath.empty())
        return;
    size_t start = 0;
    for (size_t i = FPath.size(); i-- > 0;)
        if (FPath[i].PointType == ept_Move) {
            start = i;
            break;
        }
    TZavRealPoint first = FPath[start].Point;
    const TZavRealPoint &last = FPath.back().Point;
    if (last.X != first.X || last.Y != first.Y)
        FPath.push_back(TZavEntityPoint{first, ept_Line});
}

void TPDFParsePicasso::SetClippingPath(TPDFFillMode FillMode)
{
    FFillMode = FillMode;
    FIsClippingPath = true;
    FNeedClipRegion = true;
}

// ---- interpreter -------------------------------------------------------------------------------

TPDFParser::TPDFParser(pdfkit::PdfKitLibrary *FontCollection) : QuickPDF(FontCollection) { }

TPDFParser::~TPDFParser()
{
    ClearCachedResources();
}

void TPDFParser::ClearCachedResources()
{
    m_spaces.clear();
}

void TPDFParser::fail(const QString &message)
{
    throw ContentError(message);
}

pdfkit::PdfKitObject TPDFParser::resource(const char *category, const QByteArray &name) const
{
    QByteArray key = name.startsWith('/') ? name : "/" + name;
    return m_resources.get(category).get(key.constData());
}

void TPDFParser::setUpPage()
{
    pdfkit::PdfKitPageGeometry g = pdfkit::PdfKitDocument::pageGeometry(PageDict, CropType);
    double w = g.width() == 0 ? 1 : g.width();
    double h = g.height() == 0 ? 1 : g.height();
    QSize size = pdfkit::PdfKitDocument::bitmapSize(g, DPI);
    FMaxX = size.width();
    FMaxY = size.height();
    TPDFMatrix m = TPDFMatrix::translate(-g.Left, -g.Bottom);
    switch (g.Rotation) {
    case 90:
        m = m * TPDFMatrix{0, -1, 1, 0, 0, w};
        break;
    case 180:
        m = m * TPDFMatrix{-1, 0, 0, -1, w, h};
        break;
    case 270:
        m = m * TPDFMatrix{0, 1, -1, 0, h, 0};
        break;
    default:
        break;
    }
    double s = DPI / 72.0;
    m = m * TPDFMatrix{s, 0, 0, -s, 0, double(FMaxY)};
    CanvasMat = m;
    FStartMatrix = m;
    m_resources = pdfkit::PdfKitDocument::inherited(PageDict, "/Resources");
}

void TPDFParser::Parse()
{
    FErrorDesc.clear();
    FLayerString = QStringLiteral(",");
    fEntityNo = 0;
    if (DPI == 0)
        DPI = 1;
    size_t layers = Entities ? Entities->size() : 0;
    fEntityCounts.assign(layers, 0);
    if (Entities)
        for (auto &arr : *Entities) {
            arr.clear();
            arr.reserve(10);
        }
    setUpPage();

    FOperandString = PageString;
    m_data = FOperandString.constData();
    m_len = FOperandString.size();
    m_pos = 0;
    m_operands.clear();
    m_operands.reserve(100);
    m_pending = 0;
    m_states.clear();
    m_gs = TZavPDFGraphicsState();
    m_gs.CTM = CanvasMat;
    m_mc.clear();
    m_layer = 1;
    m_open = false;
    m_colorLocked = false;
    m_font = FontInfo();
    m_lastPercent = -1;

    TPDFParsePicasso collector;
    collector.FPathCombineMode = GDIPlusSettings.PathCombineMode;
    collector.FPageHeight = FMaxY;
    Picasso = &collector;
    try {
        interpret();
    } catch (const ContentError &e) {
        FErrorDesc = ContentErrorText(e.message, m_pos);
    } catch (const std::exception &e) {
        FErrorDesc = ContentErrorText(QString::fromUtf8(e.what()), m_pos);
    }
    Picasso = nullptr;
    ClearCachedResources();
    if (Entities)
        for (size_t i = 0; i < Entities->size(); ++i)
            (*Entities)[i].resize(size_t(fEntityCounts[i]));
}

QByteArray TPDFParser::ContentErrorText(const QString &message, qsizetype position)
{
    return (QStringLiteral("Rendering exception: ") + message + QStringLiteral("\r\nToken position ") +
            QString::number(position))
        .toLatin1();
}

bool TPDFParser::nextToken(std::string_view &tok)
{
    while (m_pos < m_len && isWhite(m_data[m_pos]))
        ++m_pos;
    if (m_pos >= m_len)
        return false;
    qsizetype start = m_pos;
    char ch = m_data[m_pos];
    if (ch == '(') {
        int depth = 0;
        while (m_pos < m_len) {
            char c = m_data[m_pos];
            if (c == '\\') {
                m_pos += 2;
                continue;
            }
            if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0) {
                ++m_pos;
                break;
            }
            ++m_pos;
        }
        m_pos = std::min(m_pos, m_len);
    } else if (ch == '<') {
        bool dict = m_pos + 1 < m_len && m_data[m_pos + 1] == '<';
        std::string_view rest(m_data + m_pos, size_t(m_len - m_pos));
        size_t end = rest.find(dict ? ">>" : ">", dict ? 2 : 1);
        m_pos = end == std::string_view::npos ? m_len : m_pos + qsizetype(end) + (dict ? 2 : 1);
    } else if (ch == '\'' || ch == '[' || ch == ']') {
        ++m_pos;
    } else {
        ++m_pos;
        while (m_pos < m_len && !endsPlainToken(m_data[m_pos]))
            ++m_pos;
    }
    tok = std::string_view(m_data + start, size_t(m_pos - start));
    return true;
}

void TPDFParser::push(std::string_view tok)
{
    if (int(m_operands.size()) >= MaxOperands)
        fail(QStringLiteral("Too many operands"));
    m_operands.push_back(tok);
}

std::string_view TPDFParser::pop()
{
    if (m_operands.empty())
        return std::string_view();
    std::string_view t = m_operands.back();
    m_operands.pop_back();
    return t;
}

double TPDFParser::popNum()
{
    return pdfNumber(pop());
}

int TPDFParser::popInt()
{
    return rtl::RoundToInt(popNum());
}

void TPDFParser::reportProgress()
{
    if (!GDIPlusSettings.OnProgress)
        return;
    int pct = 0;
    if (m_len > 0)
        pct = (m_pos >= m_len || m_pos > 21474837) ? 100 : int(m_pos * 100 / m_len);
    if (pct > m_lastPercent) {
        m_lastPercent = pct;
        GDIPlusSettings.OnProgress(GDIPlusSettings.ProgressMessage, GDIPlusSettings.ProgressData, 2000 + pct);
    }
}

QString TPDFParser::spaceText(const QByteArray &space)
{
    for (int i = 0; i < 2; ++i)
        if (m_spaceBytes[i] == space)
            return m_spaceText[i];
    m_spaceBytes[1] = m_spaceBytes[0];
    m_spaceText[1] = m_spaceText[0];
    m_spaceBytes[0] = space;
    m_spaceText[0] = QString::fromLatin1(space);
    return m_spaceText[0];
}

void TPDFParser::recordEntity(TZavPDFEntityType kind)
{
    if (!Entities || m_layer < 0 || m_layer >= int(Entities->size()))
        return;
    if (fEntityNo >= EntityLimit)
        fail(QStringLiteral("More than %1 entities on the page").arg(EntityLimit));
    TZavPDFEntityArray &arr = (*Entities)[size_t(m_layer)];
    TZavPDFEntity e;
    e.FEntityNumber = fEntityNo;
    e.FLayer = m_layer;
    e.FEntityType = kind;
    e.FFillColor = m_gs.FillColor;
    e.FFillColorSpace = spaceText(m_gs.FillColorSpace);
    e.FFillMode = m_gs.FillMode;
    e.FStrokeColor = m_gs.StrokeColor;
    e.FStrokeColorSpace = spaceText(m_gs.StrokeColorSpace);
    e.FLineWidth = m_gs.LineWidth;
    e.FSelectedPoint = -1;
    e.fPath = std::move(Picasso->FPath);
    e.FText.clear();
    e.FTextSize = 0;
    e.FTextScaling = 0;
    arr.push_back(std::move(e));
    Picasso->NullPath();
    ++fEntityCounts[size_t(m_layer)];
    ++fEntityNo;
}

void TPDFParser::moveTo(double x, double y)
{
    if (!m_open) {
        Picasso->BeginPath();
        m_open = true;
    }
    TZavRealPoint p = CanvasMat.map(x, y);
    Picasso->MoveTo(p.X, p.Y);
    m_gs.XPos = p.X;
    m_gs.YPos = p.Y;
}

void TPDFParser::lineTo(double x, double y)
{
    TZavRealPoint p = CanvasMat.map(x, y);
    // A segment to the point itself would vanish for snapping; a tiny offset keeps it a segment.
    if (p.X == m_gs.XPos && p.Y == m_gs.YPos)
        Picasso->AddLineToPath(p.X - 0.01 * m_gs.LineWidth, p.Y - 0.01 * m_gs.LineWidth);
    else
        Picasso->AddLineToPath(p.X, p.Y);
    m_gs.XPos = p.X;
    m_gs.YPos = p.Y;
}

void TPDFParser::closeSubpath()
{
    Picasso->ClosePath();
}

void TPDFParser::loadFont(const QByteArray &name)
{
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
    m_font.Vertical = enc.endsWith("-V");
}

void TPDFParser::applyExtGState(const QByteArray &name)
{
    pdfkit::PdfKitObject gs = resource("/ExtGState", name);
    if (!gs.isDictionary())
        return;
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

QByteArray TPDFParser::resolveColorSpace(const QByteArray &name)
{
    if (name == "/DeviceRGB" || name == "/DeviceGray" || name == "/DeviceCMYK" || name == "/Pattern")
        return name.mid(1);
    pdfkit::PdfKitObject cs = resource("/ColorSpace", name);
    pdfkit::PdfKitObject family = cs.isArray() ? cs.at(0) : cs;
    QByteArray fam = family.name();
    if (fam == "/DeviceRGB" || fam == "/DeviceGray" || fam == "/DeviceCMYK")
        return fam.mid(1);
    if (fam == "/ICCBased") {
        pdfkit::PdfKitObject stream = cs.at(1);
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
            return "Pattern[" + u.mid(1) + "]";
        }
        return "Pattern";
    }
    if (fam == "/Separation" || fam == "/Lab" || fam == "/DeviceN" || fam == "/Indexed") {
        m_spaces.push_back(cs);
        qint64 handle = 1476395008LL + qint64(m_spaces.size() - 1);
        return fam.mid(1) + QByteArray::number(handle);
    }
    // An unknown space keeps its name; its colours read as gray.
    return name.startsWith('/') ? name.mid(1) : name;
}

int TPDFParser::componentsOf(const QByteArray &space) const
{
    if (space == "DeviceRGB" || space.startsWith("Lab"))
        return 3;
    if (space == "DeviceCMYK")
        return 4;
    if (space.startsWith("DeviceN")) {
        bool ok = false;
        qint64 h = space.mid(7).toLongLong(&ok) - 1476395008LL;
        if (ok && h >= 0 && h < qint64(m_spaces.size()))
            return std::clamp(m_spaces[size_t(h)].at(1).size(), 1, 32);
    }
    return 1;
}

namespace {

rtl::TColor deviceColor(const QByteArray &space, const std::vector<double> &c)
{
    auto at = [&](size_t i) { return i < c.size() ? c[i] : 0.0; };
    if (space == "DeviceRGB")
        return rtl::RGB(to255(at(0)), to255(at(1)), to255(at(2)));
    if (space == "DeviceCMYK") {
        double k = at(3);
        return rtl::RGB(to255((1 - at(0)) * (1 - k)), to255((1 - at(1)) * (1 - k)), to255((1 - at(2)) * (1 - k)));
    }
    int g = to255(at(0));
    return rtl::RGB(g, g, g);
}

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
    int count = std::max(c0.isArray() ? c0.size() : 1, c1.isArray() ? c1.size() : 1);
    count = std::min(count, 32);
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
    double M = (L + 16) / 116, Lx = M + A / 500, Nz = M - B / 200;
    auto g = [](double x) { return x >= 6.0 / 29 ? x * x * x : 108.0 / 841 * (x - 4.0 / 29); };
    double X = Xw * g(Lx), Y = Yw * g(M), Z = Zw * g(Nz);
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
    if (space.startsWith("Pattern"))
        return 0;
    qsizetype p = 0;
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
    QByteArray &space = fill ? m_gs.FillColorSpace : m_gs.StrokeColorSpace;
    if (withPattern && space.startsWith("Pattern")) {
        std::string_view top = m_operands.empty() ? std::string_view() : m_operands.back();
        if (!top.empty() && top[0] == '/') {
            pop();
            if (m_colorLocked)
                return;
            qsizetype colon = space.indexOf(':');
            QByteArray base = colon >= 0 ? space.left(colon) : space;
            space = base + ":" + bytesOf(top);
            // Components of an uncoloured pattern stay where they are: they only tint the tiles.
            return;
        }
    }
    setColor(fill, space, componentsOf(space));
}

void TPDFParser::markedContent(std::string_view tag, std::string_view props, bool hasProps)
{
    if (int(m_mc.size()) >= MaxNesting)
        fail(QStringLiteral("Marked content nested deeper than %1 levels").arg(MaxNesting));
    m_mc.push_back(TZavMCStackEntry{true, m_layer});
    if (!hasProps || tag != "/OC" || props.empty() || props[0] != '/')
        return;
    pdfkit::PdfKitObject group = resource("/Properties", bytesOf(props.substr(1)));
    if (!group.isIndirect() || !group.isDictionary())
        return;
    QByteArray type = group.typeName();
    if (type != "OCG")
        return; // membership dictionaries leave the layer as it is
    int objectNumber = group.objectNumber();
    bool listed = std::any_of(OCGStateList.begin(), OCGStateList.end(),
                              [&](const pdfkit::PdfKitGroupState &s) { return s.ObjectNumber == objectNumber; });
    int layer = 1;
    if (listed && DocLayerOCGArray && Document >= 0 && Document < int(DocLayerOCGArray->size())) {
        const TLayerOCGArray &table = (*DocLayerOCGArray)[size_t(Document)];
        for (size_t j = 1; j < table.size(); ++j)
            if (table[j].ObjectNumber == objectNumber) {
                layer = int(j);
                break;
            }
    }
    m_layer = layer;
    FLayerString += QString::number(layer) + ",";
}

void TPDFParser::skipInlineImage()
{
    // Dictionary entries up to ID tell the data length when the image is unfiltered.
    qint64 w = -1, h = -1, bpc = 8, comps = 1;
    bool filtered = false, mask = false;
    std::string_view tok, key;
    bool found = false;
    int guard = 0;
    while (nextToken(tok) && ++guard < 10000) {
        if (tok == "ID") {
            found = true;
            break;
        }
        if (!key.empty()) {
            bool ok = false;
            double v = pdfNumber(tok, &ok);
            if (key == "/W" || key == "/Width")
                w = ok ? rtl::Trunc(v) : -1;
            else if (key == "/H" || key == "/Height")
                h = ok ? rtl::Trunc(v) : -1;
            else if (key == "/BPC" || key == "/BitsPerComponent")
                bpc = ok ? rtl::Trunc(v) : -1;
            else if (key == "/F" || key == "/Filter")
                filtered = true;
            else if (key == "/IM" || key == "/ImageMask")
                mask = tok == "true";
            else if (key == "/CS" || key == "/ColorSpace") {
                if (tok == "/RGB" || tok == "/DeviceRGB" || tok == "/CalRGB")
                    comps = 3;
                else if (tok == "/CMYK" || tok == "/DeviceCMYK")
                    comps = 4;
                else if (tok == "/G" || tok == "/DeviceGray" || tok == "/I" || tok == "/Indexed" || tok == "[")
                    comps = 1;
                else
                    filtered = true; // a named space from the resources: length unknown here
            }
            key = std::string_view();
        } else if (!tok.empty() && tok[0] == '/') {
            key = tok;
        }
    }
    if (!found) {
        m_pos = m_len;
        return;
    }
    if (m_pos < m_len)
        ++m_pos; // the single white-space byte after ID
    if (mask) {
        comps = 1;
        bpc = 1;
    }
    if (!filtered && w > 0 && h > 0 && bpc > 0 && w < (1 << 24) && h < (1 << 24) && bpc <= 16) {
        qint64 bytes = ((w * comps * bpc + 7) / 8) * h;
        if (bytes <= m_len - m_pos) {
            qsizetype after = m_pos + qsizetype(bytes);
            qsizetype p = after;
            while (p < m_len && isWhite(m_data[p]))
                ++p;
            if (p + 1 < m_len && m_data[p] == 'E' && m_data[p + 1] == 'I' &&
                (p + 2 >= m_len || endsPlainToken(m_data[p + 2]))) {
                m_pos = p + 2;
                return;
            }
        }
    }
    std::string_view rest(m_data + m_pos, size_t(m_len - m_pos));
    size_t from = 0;
    while (true) {
        size_t at = rest.find("EI", from);
        if (at == std::string_view::npos) {
            m_pos = m_len;
            return;
        }
        bool before = at == 0 || isWhite(rest[at - 1]);
        bool after = at + 2 >= rest.size() || isWhite(rest[at + 2]);
        if (before && after) {
            m_pos += qsizetype(at + 2);
            return;
        }
        from = at + 1;
    }
}

void TPDFParser::showText(const std::vector<std::string_view> &items)
{
    if (!m_font.Valid || m_gs.TextSize == 0)
        return;
    Picasso->NullPath();
    m_gs.FillMode = 0;
    double units = m_font.Type3 ? 1.0 : 1000.0;
    // The usual Type 3 matrix (0.001 per glyph unit) counts as scale 1, as for other fonts.
    double fontScale = m_font.Type3 ? m_font.FontMatrix.a * 1000.0 : 1.0;
    double size = m_gs.TextSize, th = m_gs.TextScaling;
    TPDFMatrix saved = CanvasMat;
    TPDFMatrix m = m_gs.TM * CanvasMat;
    if (m_font.Type3)
        m = m_font.FontMatrix * m;
    CanvasMat = TPDFMatrix::scale(size * th / 100.0 / units, size / units) * m;
    double offset = 0;
    for (std::string_view item : items) {
        if (isStringToken(item)) {
            if (!Entities || m_layer < 0 || m_layer >= int(Entities->size()))
                continue;
            if (fEntityNo >= EntityLimit)
                fail(QStringLiteral("More than %1 entities on the page").arg(EntityLimit));
            TZavPDFEntity e;
            e.FEntityNumber = fEntityNo;
            e.FLayer = m_layer;
            e.FEntityType = pde_Text;
            e.FFillColor = m_gs.FillColor;
            e.FFillColorSpace = spaceText(m_gs.FillColorSpace);
            e.FFillMode = 0;
            e.FStrokeColor = m_gs.StrokeColor;
            e.FStrokeColorSpace = spaceText(m_gs.StrokeColorSpace);
            e.FLineWidth = m_gs.LineWidth;
            e.FSelectedPoint = -1;
            e.FText = textOfString(item);
            e.FTextFont = QString::fromLatin1(m_gs.TextFont);
            e.FTextSize = size;
            e.FTextScaling = th;
            e.FTextMode = m_gs.TextRenderingMode;
            double angle = std::atan2(-CanvasMat.b, CanvasMat.a);
            m_gs.TextRotation = angle;
            e.FTextRotation = rtl::RoundToInt(angle * 180.0 / M_PI);
            e.fPath.push_back(TZavEntityPoint{TZavRealPoint{CanvasMat.e, CanvasMat.f}, ept_Move});
            (*Entities)[size_t(m_layer)].push_back(std::move(e));
            ++fEntityCounts[size_t(m_layer)];
            ++fEntityNo;
        } else {
            bool ok = false;
            double n = pdfNumber(item, &ok);
            if (!ok)
                continue;
            if (m_font.Type3) {
                if (fontScale != 0)
                    offset += -n / 1000.0 * size * (th / 100.0) * (th / 100.0) / fontScale;
            } else {
                offset += -n / 1000.0 * size * std::fabs(th) / 100.0 * th / 100.0;
            }
        }
    }
    CanvasMat = saved;
    m_gs.TM = (m_font.Vertical ? TPDFMatrix::translate(0, offset) : TPDFMatrix::translate(offset, 0)) * m_gs.TM;
    int mode = m_gs.TextRenderingMode;
    if (mode >= 4 && mode <= 7)
        Picasso->SetClippingPath(Picasso->FFillMode);
    if (mode == 3 || mode == 7)
        Picasso->NullPath();
    m_pending = 0;
}

void TPDFParser::interpret()
{
    std::string_view tok;
    while (nextToken(tok)) {
        reportProgress();
        const size_t n = tok.size();
        const char c0 = tok[0];
        // Operators are at most three letters (plus * or ' and "): anything longer is an operand.
        bool maybeOp =
            n <= 3 && ((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z') || c0 == '\'' || c0 == '"' || c0 == '[');
        if (!maybeOp) {
            push(tok);
            continue;
        }
        if (tok == "[") {
            m_pending = 0;
            std::string_view inner;
            while (nextToken(inner)) {
                if (inner == "]")
                    break;
                push(inner);
                ++m_pending;
            }
            continue;
        }
        if (tok == "m") {
            double y = popNum(), x = popNum();
            moveTo(x, y);
        } else if (tok == "l") {
            double y = popNum(), x = popNum();
            lineTo(x, y);
        } else if (tok == "c") {
            double y3 = popNum(), x3 = popNum(), y2 = popNum(), x2 = popNum(), y1 = popNum(), x1 = popNum();
            TZavRealPoint p1 = CanvasMat.map(x1, y1), p2 = CanvasMat.map(x2, y2), p3 = CanvasMat.map(x3, y3);
            Picasso->AddBezierToPath(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
            m_gs.XPos = p3.X;
            m_gs.YPos = p3.Y;
        } else if (tok == "v") {
            double y3 = popNum(), x3 = popNum(), y2 = popNum(), x2 = popNum();
            TZavRealPoint p2 = CanvasMat.map(x2, y2), p3 = CanvasMat.map(x3, y3);
            Picasso->AddBezierToPath(m_gs.XPos, m_gs.YPos, p2.X, p2.Y, p3.X, p3.Y);
            m_gs.XPos = p3.X;
            m_gs.YPos = p3.Y;
        } else if (tok == "y") {
            double y3 = popNum(), x3 = popNum(), y1 = popNum(), x1 = popNum();
            TZavRealPoint p1 = CanvasMat.map(x1, y1), p3 = CanvasMat.map(x3, y3);
            Picasso->AddBezierToPath(p1.X, p1.Y, p3.X, p3.Y, p3.X, p3.Y);
            m_gs.XPos = p3.X;
            m_gs.YPos = p3.Y;
        } else if (tok == "h") {
            closeSubpath();
        } else if (tok == "re") {
            double hh = popNum(), ww = popNum(), y = popNum(), x = popNum();
            moveTo(x, y);
            lineTo(x + ww, y);
            lineTo(x + ww, y + hh);
            lineTo(x, y + hh);
            closeSubpath();
        } else if (tok == "n") {
            Picasso->NullPath();
            m_open = false;
        } else if (tok == "S") {
            recordEntity(pde_PolyLine);
            m_open = false;
        } else if (tok == "s") {
            closeSubpath();
            recordEntity(pde_Polygon);
            m_open = false;
        } else if (tok == "f" || tok == "F" || tok == "f*" || tok == "B" || tok == "B*") {
            m_gs.FillMode = tok.size() == 2 ? 2 : 1;
            recordEntity(pde_PolyLine);
            m_open = false;
        } else if (tok == "b" || tok == "b*") {
            m_gs.FillMode = tok.size() == 2 ? 2 : 1;
            closeSubpath();
            recordEntity(pde_Polygon);
            m_open = false;
        } else if (tok == "W" || tok == "W*") {
            Picasso->SetClippingPath(tok.size() == 2 ? 2 : 1);
        } else if (tok == "BI") {
            recordEntity(pde_Image);
            skipInlineImage();
        } else if (tok == "q") {
            if (int(m_states.size()) >= MaxNesting)
                fail(QStringLiteral("Graphics states nested deeper than %1 levels").arg(MaxNesting));
            m_gs.ClipRegion = Picasso->GetCurrentClipRegion();
            m_states.push_back(m_gs);
        } else if (tok == "Q") {
            if (!m_states.empty()) {
                m_gs = std::move(m_states.back());
                m_states.pop_back();
            }
            Picasso->SetClippingRegion(m_gs.ClipRegion);
            CanvasMat = m_gs.CTM;
            loadFont(m_gs.TextFont);
        } else if (tok == "cm") {
            double f = popNum(), e = popNum(), d = popNum(), c = popNum(), b = popNum(), a = popNum();
            CanvasMat = TPDFMatrix{a, b, c, d, e, f} * CanvasMat;
            m_gs.CTM = CanvasMat;
        } else if (tok == "w") {
            double lw = popNum();
            if (lw == 0)
                lw = 72.0 / DPI;
            else if (lw > 1000)
                lw = 1.0;
            m_gs.LineWidth = lw;
            Picasso->SetLineWidth(lw);
        } else if (tok == "J") {
            m_gs.LineCap = popInt();
        } else if (tok == "j") {
            m_gs.LineJoin = popInt();
        } else if (tok == "M") {
            m_gs.MiterLimit = popNum();
        } else if (tok == "d") {
            m_gs.DashPhase = popNum();
            std::vector<double> dash(size_t(std::max(m_pending, 0)));
            for (int i = m_pending - 1; i >= 0; --i)
                dash[size_t(i)] = popNum();
            m_gs.DashArray = std::move(dash);
            m_pending = 0;
        } else if (tok == "ri") {
            pop();
        } else if (tok == "d1") {
            m_colorLocked = true;
        } else if (tok == "gs") {
            applyExtGState(bytesOf(pop()));
        } else if (tok == "g" || tok == "G") {
            setColor(tok == "g", "DeviceGray", 1);
        } else if (tok == "rg" || tok == "RG") {
            setColor(tok == "rg", "DeviceRGB", 3);
        } else if (tok == "k" || tok == "K") {
            setColor(tok == "k", "DeviceCMYK", 4);
        } else if (tok == "cs" || tok == "CS") {
            QByteArray space = resolveColorSpace(bytesOf(pop()));
            if (!m_colorLocked)
                (tok == "cs" ? m_gs.FillColorSpace : m_gs.StrokeColorSpace) = space;
        } else if (tok == "sc" || tok == "SC") {
            setColorFromSpace(tok == "sc", false);
        } else if (tok == "scn" || tok == "SCN") {
            setColorFromSpace(tok == "scn", true);
        } else if (tok == "sh") {
            m_gs.FillColorSpace = "Pattern:" + bytesOf(pop());
            m_gs.FillColor = 0;
            m_gs.FillMode = 1;
        } else if (tok == "BT") {
            m_gs.TM = TPDFMatrix();
            m_gs.TLM = TPDFMatrix();
        } else if (tok == "Tf") {
            m_gs.TextSize = popNum();
            m_gs.TextFont = bytesOf(pop());
            loadFont(m_gs.TextFont);
        } else if (tok == "Tm") {
            double f = popNum(), e = popNum(), d = popNum(), c = popNum(), b = popNum(), a = popNum();
            m_gs.TM = TPDFMatrix{a, b, c, d, e, f};
            m_gs.TLM = m_gs.TM;
        } else if (tok == "Td" || tok == "TD") {
            double ty = popNum(), tx = popNum();
            if (tok == "TD")
                m_gs.TextLeading = -ty;
            m_gs.TLM = TPDFMatrix::translate(tx, ty) * m_gs.TLM;
            m_gs.TM = m_gs.TLM;
        } else if (tok == "T*") {
            m_gs.TLM = TPDFMatrix::translate(0, -m_gs.TextLeading) * m_gs.TLM;
            m_gs.TM = m_gs.TLM;
        } else if (tok == "Tz") {
            m_gs.TextScaling = popNum();
        } else if (tok == "Ts") {
            m_gs.TextRise = popNum();
        } else if (tok == "Tr") {
            m_gs.TextRenderingMode = popInt();
        } else if (tok == "Tc") {
            m_gs.CharSpacing = popNum();
        } else if (tok == "Tw") {
            m_gs.WordSpacing = popNum();
        } else if (tok == "TL") {
            m_gs.TextLeading = popNum();
        } else if (tok == "Tj") {
            if (!m_operands.empty())
                showText({m_operands.back()});
        } else if (tok == "TJ") {
            int count = std::min<int>(m_pending, int(m_operands.size()));
            if (count > 0)
                showText(std::vector<std::string_view>(m_operands.end() - count, m_operands.end()));
            m_pending = 0;
        } else if (tok == "'") {
            m_gs.TLM = TPDFMatrix::translate(0, -m_gs.TextLeading) * m_gs.TLM;
            m_gs.TM = m_gs.TLM;
            if (!m_operands.empty())
                showText({m_operands.back()});
        } else if (tok == "\"") {
            std::string_view s = pop();
            m_gs.CharSpacing = popNum();
            m_gs.WordSpacing = popNum();
            push(s);
            m_gs.TLM = TPDFMatrix::translate(0, -m_gs.TextLeading) * m_gs.TLM;
            m_gs.TM = m_gs.TLM;
            showText({s});
        } else if (tok == "BDC") {
            std::string_view props = pop();
            std::string_view tag = pop();
            markedContent(tag, props, true);
        } else if (tok == "BMC") {
            markedContent(pop(), std::string_view(), false);
        } else if (tok == "EMC") {
            if (m_mc.empty()) {
                m_layer = 1;
            } else {
                m_layer = m_mc.back().Layer;
                m_mc.pop_back();
            }
        } else {
            // Operators without an effect here ("Do", "ET", "BX", ...) and plain operands wait on
            // the stack like any other operand.
            push(tok);
        }
    }
}

// ---- parse cache -------------------------------------------------------------------------------

TQuickPDFParser::TQuickPDFParser() : FDocLayerOCGArray(1), FDocPageLayerArray(1), FDocPageParsedArray(1) { }

TQuickPDFParser::~TQuickPDFParser() = default;

void TQuickPDFParser::SetDocument(int Value)
{
    FDocument = Value;
    if (Value >= 1) {
        size_t need = size_t(Value) + 1;
        if (FDocLayerOCGArray.size() < need) {
            FDocLayerOCGArray.resize(need);
            FDocPageLayerArray.resize(need);
            FDocPageParsedArray.resize(need);
        }
    }
}

void TQuickPDFParser::SetArrayLengths(int ADoc, int APageCount)
{
    if (ADoc < 0 || APageCount < 0)
        return;
    if (size_t(ADoc) >= FDocLayerOCGArray.size()) {
        FDocLayerOCGArray.resize(size_t(ADoc) + 1);
        FDocPageLayerArray.resize(size_t(ADoc) + 1);
        FDocPageParsedArray.resize(size_t(ADoc) + 1);
    }
    FDocPageLayerArray[size_t(ADoc)].resize(size_t(APageCount));
    FDocLayerOCGArray[size_t(ADoc)].resize(size_t(APageCount));
    FDocPageParsedArray[size_t(ADoc)].resize(size_t(APageCount));
}

void TQuickPDFParser::RemoveDocument(int ADoc)
{
    if (ADoc < 0 || size_t(ADoc) >= FDocLayerOCGArray.size())
        return;
    FDocLayerOCGArray.erase(FDocLayerOCGArray.begin() + ADoc);
    FDocPageLayerArray.erase(FDocPageLayerArray.begin() + ADoc);
    FDocPageParsedArray.erase(FDocPageParsedArray.begin() + ADoc);
}

bool TQuickPDFParser::GetDocPageParsed(int ADoc, int APage) const
{
    if (ADoc < 0 || size_t(ADoc) >= FDocPageParsedArray.size())
        return false;
    const auto &flags = FDocPageParsedArray[size_t(ADoc)];
    if (APage < 1 || size_t(APage) > flags.size())
        return false;
    return flags[size_t(APage - 1)];
}

void TQuickPDFParser::SetDocPageParsed(int ADoc, int APage, bool Value)
{
    if (ADoc < 0 || size_t(ADoc) >= FDocPageParsedArray.size())
        return;
    auto &flags = FDocPageParsedArray[size_t(ADoc)];
    if (APage < 1 || size_t(APage) > flags.size())
        return;
    flags[size_t(APage - 1)] = Value;
}

bool TQuickPDFParser::Parsed(int ADoc, int APage) const
{
    if (ADoc < 0 || size_t(ADoc) >= FDocPageParsedArray.size())
        return false;
    const auto &flags = FDocPageParsedArray[size_t(ADoc)];
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i] && int(i) + 1 != APage)
            return true;
    return false;
}

void TQuickPDFParser::AddLayer()
{
    FEntities.emplace_back();
}

void TQuickPDFParser::AddEntity(int ALayer, const TZavPDFEntity &AEntity)
{
    if (ALayer < 0 || ALayer >= int(FEntities.size()))
        return;
    TZavPDFEntity copy = AEntity;
    copy.FLayer = ALayer;
    FEntities[size_t(ALayer)].push_back(std::move(copy));
}

bool TQuickPDFParser::GetEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const
{
    if (Layer < 0 || Layer >= int(FEntities.size()))
        return false;
    for (const auto &e : FEntities[size_t(Layer)])
        if (e.FEntityNumber == Ent_No) {
            theEntity = e;
            return true;
        }
    return false;
}

bool TQuickPDFParser::NextEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const
{
    if (Layer < 0 || Layer >= int(FEntities.size()))
        return false;
    const auto &arr = FEntities[size_t(Layer)];
    for (size_t i = 0; i < arr.size(); ++i)
        if (arr[i].FEntityNumber == Ent_No) {
            if (i + 1 >= arr.size())
                return false;
            theEntity = arr[i + 1];
            return true;
        }
    return false;
}

int TQuickPDFParser::GetLayerOCG(int ALayer) const
{
    if (!docValid())
        return -1;
    const auto &t = FDocLayerOCGArray[size_t(FDocument)];
    if (ALayer < 0 || ALayer >= int(t.size()))
        return -1;
    return t[size_t(ALayer)].OCG;
}

QString TQuickPDFParser::GetLayerName(int ALayer) const
{
    if (!docValid())
        return QString();
    const auto &t = FDocLayerOCGArray[size_t(FDocument)];
    if (ALayer < 0 || ALayer >= int(t.size()))
        return QString();
    return t[size_t(ALayer)].Name;
}

int TQuickPDFParser::GetPageLayerCount(int APage) const
{
    if (!docValid())
        return 0;
    const auto &pages = FDocPageLayerArray[size_t(FDocument)];
    if (APage < 0 || APage >= int(pages.size()))
        return 0;
    return int(pages[size_t(APage)].Layers.size());
}

int TQuickPDFParser::GetPageLayerLayer(int APage, int ALayer) const
{
    if (ALayer < 0 || ALayer >= GetPageLayerCount(APage))
        return -1;
    return FDocPageLayerArray[size_t(FDocument)][size_t(APage)].Layers[size_t(ALayer)].LayerNo;
}

QString TQuickPDFParser::GetPageLayerName(int APage, int ALayer) const
{
    if (ALayer < 0 || ALayer >= GetPageLayerCount(APage))
        return QString();
    return FDocPageLayerArray[size_t(FDocument)][size_t(APage)].Layers[size_t(ALayer)].Name;
}

int TQuickPDFParser::GetPageLayerOCG(int APage, int ALayer) const
{
    if (ALayer < 0 || ALayer >= GetPageLayerCount(APage))
        return -1;
    return FDocPageLayerArray[size_t(FDocument)][size_t(APage)].Layers[size_t(ALayer)].OCG;
}

int TQuickPDFParser::ParsePage(double DPI, int Page, pdfkit::PdfKitLibrary *QuickPDF)
{
    FLastRenderError.clear();
    FQuickPDF = QuickPDF;
    if (!QuickPDF || FDocument < 0)
        return 0;
    int previous = QuickPDF->SelectedPage();
    int count = QuickPDF->PageCount();
    if (count < 1)
        return 0;
    Page = std::clamp(Page, 1, count);
    QuickPDF->SelectPage(Page);
    SetDocument(FDocument);
    auto &flags = FDocPageParsedArray[size_t(FDocument)];
    while (flags.size() < size_t(Page))
        flags.push_back(false);
    if (flags[size_t(Page - 1)])
        return 2;
    bool ok = false;
    try {
        parseSelectedPage(DPI * 1.0, Page);
        ok = true;
    } catch (...) {
        QuickPDF->SelectPage(previous);
        throw;
    }
    FDocPageParsedArray[size_t(FDocument)][size_t(Page - 1)] = true;
    QuickPDF->SelectPage(previous);
    return ok ? 1 : 0;
}

void TQuickPDFParser::parseSelectedPage(double DPI, int Page)
{
    pdfkit::PdfKitLibrary *kit = FQuickPDF;
    TPDFParser parser(kit);
    parser.Document = FDocument;
    QString contentError;
    parser.PageString = FPageString.isEmpty() ? kit->PageContent(&contentError) : FPageString;
    FPageString.clear();
    parser.OCGStateList = kit->OptionalContentGroupStates();
    parser.GDIPlusSettings = GDIPlusSettings;
    parser.DPI = DPI;
    parser.CropType = RenderCropType;
    parser.PageDict = kit->PageDictionary();

    int n = kit->GetOptionalContentConfigOrderCount();
    FEntities.clear();
    FEntities.resize(n == 0 ? 2 : size_t(n) + 1);
    TLayerOCGArray &table = FDocLayerOCGArray[size_t(FDocument)];
    table.assign(FEntities.size(), TLayerOCGArrayEntry());

    TZavPDFLibrary *owner = dynamic_cast<TZavPDFLibrary *>(kit);
    pdfkit::PdfKitObject config;
    if (owner) {
        config = owner->GetConfigDictionary(FDocument);
        if (config.isNull()) {
            config = kit->OptionalContentConfigDictionary();
            owner->SetConfigDictionary(FDocument, config);
        }
    } else {
        config = kit->OptionalContentConfigDictionary();
    }
    bool hasOrder = config.get("/Order").isArray();
    if (hasOrder)
        OrderItems = kit->OptionalContentConfigOrderItems();
    else
        OrderItems.clear();
    for (size_t i = 1; i < table.size(); ++i) {
        if (hasOrder && i - 1 < OrderItems.size()) {
            const auto &item = OrderItems[i - 1];
            table[i].OCG = item.IsGroup ? item.Handle : 0;
            table[i].Name = item.Name;
            table[i].ObjectNumber = item.Handle > 0 ? item.ObjectNumber : -1;
        } else {
            table[i].OCG = 0;
            table[i].Name = QStringLiteral("Default");
            table[i].ObjectNumber = -1;
        }
    }

    parser.DocLayerOCGArray = &FDocLayerOCGArray;
    parser.Entities = &FEntities;
    parser.QuickPDF = kit;
    parser.Parse();

    TPageLayerArray &pages = FDocPageLayerArray[size_t(FDocument)];
    if (pages.empty())
        pages.resize(size_t(std::max(kit->PageCount(), 0)));
    if (size_t(Page) > pages.size())
        pages.resize(size_t(Page));
    TLayerArray &list = pages[size_t(Page - 1)].Layers;
    list.clear();
    const QString &layers = parser.LayerString();
    for (size_t j = 1; j < table.size(); ++j)
        if (layers.contains(QLatin1Char(',') + QString::number(j) + QLatin1Char(',')))
            list.push_back(TLayerArrayEntry{int(j), table[j].OCG, table[j].Name});
    if (!hasOrder && list.empty())
        list.push_back(TLayerArrayEntry{1, 0, QStringLiteral("Default")});

    FOperandString = parser.OperandString();
    FLastRenderError = contentError.isEmpty() ? parser.ErrorDesc() : TPDFParser::ContentErrorText(contentError, 0);
}
