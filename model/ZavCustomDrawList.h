#pragma once
#include "model/GeometryKernel.h"
#include "model/LinkedControl.h"
#include "model/PrintTarget.h"
#include "model/TakeoffConstants.h"
#include "model/ZavPointList.h"

#include "platform/paint/Canvas.h"
#include "platform/paint/Graphics.h"
#include "platform/rtl/StringList.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TAnnotation;
class TZavCustomDrawingList;
class TZavCustomCellList;
class TZavPointList;
class TZavEditPointList;

RTL_DECLARE_EXCEPTION(eZavCalcEngineException, rtl::Exception)

using TGetPrinterMarginsEvent =
    std::function<void(double &left, double &right, double &top, double &bottom, QObject *sender)>;
using TPrintMarkupEvent = std::function<void(paint::TCanvas *canvas, double zoom, bool rotate, QObject *sender)>;
using TOnGetPointText = std::function<void(int styleIndex, QString &pointText, QObject *sender)>;

// The takeoff engine: holds a workbook's takeoffs, makes one cell current, takes digitized
// points into it and computes its quantity. It never calls a viewer; screen positions come
// from its own origin and scale or from its owner through events, and painting goes to a
// canvas that may be absent.
class TZavCustomDrawList : public QObject
{
    Q_OBJECT
public:
    explicit TZavCustomDrawList(QObject *owner = nullptr);
    ~TZavCustomDrawList() override;

    // Events.
    TZavMessageDialogEvent OnMessageEvent;
    TGetPrinterMarginsEvent OnGetPrinterMargins;
    TPrintMarkupEvent OnPrintMarkup;
    TOnGetPointText OnGetPointText;
    TNotifyEvent OnChangeCell;
    TNotifyEvent OnGetStyle;
    TNotifyEvent OnStatusChange;
    TNotifyEvent OnSubCalculation;
    TNotifyEvent OnChangeLastPoint;
    TNotifyEvent OnSetEdit;
    int MessageResult() const { return FMessageResult; }
    void setOnMessageEvent(TZavMessageDialogEvent handler);

    // Scale and units; read from the drawing list when there is one.
    virtual QString Scale() const;
    virtual void setScale(const QString &value);
    QString YScale() const;
    void setYScale(const QString &value);
    virtual double Factor() const;
    virtual void setFactor(double value);
    double FactorY() const;
    void setFactorY(double value);
    double ScaleSkew() const;
    void setScaleSkew(double value);
    virtual int Units() const;
    virtual void setUnits(int value);
    bool DualScale() const;
    void setDualScale(bool value);
    double AdjFactor() const { return fAdjFactor; }
    void setAdjFactor(double value);
    double AdjFactorY() const { return fAdjFactorY; }
    void setAdjFactorY(double value);
    double XRes() const { return fXRes; }
    void setXRes(double value) { fXRes = value; }
    double YRes() const { return fYRes; }
    void setYRes(double value) { fYRes = value; }
    double SlopeX() const { return fSlopeX; }
    double SlopeY() const { return fSlopeY; }
    pTAxis XAxis() { return fXAxis; }
    pTAxis YAxis() { return fYAxis; }

    // Style of the current cell.
    virtual int Rounding() const;
    virtual void setRounding(int value);
    virtual bool RoundUp() const = 0;
    virtual void setRoundUp(bool value) = 0;
    virtual rtl::TColor LineColor() const;
    virtual void setLineColor(rtl::TColor value);
    virtual TQyxPointStyle PointStyle() const;
    virtual void setPointStyle(TQyxPointStyle value);
    virtual int LineStyle() const;
    virtual void setLineStyle(int value);
    virtual int LineWidth() const;
    virtual void setLineWidth(int value);
    virtual int FillStyle() const;
    virtual void setFillStyle(int value);

    TTabletAction TabletAction() const;
    void setTabletAction(TTabletAction value);

