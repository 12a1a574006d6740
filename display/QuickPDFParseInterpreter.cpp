/*
 * Runs page content: Parse resets the state, splits the content into tokens and lets interpret
 * call a handler for each operator it knows, while other tokens wait on the operand stack.
 * Handlers pop their operands, change m_gs or build a path in Picasso, and recordEntity turns that
 * path into an entity on the current layer. Marked content chooses the layer, and m_mc remembers
 * the one to return to. Errors are thrown by fail and end up as text in FErrorDesc. setUpPage has
 * to come before the first token, since the matrix and page height come from it.
 */
#include "display/QuickPDFParse.h"

#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <array>

namespace {

// Carries the message as a QString, since what() returns a fixed text. Parse catches this type
// ahead of std::exception; in the other order the real message would be lost.
class ContentError : public std::exception
{
public:
    explicit ContentError(QString m) : message(std::move(m)) { }
    const char *what() const noexcept override { return "content error"; }
    QString message;
};

// Operators are at most three bytes: the length and the bytes packed into one number.
constexpr uint32_t operatorKey(std::string_view op)
{
    // The length sits in the low byte and the characters above it: "re" becomes 0x657202. Because
    // the length is included, "f" and "f*" get different keys.
    uint32_t key = uint32_t(op.size());
    for (size_t i = 0; i < op.size() && i < 3; ++i)
        key |= uint32_t(uchar(op[i])) << (8 * (i + 1));
    return key;
}

constexpr int OperatorSlots = 256;

constexpr size_t slotOf(uint32_t key)
{
    // The product wraps at 32 bits and its top eight bits are the slot, 0 to 255, which matches
    // OperatorSlots. Changing one means changing the other.
    return (key * 2654435761u) >> 24;
}

} // namespace

// Collects what a parse needs from a page; resources may come from a parent in the page tree.
// GroupStates is not set here, and markedContent needs it to send content to a layer other than 1.
TPDFParseInput TPDFParseInput::ForPage(const pdfkit::PdfKitObject &PageDict, int CropType, double DPI,
                                       const QByteArray &Content)
{
    TPDFParseInput in;
    in.Content = Content;
    in.Resources = pdfkit::PdfKitDocument::inherited(PageDict, "/Resources");
    in.Box = pdfkit::PdfKitDocument::pageGeometry(PageDict, CropType);
    in.DPI = DPI;
    return in;
}

TPDFParser::TPDFParser(const TPDFParseInput &Input) : FInput(Input) { }

TPDFParser::~TPDFParser()
{
    ClearCachedResources();
}

void TPDFParser::ClearCachedResources()
{
    // Handles inside colour space names point into this list, so it must not be cleared while
    // content is still being read.
    m_spaces.clear();
}

void TPDFParser::fail(const QString &message)
{
    throw ContentError(message);
}

pdfkit::PdfKitObject TPDFParser::resource(const char *category, const QByteArray &name) const
{
    // Accepts names with or without the slash: colour operands arrive with it, while markedContent
    // strips it.
    QByteArray key = name.startsWith('/') ? name : "/" + name;
    return FInput.Resources.get(category).get(key.constData());
}

