#pragma once
// The vector content of a PDF page as data: the content interpreter, its path collector, the
// entity records it produces and the per-document parse cache with its layer tables.

#include "model/TakeoffConstants.h"
#include "platform/pdf/PdfContentTokenizer.h"
#include "platform/pdf/PdfKitLibrary.h"
#include "platform/rtl/Color.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

enum TZavPDFEntityType : int {
    pde_Unknown,
    pde_Point,
    pde_Line,
    pde_PolyLine,
    pde_Polygon,
    pde_Text,
    pde_ClipPath,
    pde_SaveState,
    pde_Image,
    pde_XObject
};

struct TZavEntityPoint
{
    TZavRealPoint Point;
    TZavEntityPointType PointType = ept_Move;
};
using TZavObjPointArray = std::vector<TZavEntityPoint>;

// Fill rules: 0 unknown, 1 nonzero winding, 2 even-odd.
using TPDFFillMode = int;

struct TZavPDFEntity
{
    TZavObjPointArray fPath;
    double FLineWidth = 0;
    int32_t FLayer = -1;
    int32_t FEntityNumber = -1;
    int32_t FSelectedPoint = -1;
    TZavPDFEntityType FEntityType = pde_Unknown;
    QString FText;
    int FTextUnderline = 0;
    int FTextHighlight = 0;
    int32_t FTextMode = 0;
    QString FTextFont;
    double FTextSize = 0.1;
    double FTextScaling = 100.0;
    int32_t FTextRotation = 0;
    TPDFFillMode FFillMode = 0;
    rtl::TColor FFillColor = 0;
    QString FFillColorSpace;
    QString FStrokeColorSpace;
    rtl::TColor FStrokeColor = 0;

    void Create(int Number);
    void AddPoint(double PntX, double PntY, TZavEntityPointType PtType);
    void Clear();
    void AddPath(const TZavObjPointArray &newPath);
    void CopyEntity(const TZavPDFEntity &Value);
};
using TZavPDFEntityArray = std::vector<TZavPDFEntity>;
using TZavPDFEntityArrayByLayer = std::vector<TZavPDFEntityArray>;

// PDF matrix [a b c d e f]; a point p maps to p * M.
struct TPDFMatrix
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // This matrix applied first, then m.
    TPDFMatrix operator*(const TPDFMatrix &m) const;
    TZavRealPoint map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    static TPDFMatrix translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static TPDFMatrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

struct TZavPDFGraphicsState
{
    double XPos = 110, YPos = 700;
    rtl::TColor FillColor = 0;
    QByteArray FillColorEPS = "0 setgray";
    double FillColorCMYK[4] = {0, 0, 0, 0};
    QByteArray FillPattern;
    rtl::TColor StrokeColor = 0;
    QByteArray StrokeColorEPS = "0 setgray";
    QByteArray FillColorSpace = "DeviceGray", StrokeColorSpace = "DeviceGray";
    QByteArray StrokePattern;
    QByteArray AlternateFillCS;
    double LineWidth = 1.0;
    int32_t LineCap = 0, LineJoin = 0;
    double MiterLimit = 10.0;
    TPDFMatrix CTM;
    TPDFMatrix TM, TLM;
    double TextScaling = 100.0;
    double TextSize = 12.0;
    QByteArray TextFont;
    double TextLeading = 0, TextRotation = 0, CharSpacing = 0, WordSpacing = 0, TextRise = 0;
    int32_t TextRenderingMode = 0;
    double StrokeAlpha = 1.0, FillAlpha = 1.0;
    TPDFFillMode FillMode = 0;
    QByteArray BlendMode = "Normal";
    int32_t ClipRegion = 0;
    double DashPhase = 0;
    std::vector<double> DashArray;
    bool Knockout = false;
};

struct TZavMCStackEntry
{
    bool Visible = true;
    int32_t Layer = 1;
};
using TZavMCStack = std::vector<TZavMCStackEntry>;