    // The current cell.
    QString SRC() const { return fSRC; }
    void setSRC(const QString &value);
    QString CellRef() const { return fCellRef; }
    QString Sheet() const { return fSheet; }
    TZavPointList *CurrentList() const;
    TZavCustomCellList *CurrentCellList() const;
    virtual TZavRealPoint LastPoint() const;
    int PointCount() const;
    bool PointSelected() const { return SelectedPoint != -1; }
    TDrawAction SelectedPointType() const;
    TZavRealPoint SelectedPointXY() const;
    void ChangeSelectedPointXY(const TZavRealPoint &value);

    // Point operations.
    void AddPoint(double x, double y, TDrawAction theAction);
    void DeleteLast();
    void DeleteAll();
    void DeleteSelectedPoint();
    void DeleteAnnotation(int startPoint);
    virtual void DeletePoint(double x, double y);
    TDrawAction GetAction(int iLine) const;
    QString GetAnnotateLine(int iLine, bool &bReturn) const;
    static void ParseCellRef(const QString &sCellRef, QString &sSheet, QString &sRowCol);
    // The name under which the cell lists file a host's cell: "Sheet!B2" when the reference names
    // a sheet, else "B2". The same reference on two sheets is two cells; one reference keeps one
    // name however it is written ("$" signs, a name given again), and the stored takeoff text
    // still carries the cell's reference alone (CellRowCol).
    static QString CellKey(const QString &sCellRef);
    // The row and column of a cell reference or key ("B2" of "Sheet!B2").
    static QString CellRowCol(const QString &sCellRef);

    void Clear();
    void Load(const QString &buffer);
    void LoadW(const QString &buffer) { Load(buffer); }
    virtual void Empty();
    virtual void ChangeSRC(const QString &newSRC);
    virtual void ClearCellLists();
    virtual void Draw() = 0;
    // Reads the lines of a takeoff text into the drawing list.
    virtual void ParseDrawing(const QList<QStringView> &theList, const QString &appendCell) = 0;
    virtual void ApplySettings() = 0;
    virtual void ChangeDrawingIndex(int iNewIndex) = 0;
    virtual int ChangeStyle(int iNewStyle) = 0;
    virtual QString ExtDrawingName(const QString &newSRC) = 0;
    virtual void ParseSheetInfo(int index);
    virtual double SelectionRadius() = 0;
    // Hit tests in drawing coordinates: the last point within the selection radius becomes the
    // selected point, and the selection marks of its figure are drawn.
    virtual void TestPoint(double x, double y);
    virtual void TestEditPoint(double x, double y);

    // The cursor and the outline of an object being copied, drawn in XOR so that drawing them
    // again erases them. A coordinate of -1 hides the cursor.
    void SetCursor(double x, double y);
    void ResetCursor();
    QPoint CursorPosition() const { return QPoint(fCursorX, fCursorY); }
    void InitCopyCursor();
    void AddCopyPoint(int index, const QPoint &point);
    void FinalizeCopyCursor();

    // Quantities.
    void ParsePointLine(const QString &sLine, int &action, TZavRealPoint &point) const;
    RXYCoord MakeRXY(const QString &sLine) const;
    RXYCoord PointRXY(const TZavRealPoint &thePoint) const;
    RXYCoord LongPointRXY(const QPoint &thePoint) const;
    void unRXY(double rX, double rY, double &dX, double &dY) const;
    double DualDistance(const RXYCoord &p1, const RXYCoord &p2) const;
    virtual double RoundMeasurement(double value);
    double SegmentLength(int iIndex, bool bNegative);
    double LineLength(int iIndex, bool bNegative);
    int CalcCount();
    int CalcSecLength();
    int CalcContLength();
    int CalcArea(bool showErrors);