// Builds the matrix from page units to bitmap pixels by steps applied left to right: move the box
// corner to the origin, turn, then scale and flip.
void TPDFParser::setUpPage()
{
    const pdfkit::PdfKitPageGeometry &g = FInput.Box;
    // An empty box counts as one unit wide or high.
    double w = g.width() == 0 ? 1 : g.width();
    double h = g.height() == 0 ? 1 : g.height();
    QSize size = pdfkit::PdfKitDocument::bitmapSize(g, m_dpi);
    FMaxX = size.width();
    FMaxY = size.height();
    TPDFMatrix m = TPDFMatrix::translate(-g.Left, -g.Bottom);
    switch (g.Rotation) {
    case 90:
        // A quarter turn clockwise: x becomes y and y becomes w - x, so on a page 612 wide the
        // origin lands at 0, 612. The offset in each case brings the turned page back to positive
        // coordinates.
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
    double s = m_dpi / 72.0;
    // Page y runs upwards and bitmap y downwards, hence the negative scale and the shift by FMaxY.
    // At 144 dpi s is 2, so a point 10 units above the bottom lands at FMaxY - 20.
    m = m * TPDFMatrix{s, 0, 0, -s, 0, double(FMaxY)};
    CanvasMat = m;
    FStartMatrix = m;
}

// Resets all parsing state first, so one object can parse more than once. Entities recorded before
// an error are kept, and the error text tells where reading stopped.
void TPDFParser::Parse()
{
    FErrorDesc.clear();
    FLayerString = QStringLiteral(",");
    fEntityNo = 0;
    // Keeps later divisions by m_dpi, as in opLineWidth, away from zero.
    m_dpi = FInput.DPI == 0 ? 1 : FInput.DPI;
    // Entities may be null; the content is then still interpreted but canRecord refuses to store
    // anything.
    size_t layers = Entities ? Entities->size() : 0;
    fEntityCounts.assign(layers, 0);
    if (Entities)
        for (auto &arr : *Entities) {
            arr.clear();
            arr.reserve(10);
        }
    setUpPage();

    FOperandString = FInput.Content;
    // The tokenizer gets a bare pointer into FOperandString, so that array must stay unchanged
    // while tokens are being read.
    m_tokens = pdfkit::PdfContentTokenizer(FOperandString.constData(), FOperandString.size());
    m_operands.clear();
    m_operands.reserve(100);
    m_pending = 0;
    m_states.clear();
    m_gs = TZavPDFGraphicsState();
    // Must follow setUpPage, which sets CanvasMat; the first saved state would otherwise hold a
    // wrong matrix.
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
    // Picasso points at a local object, so it is valid during interpret and is set back to null
    // before that object goes away.
    Picasso = &collector;
    try {
        interpret();
    } catch (const ContentError &e) {
        FErrorDesc = ContentErrorText(e.message, m_tokens.position());
    } catch (const std::exception &e) {
        FErrorDesc = ContentErrorText(QString::fromUtf8(e.what()), m_tokens.position());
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

// Builds the operator table on the first call and shares it from then on. Collisions move on to
// the next free slot, with wrap-around.
const TPDFParser::OperatorSlot *TPDFParser::operatorTable()
{
    static const std::array<OperatorSlot, OperatorSlots> table = [] {
        const std::pair<const char *, OperatorHandler> operators[] = {
            {"[", &TPDFParser::opArray},
            {"m", &TPDFParser::opMoveTo},
            {"l", &TPDFParser::opLineTo},
            {"c", &TPDFParser::opCurveTo},
            {"v", &TPDFParser::opCurveTo},
            {"y", &TPDFParser::opCurveTo},
            {"h", &TPDFParser::opClosePath},
            {"re", &TPDFParser::opRectangle},
            {"n", &TPDFParser::opEndPath},
            {"S", &TPDFParser::opStroke},
            {"s", &TPDFParser::opCloseStroke},
            {"f", &TPDFParser::opFill},
            {"F", &TPDFParser::opFill},
            {"f*", &TPDFParser::opFill},
            {"B", &TPDFParser::opFill},
            {"B*", &TPDFParser::opFill},
            {"b", &TPDFParser::opCloseFill},
            {"b*", &TPDFParser::opCloseFill},
            {"W", &TPDFParser::opClip},
            {"W*", &TPDFParser::opClip},
            {"BI", &TPDFParser::opInlineImage},
            {"q", &TPDFParser::opSaveState},
            {"Q", &TPDFParser::opRestoreState},
            {"cm", &TPDFParser::opConcatMatrix},
            {"w", &TPDFParser::opLineWidth},
            {"J", &TPDFParser::opLineCap},
            {"j", &TPDFParser::opLineJoin},
            {"M", &TPDFParser::opMiterLimit},
            {"d", &TPDFParser::opDash},
            {"ri", &TPDFParser::opRenderingIntent},
            {"d1", &TPDFParser::opGlyphWidthAndBox},
            {"gs", &TPDFParser::opExtGState},
            {"g", &TPDFParser::opDeviceColor},
            {"G", &TPDFParser::opDeviceColor},
            {"rg", &TPDFParser::opDeviceColor},
            {"RG", &TPDFParser::opDeviceColor},
            {"k", &TPDFParser::opDeviceColor},
            {"K", &TPDFParser::opDeviceColor},
            {"cs", &TPDFParser::opColorSpace},
            {"CS", &TPDFParser::opColorSpace},
            {"sc", &TPDFParser::opColor},
            {"SC", &TPDFParser::opColor},
            {"scn", &TPDFParser::opColor},
            {"SCN", &TPDFParser::opColor},
            {"sh", &TPDFParser::opShading},
            {"BT", &TPDFParser::opBeginText},
            {"Tf", &TPDFParser::opFont},
            {"Tm", &TPDFParser::opTextMatrix},
            {"Td", &TPDFParser::opTextMove},
            {"TD", &TPDFParser::opTextMove},
            {"T*", &TPDFParser::opNextLine},
            {"Tz", &TPDFParser::opTextState},
            {"Ts", &TPDFParser::opTextState},
            {"Tr", &TPDFParser::opTextState},
            {"Tc", &TPDFParser::opTextState},
            {"Tw", &TPDFParser::opTextState},
            {"TL", &TPDFParser::opTextState},
            {"Tj", &TPDFParser::opShowText},
            {"TJ", &TPDFParser::opShowTextArray},
            {"'", &TPDFParser::opNextLineShowText},
            {"\"", &TPDFParser::opSpacingShowText},
            {"BDC", &TPDFParser::opBeginMarkedContent},
            {"BMC", &TPDFParser::opBeginMarkedContent},
            {"EMC", &TPDFParser::opEndMarkedContent},
        };
        std::array<OperatorSlot, OperatorSlots> t{};
        for (const auto &[name, run] : operators) {
            const uint32_t key = operatorKey(name);
            size_t slot = slotOf(key);
            // A null Run marks a free slot. The operators fill far fewer than 256 slots, so this
            // loop ends, and so does the search in findOperator, which relies on meeting a free
            // slot.
            while (t[slot].Run)
                slot = (slot + 1) % OperatorSlots;
            t[slot] = OperatorSlot{key, run};
        }
        return t;
    }();
    return table.data();
}

inline TPDFParser::OperatorHandler TPDFParser::findOperator(std::string_view tok)
{
    // Numbers, names, strings and dictionaries, the bulk of any content, are told apart by their
    // first byte before any lookup.
    const size_t n = tok.size();
    // Needs a token of at least one byte.
    const char c0 = tok[0];
    if (n > 3 || !((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z') || c0 == '\'' || c0 == '"' || c0 == '['))
        return nullptr;
    static const OperatorSlot *const table = operatorTable();
    const uint32_t key = operatorKey(tok);
    // Follows the same path of slots as the table's construction, so a free slot proves that the
    // operator is not there.
    for (size_t slot = slotOf(key);; slot = (slot + 1) % OperatorSlots) {
        if (!table[slot].Run)
            return nullptr;
        if (table[slot].Key == key)
            return table[slot].Run;
    }
}

void TPDFParser::interpret()
{
    std::string_view tok;
    // Handlers may read on from m_tokens themselves, as opArray does up to the closing bracket;
    // the loop then goes on after what they took.
    while (m_tokens.next(tok)) {
        reportProgress();
        // Operators without an effect here ("Do", "ET", "BX", ...) and plain operands wait on the
        // stack like any other operand.
        if (const OperatorHandler run = findOperator(tok))
            (this->*run)(tok);
        else
            push(tok);
    }
}

void TPDFParser::push(std::string_view tok)
{
    // Array items pass through here too, so one huge array can also reach the limit.
    if (int(m_operands.size()) >= MaxOperands)
        fail(QStringLiteral("Too many operands"));
    m_operands.push_back(tok);
}

std::string_view TPDFParser::pop()
{
    // A missing operand gives an empty token instead of an error, so handlers need not check the
    // stack depth first.
    if (m_operands.empty())
        return std::string_view();
    std::string_view t = m_operands.back();
    m_operands.pop_back();
    return t;
}

double TPDFParser::popNum()
{
    return pdfkit::pdfNumber(pop());
}

int TPDFParser::popInt()
{
    return rtl::RoundToInt(popNum());
}

void TPDFParser::reportProgress()
{
    if (!GDIPlusSettings.OnProgress)
        return;
    const qsizetype pos = m_tokens.position(), len = m_tokens.size();
    int pct = 0;
    if (len > 0)
        pct = (pos >= len || pos > 21474837) ? 100 : int(pos * 100 / len);
    // Reports go out when the percentage rises, so there are at most 101 in a parse, sent as 2000
    // to 2100. Starting from -1 lets 0 per cent be reported too.
    if (pct > m_lastPercent) {
        m_lastPercent = pct;
        GDIPlusSettings.OnProgress(GDIPlusSettings.ProgressMessage, GDIPlusSettings.ProgressData, 2000 + pct);
    }
}

// Keeps the last two conversions, enough for the fill and the stroke space that newEntity asks
// for. While neither changes, new entities reuse the same strings without converting again.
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

bool TPDFParser::canRecord()
{
    // A layer without an array is skipped quietly, while reaching EntityLimit ends the parse.
    if (!Entities || m_layer < 0 || m_layer >= int(Entities->size()))
        return false;
    if (fEntityNo >= EntityLimit)
        fail(QStringLiteral("More than %1 entities on the page").arg(EntityLimit));
    return true;
}

// Copies the current colours, fill mode and line width, so later operators do not alter the
// entity. The number is used up in storeEntity, not here.
TZavPDFEntity TPDFParser::newEntity(TZavPDFEntityType kind)
{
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
    return e;
}

void TPDFParser::storeEntity(TZavPDFEntity &&e)
{
    // The index is not checked here: canRecord must have returned true for the current layer
    // first.
    TZavPDFEntityArray &layer = (*Entities)[size_t(m_layer)];
    if (layer.size() == layer.capacity() && layer.size() >= 1024) {
        // Sheet-sized pages hold hundreds of thousands of entities: rather than doubling again
        // and again (moving every entity each time), room is made for as many as the layer
        // will hold if the rest of the content is like what was read so far, at most eight
        // times what it holds now, so content that thins out later wastes little.
        const double read = double(std::max<qsizetype>(m_tokens.position(), 1));
        // With 1024 entities after a tenth of the content the estimate is 11264, cut to 8192 by
        // the upper bound. Near the end it is about 1126, raised to 2048 by the lower one.
        const double projected = double(layer.size()) * double(FOperandString.size()) / read * 1.1;
        layer.reserve(size_t(std::clamp(projected, 2.0 * double(layer.size()), 8.0 * double(layer.size()))));
    }
    layer.push_back(std::move(e));
    // Must rise with every push_back, because Parse resizes the layers to these counts at the end.
    ++fEntityCounts[size_t(m_layer)];
    ++fEntityNo;
}

void TPDFParser::recordEntity(TZavPDFEntityType kind)
{
    // When nothing can be recorded the path stays in Picasso as it was.
    if (!canRecord())
        return;
    TZavPDFEntity e = newEntity(kind);
    e.fPath = std::move(Picasso->FPath);
    e.FTextSize = 0;
    e.FTextScaling = 0;
    storeEntity(std::move(e));
    // The path was moved out above, so it is reset before the next one is built.
    Picasso->NullPath();
}

void TPDFParser::opArray(std::string_view)
{
    // The array's items wait on the stack; their count is what TJ and d take.
    m_pending = 0;
    std::string_view inner;
    while (m_tokens.next(inner)) {
        // The first closing bracket ends the array; a nested opening one is pushed and counted as
        // an item. If the content ends early, the items read so far stand.
        if (inner == "]")
            break;
        push(inner);
        ++m_pending;
    }
}

void TPDFParser::markedContent(std::string_view tag, std::string_view props, bool hasProps)
{
    if (int(m_mc.size()) >= MaxNesting)
        fail(QStringLiteral("Marked content nested deeper than %1 levels").arg(MaxNesting));
    // Pushed before any of the returns below, so that each EMC finds the entry of its own BMC or
    // BDC, even when the layer does not change.
    m_mc.push_back(TZavMCStackEntry{true, m_layer});
    if (!hasProps || tag != "/OC" || props.empty() || props[0] != '/')
        return;
    pdfkit::PdfKitObject group = resource("/Properties", bytesOf(props.substr(1)));
    // Groups are matched by object number, so one written directly in the resources cannot be
    // looked up.
    if (!group.isIndirect() || !group.isDictionary())
        return;
    QByteArray type = group.typeName();
    if (type != "OCG")
        return; // membership dictionaries leave the layer as it is
    int objectNumber = group.objectNumber();
    const auto &states = FInput.GroupStates;
    bool listed = std::any_of(states.begin(), states.end(),
                              [&](const pdfkit::PdfKitGroupState &s) { return s.ObjectNumber == objectNumber; });
    // Layer 1 is the fallback for a group that is not listed or not in the table. The search
    // starts at index 1, and the index found is the layer number.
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
    // The string starts as a single comma, so every number stands between two: layers 3 and then 1
    // give ",3,1,".
    FLayerString += QString::number(layer) + ",";
}

void TPDFParser::opBeginMarkedContent(std::string_view op)
{
    if (op == "BDC") {
        // The properties are the second operand and so come off the stack before the tag.
        std::string_view props = pop();
        std::string_view tag = pop();
        markedContent(tag, props, true);
    } else {
        markedContent(pop(), std::string_view(), false);
    }
}

void TPDFParser::opEndMarkedContent(std::string_view)
{
    if (m_mc.empty()) {
        // An EMC without a matching start falls back to layer 1, the layer a parse begins with.
        m_layer = 1;
    } else {
        m_layer = m_mc.back().Layer;
        m_mc.pop_back();
    }
}