// The path collector: keeps the current path as points and draws nothing.
class TPDFParsePicasso
{
public:
    virtual ~TPDFParsePicasso() = default;
    virtual void BeginPath() { FPath.clear(); }
    virtual void MoveTo(double NewX, double NewY);
    virtual void AddLineToPath(double EndX, double EndY);
    virtual void AddBezierToPath(double CtAX, double CtAY, double CtBX, double CtBY, double EndX, double EndY);
    virtual void AddQBezierToPath(double, double, double, double) { }
    virtual void ClosePath();
    virtual void StrokePath() { }
    virtual void FillPath() { }
    virtual void StrokeAndFillPath() { }
    virtual void DrawBitmap() { }

    int GetCurrentClipRegion() const { return FLastClipRegion; }
    void SetClippingRegion(int Region) { FLastClipRegion = Region; }
    void NullPath() { FPath.clear(); }
    void SetBlendMode(const QByteArray &Mode) { FBlendMode = Mode; }
    void SetClippingPath(TPDFFillMode FillMode);
    void SetFillMode(TPDFFillMode FillMode) { FFillMode = FillMode; }
    void SetLineWidth(double Width) { FLineWidth = Width; }
    void SetStrokeColor(rtl::TColor Color) { FLineColor = Color; }
    void SetStrokeColor(int R, int G, int B) { FLineColor = R + G * 256 + B * 65536; }

    double FLineWidth = 1;
    TZavObjPointArray FPath;
    rtl::TColor FLineColor = 0;
    int FPathCombineMode = 0;
    double FPageHeight = 0;
    int FLastClipRegion = 0;
    QByteArray FBlendMode;
    bool FIsClippingPath = false;
    bool FNeedClipRegion = false;
    TPDFFillMode FFillMode = 0;
    bool FConverter = false;
};

// One layer of a document's layer table, by layer number.
struct TLayerOCGArrayEntry
{
    int OCG = 0;
    int ObjectNumber = -1;
    QString Name;
};
struct TLayerArrayEntry
{
    int LayerNo = 0;
    int OCG = 0;
    QString Name;
};
using TLayerOCGArray = std::vector<TLayerOCGArrayEntry>;
using TDocLayerOCGArray = std::vector<TLayerOCGArray>;
using TLayerArray = std::vector<TLayerArrayEntry>;
struct TPageLayerArrayEntry
{
    int Page = 0;
    TLayerArray Layers;
};
using TPageLayerArray = std::vector<TPageLayerArrayEntry>;
using TDocPageLayerArray = std::vector<TPageLayerArray>;
using TPageParsedArray = std::vector<bool>;
using TDocPageParsedArray = std::vector<TPageParsedArray>;

// What the interpreter reads of one page, fixed before the run and handed over whole by the
// document object: the decoded content, the page's resources, the box it is parsed with and its
// turn, the optional-content groups with their default visibility and the document's layer list,
// and the resolution.
struct TPDFParseInput
{
    QByteArray Content;
    // Why the content could not be read (it is then empty); empty when it could.
    QString ContentError;
    pdfkit::PdfKitObject Resources;
    // The parse box, clipped to the media box, and the page's turn.
    pdfkit::PdfKitPageGeometry Box;
    std::vector<pdfkit::PdfKitGroupState> GroupStates;
    // Whether the optional-content configuration has an "Order" list, and that list flattened.
    bool HasOrder = false;
    std::vector<pdfkit::PdfKitOrderItem> OrderItems;
    // Resolution of the page bitmap; 0 is taken as 1.
    double DPI = 72;
    // The page, from 1, and the document's page count.
    int Page = 1;
    int PageCount = 1;

    // The input for a page dictionary: its inherited resources and the box of the given type
    // (1 MediaBox ... 5 ArtBox) with its fallbacks; no optional content.
    static TPDFParseInput ForPage(const pdfkit::PdfKitObject &PageDict, int CropType, double DPI,
                                  const QByteArray &Content);
};

// The content interpreter for one page.
class TPDFParser
{
public:
    // Deepest nesting of saved graphics states and of marked content a page may use.
    static constexpr int MaxNesting = 4096;
    // Most operands that may wait on the operand stack.
    static constexpr int MaxOperands = 1 << 20;
    // Most entities one page may give: a painting operator alone makes an entity, so content of a
    // few bytes per entity must not grow memory without end.
    static constexpr int MaxEntities = 4'000'000;

    explicit TPDFParser(const TPDFParseInput &Input);
    virtual ~TPDFParser();