    double digCount() const;
    void setdigCount(double value) { fCount = value; }
    QString digCountString() const;
    void setdigCountString(const QString &value) { fCountString = value; }
    double digLength() const { return fLength; }
    void setdigLength(double value) { fLength = value; }
    QString digLengthString() const { return fLengthString; }
    double digArea() const { return fArea; }
    void setdigArea(double value) { fArea = value; }
    QString digAreaString() const { return fAreaString; }
    double digSubTotal() const { return fSubTotal; }
    QString digSubTotalString() const { return fSubTotalString; }
    QString digSegmentString() const;
    TZavRealPoint digAveCoord() const { return fAveCoord; }
    bool ComplexAreaDetected() const { return FComplexAreaDetected; }

    int NumDecimals = 2;
    int DecimalSeparator() const { return FDecimalSeparator; }
    void setDecimalSeparator(int value);
    QChar DecimalMark() const { return fDecimalMark; }

    // Display state.
    bool ShowPoints() const { return fShowPoints; }
    void setShowPoints(bool value);
    bool EditObject() const { return fEditObject; }
    void setEditObject(bool value);
    bool CopyObject() const { return fCopyObject; }
    void setCopyObject(bool value);
    TCopyCursor CopyCursor() const { return fCopyCursor; }
    const TZavLinkedControl &LinkedControl() const { return fLinkedControl; }
    void setLinkedControl(const TZavLinkedControl &value);
    paint::TCanvas *DrawCanvas() const { return fDrawCanvas; }
    virtual void SetDrawCanvas(paint::TCanvas *value) { fDrawCanvas = value; }
    // Sets the pen of a canvas: its colour, style and width, and the not-xor mode for drawing
    // that a second drawing erases.
    virtual void SetPenStyle(paint::TCanvas *Canvas, bool NotXor, int Style, int Width, rtl::TColor Color);
    QString SheetDescription() const { return fSheetDescription; }
    void setSheetDescription(const QString &value);
    double DrawScaleValue() const { return fDrawScale; }
    bool Redraw = false;

    // Plain properties.
    QString Job, Location, Measurement, AppProgram;
    int Version = 0;
    int CreationVersion = 0;
    bool Negative = false;
    TDrawAction LastDrawAction = daNone;
    int SelectedPoint = 0;
    int SelectedPolyStart = 0;
    int SelectedPolyEnd = 0;
    TZavRealPoint StartPoint;
    TTabletAction ShowPointAction = taNone;
    bool NumberPoints = false;
    int PointNumber = 0;
    rtl::TColor SelectionColor = rtl::MakeColor(0xFFFF00);
    TZavEditPointList **EditPointList = nullptr;
    bool ListCleared = false;
    bool IgnoreChanges = false;
    bool PrintMeasure = false;
    bool IsCAD = false;
    bool IsPDF = false;
    rtl::StringList PrintCells;
    bool PrintBorders = false, PrintStyleLegend = false, PrintToPDF = false, PrintStyle_2nd = false;
    bool CompressPDF = false, PrintLandscape = false, PrintMetaFiles = false;
    bool PrintDrawing = false, PrintTakeoff = true, PrintMarkup = false;
    QString ReportTitle1, ReportTitle2, ReportTitle3;
    int StyleLegendLocation = 0;
    int PointUnitLength = 0;

    TZavCustomDrawingList *DrawingList() const { return fDrawingList.get(); }
    TAnnotation *Annotation() const { return fAnnotation; }
    void setEdit();

    // Printing. The print form of each page comes from this factory (the owner's display layer).
    TPrintTargetFactory PrintFormFactory;
    // Prints one sheet, and the legend on a page of its own when asked, or exports it to a PDF
    // file. A failure is reported through the message event and answers false: a print that did
    // not happen is never taken for done.
    bool NewPrint(bool bRotate, int OriginX, int OriginY, const QString &sScale, double nScale, bool bExport,
                  const QString &sFileName, int PrinterIndex);
    // Paints the cells listed in PrintCells on the linked control, sharing one origin.
    virtual void Preview();
    // The legend of the current drawing's styles and the title block of a printed sheet.
    virtual void PrintStyles(paint::TCanvas &theCanvas, const QRect &theRect, bool FullPage) = 0;
    virtual void PrintTitleBlock(paint::TCanvas &theCanvas, const QRect &DrawRect, int iSpace,
                                 const QString &sScale) = 0;
    // Printer pixels per device unit of the last print job.
    double PixelX() const { return fPixelX; }
    double PixelY() const { return fPixelY; }

protected:
    // Pieces drawn while digitizing. They keep the pen position and the figure's point count;
    // painting happens only with a canvas.
    virtual void MoveToPoint(const TZavRealPoint &p);
    virtual void DrawCountPoint(const TZavRealPoint &p);
    virtual void DrawSegmentTo(const TZavRealPoint &p, bool negative);
    virtual void RememberSecondPoint(const TZavRealPoint &p);
    virtual void DrawArcTo(int lineIndex, bool negative);
    virtual void DrawCircleTo(const TZavRealPoint &p, bool fill, bool negative);
    virtual void DrawRectangle3(bool fill, bool negative, const TZavRealPoint &p);
    // Cubic pieces: the first three control points are kept, the fourth draws the curve.
    void RememberBezierPoint(int place, const TZavRealPoint &p);
    virtual void DrawBezierPiece(const TZavRealPoint &p, bool negative);
    virtual void DrawBezier(bool negative);
    // The whole current cell.
    virtual void DrawCell();

    // Primitives in screen positions. Negative pieces (holes, deducted lengths) are white.
    virtual void DrawMarker(const QPoint &p, bool numberFlag, const QString &text, paint::TCanvas *canvas, int width,
                            TQyxPointStyle pointStyle, rtl::TColor color, int halfWidth, int halfHeight);
    // From the pen position to P.
    virtual void DrawSegment(const QPoint &p, bool negative, paint::TCanvas *canvas, int width, int lineStyle,
                             rtl::TColor color);
    virtual void DrawPolyline(std::span<const QPoint> points, rtl::TColor color, bool negative, paint::TCanvas *canvas,
                              int width, int lineStyle);
    virtual void DrawPolygon(std::span<const QPoint> points, rtl::TColor color, paint::TCanvas *canvas, int width,
                             int fillStyle, int lineStyle, bool fill, bool negative);
    // The circle through three screen points; its rounded centre and radius come back.
    virtual void DrawCircle3(const QPoint &p1, const QPoint &p2, const QPoint &p3, paint::TCanvas *canvas, int width,
                             int lineStyle, rtl::TColor color, int fillStyle, bool fill, bool negative, QPoint &centre,
                             int &radius);
    // A hook after a circle is drawn.
    virtual void CircleDrawn() = 0;
    virtual void DrawCursor();
    // A cross marking a point in the point-editing view, red when selected.
    void DrawSelectionMark(bool selected, const QPoint &p);
    // The outline of the object being edited, with a mark on each of its points.
    void DrawEditObject();
    // Appends the inner vertices of the arc from Start through Mid to End (real coordinates) as
    // screen positions, each taken back to device units (rounded to whole units when asked) and
    // converted; false, with nothing appended, when the three points lie on a line.
    bool appendArcVertices(std::vector<QPoint> &out, const RXYCoord &start, const RXYCoord &mid, const RXYCoord &end,
                           bool roundToDevice);
    // The graphics pass a piece draws in: the one a whole-cell drawing keeps open on the canvas,
    // so that thousands of pieces share one, else a pass of its own.
    class PieceGraphics
    {
    public:
        PieceGraphics(TZavCustomDrawList &engine, paint::TCanvas &canvas);
        paint::Graphics &operator*() { return m_shared ? *m_shared : *m_own; }
        paint::Graphics *operator->() { return &**this; }