    void Parse();
    void ClearCachedResources();

    const TPDFParseInput &Input() const { return FInput; }

    bool Converter = false;
    int Document = 0;
    TZavPDFEntityArrayByLayer *Entities = nullptr; // shared with the caller
    TDocLayerOCGArray *DocLayerOCGArray = nullptr; // shared with the caller
    pdfkit::PdfKitRenderSettings GDIPlusSettings;
    int EntityLimit = MaxEntities;

    int EntityNo() const { return fEntityNo; }
    const QByteArray &ErrorDesc() const { return FErrorDesc; }
    // The text of a content error: what went wrong and where in the content it was found.
    static QByteArray ContentErrorText(const QString &message, qsizetype position);
    const QString &LayerString() const { return FLayerString; }
    const QByteArray &OperandString() const { return FOperandString; }
    int MaxX() const { return FMaxX; }
    int MaxY() const { return FMaxY; }
    const TPDFMatrix &StartMatrix() const { return FStartMatrix; }

private:
    using OperatorHandler = void (TPDFParser::*)(std::string_view op);
    struct OperatorSlot
    {
        uint32_t Key = 0;
        OperatorHandler Run = nullptr;
    };
    struct FontInfo
    {
        bool Valid = false;
        bool Type3 = false;
        bool Vertical = false;
        TPDFMatrix FontMatrix{0.001, 0, 0, 0.001, 0, 0};
    };

    static QByteArray bytesOf(std::string_view s) { return QByteArray(s.data(), qsizetype(s.size())); }
    static const OperatorSlot *operatorTable();
    static OperatorHandler findOperator(std::string_view tok);

    void setUpPage();
    void interpret();
    void push(std::string_view tok);
    std::string_view pop();
    double popNum();
    int popInt();
    // Whether an entity can be kept on the current layer; fails the run once the page has given
    // as many entities as it may.
    bool canRecord();
    // An entity of the current layer with the state's colours, fill rule and line width.
    TZavPDFEntity newEntity(TZavPDFEntityType kind);
    void storeEntity(TZavPDFEntity &&e);
    void recordEntity(TZavPDFEntityType kind);
    void lineTo(double x, double y);
    void moveTo(double x, double y);
    void closeSubpath();
    void showText(const std::vector<std::string_view> &items);
    void loadFont(const QByteArray &name);
    void applyExtGState(const QByteArray &name);
    QByteArray resolveColorSpace(const QByteArray &name);
    rtl::TColor convertColor(const QByteArray &space, const std::vector<double> &comps);
    int componentsOf(const QByteArray &space) const;
    void setColor(bool fill, const QByteArray &space, int count);
    void setColorFromSpace(bool fill, bool withPattern);
    void markedContent(std::string_view tag, std::string_view props, bool hasProps);
    pdfkit::PdfKitObject resource(const char *category, const QByteArray &name) const;
    void reportProgress();
    [[noreturn]] void fail(const QString &message);

    // Operators, one per row of the operator table; op is the operator as written.
    void opArray(std::string_view op);
    void opMoveTo(std::string_view op);
    void opLineTo(std::string_view op);
    void opCurveTo(std::string_view op);
    void opClosePath(std::string_view op);
    void opRectangle(std::string_view op);
    void opEndPath(std::string_view op);
    void opStroke(std::string_view op);
    void opCloseStroke(std::string_view op);
    void opFill(std::string_view op);
    void opCloseFill(std::string_view op);
    void opClip(std::string_view op);
    void opInlineImage(std::string_view op);
    void opSaveState(std::string_view op);
    void opRestoreState(std::string_view op);
    void opConcatMatrix(std::string_view op);
    void opLineWidth(std::string_view op);
    void opLineCap(std::string_view op);
    void opLineJoin(std::string_view op);
    void opMiterLimit(std::string_view op);
    void opDash(std::string_view op);
    void opRenderingIntent(std::string_view op);
    void opGlyphWidthAndBox(std::string_view op);
    void opExtGState(std::string_view op);
    void opDeviceColor(std::string_view op);
    void opColorSpace(std::string_view op);
    void opColor(std::string_view op);
    void opShading(std::string_view op);
    void opBeginText(std::string_view op);
    void opFont(std::string_view op);
    void opTextMatrix(std::string_view op);
    void opTextMove(std::string_view op);
    void opNextLine(std::string_view op);
    void opTextState(std::string_view op);
    void opShowText(std::string_view op);
    void opShowTextArray(std::string_view op);
    void opNextLineShowText(std::string_view op);
    void opSpacingShowText(std::string_view op);
    void opBeginMarkedContent(std::string_view op);
    void opEndMarkedContent(std::string_view op);