    private:
        paint::Graphics *m_shared = nullptr;
        std::optional<paint::Graphics> m_own;
    };
    // Keeps one graphics pass open on the draw canvas while a whole cell is drawn.
    class CellGraphicsScope
    {
    public:
        explicit CellGraphicsScope(TZavCustomDrawList &engine);
        ~CellGraphicsScope();
        CellGraphicsScope(const CellGraphicsScope &) = delete;
        CellGraphicsScope &operator=(const CellGraphicsScope &) = delete;

    private:
        TZavCustomDrawList &m_engine;
        std::optional<paint::Graphics> m_pass;
        bool m_outer = false;
    };
    // A style pen, made once for a run of pieces in the same style.
    const QPen &stylePen(rtl::TColor color, int width, int lineStyle, bool white);
    bool gatherPiece(TDrawAction a, const TZavRealPoint &p, const TZavRealPoint *before2, const TZavRealPoint *before1,
                     std::vector<QPoint> &buffer, bool &negative);
    // The line colour and width pieces are drawn with: the cell's, unless a drawing pass of the
    // whole cell stands in others for its duration (the point-editing view, the zoom).
    rtl::TColor drawLineColor() const { return fDrawColor ? *fDrawColor : LineColor(); }
    int drawLineWidth() const { return fDrawWidth ? *fDrawWidth : LineWidth(); }
    // Stands in a colour or width for one drawing pass and puts the previous one back after it.
    class DrawStyleScope
    {
    public:
        DrawStyleScope(TZavCustomDrawList &engine, std::optional<rtl::TColor> color, std::optional<int> width);
        ~DrawStyleScope();
        DrawStyleScope(const DrawStyleScope &) = delete;
        DrawStyleScope &operator=(const DrawStyleScope &) = delete;

    private:
        TZavCustomDrawList &m_engine;
        std::optional<rtl::TColor> m_color;
        std::optional<int> m_width;
    };
    virtual QPoint DrawingToScreen(double x, double y);
    virtual int DrawingToScreenX(double x);
    virtual int DrawingToScreenY(double y);
    virtual void ExtendExtentX(int x);
    virtual void ExtendExtentY(int y);
    virtual void ClearCanvas();
    virtual TZavCustomCellList *CreateCellList() = 0;
    // A printer position turned for the page of the print job in progress.
    virtual QPoint RotatePrinterPoint(const QPoint &p) const = 0;

    // Printing: a drawing point to its printer position, and the printer position of line i of
    // the current cell.
    virtual QPoint PrinterPoint(double x, double y);
    QPoint PrinterPointOfLine(int i);
    virtual void getPrintScale(int iPPIX, int iPPIY, double nScale);
    // Widens the box by the current cell's extents.
    virtual void AddCellExtents(double &MinX, double &MaxX, double &MinY, double &MaxY);
    // Paints one page of the print job on the canvas.
    virtual void PrintPage(paint::TCanvas &canvas, const QRect &pageRect, double nScale, const QString &sScale,
                           int OriginX, int OriginY, int iPPIX, int iPPIY, bool bRotate);
    virtual void doPrintTakeoff(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop,
                                bool bRotate, double nPixelX, double nPixelY) = 0;
    // Asks the owner to print the drawing image on the page; it may move the origin and the view.
    virtual void PrintDrawingImage(int lPageWidth, int lPageHeight, QRect &view, double &OriginX, double &OriginY,
                                   bool bRotate, double nPixelX, double nPixelY) = 0;
    virtual void doPrintStyles(paint::TCanvas &canvas, const QRect &rect) = 0;
    // Prints the current cell on the print canvas.
    virtual void PrintCell(double OriginX, double OriginY, int lPageHeight, int iViewLeft, int iViewTop, bool bRotate,
                           double nPixelX, double nPixelY) = 0;
    // A sub-total label on the screen, for the previews.
    virtual void DrawSubTotalLabel() = 0;
    // The font printed texts start from: the draw canvas's.
    rtl::TFont drawCanvasFont() const;
    // Colours the printer of the page in progress prints: 2 black and white, -1 more than 256.
    int fPrintNumColors = -1;
    // Stands in a marker size for the count markers of one drawing pass (the previews), which are
    // then never numbered.
    std::optional<int> fDrawMarkerHalf;
    // One print job through a print form of its own; false after reporting a failure.
    bool runPrintJob(bool firstPage, bool secondPage, bool bExport, const QString &sFileName, int PrinterIndex);
    // The print form's request for the page's picture.
    void printPageImage(TQRImage &image, int PPI);