    const TPDFParseInput FInput;
    double m_dpi = 72;
    QByteArray FErrorDesc;
    QByteArray FOperandString;
    QString FLayerString;
    int FMaxX = 0, FMaxY = 0;
    TPDFMatrix CanvasMat, FStartMatrix;
    TPDFParsePicasso *Picasso = nullptr;
    std::vector<int> fEntityCounts;
    int fEntityNo = 0;

    // One run's state.
    pdfkit::PdfContentTokenizer m_tokens{nullptr, 0};
    std::vector<std::string_view> m_operands;
    int m_pending = 0;
    std::vector<TZavPDFGraphicsState> m_states;
    TZavPDFGraphicsState m_gs;
    TZavMCStack m_mc;
    int m_layer = 1;
    bool m_open = false;
    bool m_colorLocked = false;
    FontInfo m_font;
    std::vector<pdfkit::PdfKitObject> m_spaces; // handed-out colour-space objects of the run
    int m_lastPercent = -1;
    // Colour-space names as entity text, converted once per change rather than once per entity.
    QString spaceText(const QByteArray &space);
    QByteArray m_spaceBytes[2];
    QString m_spaceText[2];
};

// Parse cache: per document index the parsed flags, the layer table and the layers of each page;
// the entities of the page parsed last.
class TQuickPDFParser
{
public:
    TQuickPDFParser();
    ~TQuickPDFParser();

    // Parses page Input.Page of the current document from what the document object handed over:
    // 1 parsed now, 2 already parsed (nothing runs), 0 without a current document.
    int ParsePage(const TPDFParseInput &Input);
    bool Parsed(int ADoc, int APage) const;
    bool GetDocPageParsed(int ADoc, int APage) const;
    void SetDocPageParsed(int ADoc, int APage, bool Value);
    void SetArrayLengths(int ADoc, int APageCount);
    void SetDocument(int Value);
    int GetDocument() const { return FDocument; }
    void RemoveDocument(int ADoc);
    void AddLayer();
    void AddEntity(int ALayer, const TZavPDFEntity &AEntity);
    bool GetEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const;
    bool NextEntity(int Layer, int Ent_No, TZavPDFEntity &theEntity) const;
    int GetLayerOCG(int ALayer) const;
    QString GetLayerName(int ALayer) const;
    int GetPageLayerCount(int APage) const;
    int GetPageLayerLayer(int APage, int ALayer) const;
    QString GetPageLayerName(int APage, int ALayer) const;
    int GetPageLayerOCG(int APage, int ALayer) const;

    const QByteArray &LastRenderError() const { return FLastRenderError; }
    const TZavPDFEntityArrayByLayer &Entities() const { return FEntities; }
    const QByteArray &OperandString() const { return FOperandString; }
    const TDocLayerOCGArray &DocLayerOCGArray() const { return FDocLayerOCGArray; }
    const TDocPageLayerArray &DocPageLayerArray() const { return FDocPageLayerArray; }
    const TDocPageParsedArray &DocPageParsedArray() const { return FDocPageParsedArray; }

    pdfkit::PdfKitRenderSettings GDIPlusSettings;
    int RenderCropType = pdfkit::pkbCropBox;

private:
    void parsePage(const TPDFParseInput &Input);
    bool docValid() const { return FDocument >= 0 && FDocument < int(FDocLayerOCGArray.size()); }

    QByteArray FLastRenderError;
    TZavPDFEntityArrayByLayer FEntities;
    QByteArray FOperandString;
    TDocLayerOCGArray FDocLayerOCGArray;
    TDocPageLayerArray FDocPageLayerArray;
    int FDocument = 0;
    TDocPageParsedArray FDocPageParsedArray;
};