    void raiseMessage(const QString &caption, const QString &text, rtl::TMsgDlgType type = rtl::TMsgDlgType::mtWarning);
    void raise(const TNotifyEvent &event)
    {
        if (event)
            event(this);
    }
    int lineCount() const;
    QString lineAt(int i) const;
    // Every line of the list decoded, read again only where the lines changed since the last call.
    const std::vector<TDecodedPointLine> &decodedLines(const TZavPointList &list) const;
    TDrawAction actionAt(int i) const;
    // The point of line i in device units (rounded to 4 decimals) and in drawing units. While a
    // calculation runs they come from lines decoded once at its start.
    TZavRealPoint pointAt(int i) const;
    RXYCoord rxyAt(int i) const;
    struct DecodedLine
    {
        TDrawAction action;
        TZavRealPoint point;
    };
    // Decodes the current cell's lines for the duration of one calculation. The decoded lines are
    // kept for the next calculation while the point list is unchanged.
    class DecodedScope
    {
    public:
        explicit DecodedScope(TZavCustomDrawList &engine);
        ~DecodedScope();

    private:
        TZavCustomDrawList &m_engine;
        bool m_outer;
    };
    std::vector<DecodedLine> fDecoded;
    std::vector<RXYCoord> fDecodedRXY;
    bool fDecodedValid = false;
    const TZavPointList *fDecodedList = nullptr;
    quint64 fDecodedStamp = 0;
    // The resolutions and unit factors fDecodedRXY was worked out with, and how many of the
    // decoded lines it holds: a calculation that follows another on the same lines and settings
    // (area, then length, or the next point) reuses it.
    std::array<double, 4> fDecodedRXYFactors{};
    size_t fDecodedRXYKnown = 0;
    // The outline of the figure being measured, kept so its memory is reused.
    TNewPolyArray fAreaPoly;
    // The lines digCount has counted in which list, at which stamp, and what they came to.
    mutable const TZavPointList *fCountedList = nullptr;
    mutable quint64 fCountedStamp = 0;
    mutable int fCountedLines = 0;
    mutable int fCountedValue = 0;
    // The rounded segment lengths of the continuous length, kept so their memory is reused.
    std::vector<double> fSegmentLengths;
    bool isAnnotationCode(int action) const;

    // The working box of the figure being measured, in device coordinates.
    void resetBox();
    void widenBox(int line);
    TZavRealPoint boxCentre() const;
    void areaSubTotal(double area, bool deviceUnits);
    void finishRun(int k, double &subTotal, int &run);
    double circleLength(int a, bool negative, double &subTotal, int &run);
    double arcLength(int a, bool negative);
    // The length of the cubic Bezier curve whose start is line A and whose control points and end
    // follow it.
    double bezierLength(int a, bool negative);
    double figureArea(int s, int e, int r, bool showErrors);
    double rectangleArea(int s);
    double circleArea(int s);
    double deviceAreaToReal(double area) const;
    void convertAxes(double &x, double &y, bool inverse) const;
    // The factors convertAxes multiplies by for the units in force; 0 where an axis is not
    // converted.
    void axisConversions(double &kx, double &ky) const;
    // PointRXY with the factors already looked up.
    RXYCoord convertedRXY(const TZavRealPoint &thePoint, double kx, double ky) const;
    // The rounding step of RoundMeasurement for the settings in force (0: no rounding), looked
    // up once for a whole calculation.
    struct MeasureStep
    {
        double perUnit = 0;
        bool up = false;
    };
    MeasureStep measureStep() const;
    // The length of the segment just measured, negated for a deduction, kept for its text.
    double recordSegment(double length, bool negative)
    {
        if (negative)
            length = -length;
        fSegmentValue = length;
        fSegmentDecimals = NumDecimals;
        fHasSegment = true;
        return length;
    }
    QString engineNumber(double value) const;

    std::unique_ptr<TZavCustomDrawingList> fDrawingList;
    TAnnotation *fAnnotation = nullptr;
    TZavLinkedControl fLinkedControl;
    paint::TCanvas *fDrawCanvas = nullptr;

    QString fSRC, fCellRef, fSheet, fSheetDescription;
    int fIndex = 0;
    double lOrgX = 0, lOrgY = 0, fDrawScale = 1.0, fZoom = 0;
    int fUnits = 0;
    QString fScale, fScaleY;
    double fFactor = 0, fFactorY = 0, fScaleSkew = 0;
    bool fDualScale = false;
    double fSlopeX = 0, fSlopeY = 0;
    double fAdjFactor = 0, fAdjFactorY = 0;
    double fXRes = 0, fYRes = 0;
    TAXIS fAxisX, fAxisY;
    pTAxis fXAxis = &fAxisX, fYAxis = &fAxisY;
    rtl::TColor fLineColor = rtl::clRed;

    int fLastX = 0, fLastY = 0, fArcX = 0, fArcY = 0;
    std::array<QPoint, 4> fBezierArray{};
    std::optional<rtl::TColor> fDrawColor;
    std::optional<int> fDrawWidth;
    paint::Graphics *fCellGraphics = nullptr;
    paint::TCanvas *fCellGraphicsCanvas = nullptr;
    struct PenKey
    {
        rtl::TColor color;
        int width, lineStyle;
        bool white;
        bool operator==(const PenKey &) const = default;
    };
    std::optional<PenKey> fPenKey;
    QPen fPen;
    bool fShowPoints = false, fEditObject = false, fCopyObject = false, fRotate = false;
    double fSelectRad = 0;
    // Hidden until set: a cursor taken as shown at (0, 0) would be "erased" there by the first
    // SetCursor, leaving an inverted cross in the corner.
    int fCursorX = -1, fCursorY = -1;
    TCopyCursor fCopyCursor;

    double fCount = 0, fLength = 0, fArea = 0, fSubTotal = 0;
    QString fCountString, fLengthString, fAreaString, fSubTotalString;
    // The last segment's length; its text is made when asked for, not for every segment.
    double fSegmentValue = 0;
    bool fHasSegment = false;
    int fSegmentDecimals = 2;
    TZavRealPoint fAveCoord;
    bool FComplexAreaDetected = false;
    int FDecimalSeparator = 0;
    QChar fDecimalMark;
    int FMessageResult = 0;

    double fBoxMinX = 0, fBoxMinY = 0, fBoxMaxX = 0, fBoxMaxY = 0;

    // The print job in progress: page turn, origin and scale of the takeoff on the page, which
    // pages it prints, the page and view in printer pixels, the canvas and picture it prints on,
    // and the printer pixels per drawing unit.
    bool fQRRotate = false;
    int fQROriginX = 0, fQROriginY = 0;
    QString fQRScale;
    double fQRScale_N = 0;
    bool fFirstPage = false, fSecondPage = false;
    int fPageWidth = 0, fPageHeight = 0;
    QRect fView;
    paint::TCanvas *fPrintCanvas = nullptr;
    QImage fPrtBitMap;
    double fPixelX = 0, fPixelY = 0;
    int fPOrgX = 0, fPOrgY = 0, iPOrgX = 0, iPOrgY = 0;
    double fMinX = 0, fMinY = 0;
    int fPointUnitLength = 0;
};
