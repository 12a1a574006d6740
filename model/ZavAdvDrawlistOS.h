#pragma once
#include "model/FileKinds.h"
#include "model/ZavAdvCustomDrawListVB.h"
#include "model/ZavDrawingList.h"

using TOSTestLoadedEvent = std::function<void(bool &loaded, QObject *sender)>;
using TPrintDrawingEvent =
    std::function<void(QPainter *printDc, int pageWidth, int pageHeight, double pixelX, double pixelY, bool rotate,
                       double &originX, double &originY, QRect &view, QObject *sender)>;
using TGetScaleRealXYEvent = std::function<void(double xy, int &scaledXY, QObject *sender)>;
using TGetScaledPointEvent = std::function<void(double x, double y, bool rotate, QPoint &p, QObject *sender)>;

// The draw list bound to the workbook's drawing list, so that every drawing keeps its own
// cells, file, page, resolution, size, rotation, zoom, layers and viewer kind. It reads and
// writes the takeoff text and reaches the displayed drawing only through its owner's events.
class TZavAdvDrawListOS : public TZavAdvCustomDrawListVB
{
    Q_OBJECT
public:
    explicit TZavAdvDrawListOS(QObject *owner = nullptr);
    ~TZavAdvDrawListOS() override;

    TNotifyEvent OnClearBitMap;
    TNotifyEvent OnChangeDrawingFile;
    TOSTestLoadedEvent OnTestDrawingLoaded;
    TPrintDrawingEvent OnPrintDrawing;
    TGetScaleRealXYEvent OnGetScaledX, OnGetScaledY;
    TGetScaledPointEvent OnGetScaledPoint;
    TDescriptionChangeEvent OnDescriptionChange() const { return fOnDescriptionChange; }
    void setOnDescriptionChange(TDescriptionChangeEvent handler);

    TZavDrawingListOS *DrawingListOS() const;

    double DrawScale() const { return fDrawScale; }
    void setDrawScale(double value) { fDrawScale = value; }
    const TZavLinkedControl &PaintBox() const { return LinkedControl(); }
    void setPaintBox(const TZavLinkedControl &value) { setLinkedControl(value); }
    double OrgX() const { return lOrgX; }
    void setOrgX(double value);
    double OrgY() const { return lOrgY; }
    void setOrgY(double value);
    double Zoom() const;
    void setZoom(double value);
    QPoint ZoomOrigin() const;
    void setZoomOrigin(const QPoint &value);
    bool ShowThickLines() const;
    void setShowThickLines(bool value);
    bool ShowColors() const;
    void setShowColors(bool value);
    bool WhiteBackground() const;
    void setWhiteBackground(bool value);
    QString LayersVisible() const;
    void setLayersVisible(const QString &value);
    int LayerCount() const;
    int LayoutIndex() const;
    void setLayoutIndex(int value);
    int DpiX() const;
    void setDpiX(int value);
    int DpiY() const;
    void setDpiY(int value);
    int SizeX() const;
    void setSizeX(int value);
    int SizeY() const;
    void setSizeY(int value);
    int Rotation() const;
    void setRotation(int value);
    TZavViewerType ViewerType() const;
    void setViewerType(TZavViewerType value);
    int ViewerVersion() const;
    void setViewerVersion(int value);
    bool EnableHatches() const;
    void setEnableHatches(bool value);
    double Acrobat_Multiplier();
    void setAcrobat_Multiplier(double value);
    int Page() const;
    QString FileName() const;
    QString FullDrawingFileName() const { return fDrawingFileName; }
    QString DrawingScale() const;
    int DrawingIndex() const;
    void setDrawingIndex(int value);
    int PathCount() const;
    QString PathData() const;
    bool LayerVisible(int index) const;
    void setLayerVisible(int index, bool value);
    QString Drawing_Page(int iDwg) const { return getDrawing_Page(iDwg); }
    bool RoundUp() const override;
    void setRoundUp(bool value) override;
    int Rounding() const override;
    void setRounding(int value) override;

    QRect AnnotateCursor;
    bool DrawAnnotateCursor = false;
    rtl::StringList CellSelection;
    bool SelectedCells = false;
    bool UsingBlank_or_NameChanged = false;
    bool PDFMode = false;
    double PrintUnitLength = 0;

    void ChangeSRC(const QString &newSRC) override;
    void ApplySettings() override;
    int ChangeStyle(int iNewStyle) override;
    void ClearCellLists() override;
    void DeletePoint(double x, double y) override;
    void Empty() override;
    void Draw() override;
    QString compressDrawing() override;
    void ParseDrawing(const QList<QStringView> &theList, const QString &appendCell) override;
    QString ExtDrawingName(const QString &newSRC) override;
    virtual QString ExtDescription(const QString &newSRC);
    virtual QString ExtFileName(const QString &newSRC);
    QString getFullDrawingName(const QString &newSRC) { return ExtFileName(newSRC); }
    QString getDrawing_Page(int iDwg) const;
    void getFileInfo(const QString &src, QString &printFileName, int &page, int &rotation);
    void get_CellInfo(const QString &src, QString &scale, QString &dwgFileName, QString &cellType,
                      rtl::TColor &lineColor, bool &newCell, int &drawingIndex);
    void get_ScaleInfo(const QString &src, QString &scale, int &units, double &factor, bool &newCell);
    bool IsNewCell(const QString &src);
    // Kept by the name its cell is filed under, so a selection finds that sheet's cell.
    void AddSelectedCell(const QString &cellRef) { CellSelection.add(CellKey(cellRef)); }
    void setFileInfo(const QString &fileName, int page, bool noAdd);
    virtual void setDrawingFileInfo(const QString &name, int newPage, int dpiX, int dpiY, int sizeX, int sizeY);
    void ReplaceDrawingFileInfo(const QString &oldName, const QString &newName, int oldPage, int newPage,
                                TZavViewerType viewerType);
    void UpdateDrawingPaths(const QString &fileName, int page, int updateType);
    void ConvertPDF();

    // Selections of the viewer, drawn in the selection colour in not-XOR mode so that drawing
    // them again removes them; the canvas's pen and brush are kept.
    void DrawSelectedLine(const QPoint &p0, const QPoint &p1, int penWidth = 3);
    void DrawSelectedArc(const QPoint &p0, const QPoint &p1, const QPoint &p2);
    void DrawSelectedCurve(std::span<const QPoint> points);
    void DrawSelectedPoint(const QPoint &p0);

protected:
    QPoint DrawingToScreen(double x, double y) override;
    int DrawingToScreenX(double x) override;
    int DrawingToScreenY(double y) override;
    void ExtendExtentX(int x) override;
    void ExtendExtentY(int y) override;
    void ClearCanvas() override;
    void DrawCell() override;
    void DrawCircle3(const QPoint &p1, const QPoint &p2, const QPoint &p3, paint::TCanvas *canvas, int width,
                     int lineStyle, rtl::TColor color, int fillStyle, bool fill, bool negative, QPoint &centre,
                     int &radius) override;
    void DrawPolygon(std::span<const QPoint> points, rtl::TColor color, paint::TCanvas *canvas, int width,
                     int fillStyle, int lineStyle, bool fill, bool negative) override;
    void CircleDrawn() override { }
    void DrawCursor() override;
    // The pen and brush state the canvas is left in after a filled piece.
    void resetCanvas();
    TZavCustomCellList *CreateCellList() override;
    QPoint RotatePrinterPoint(const QPoint &p) const override;
    // Metric drawings print at their own resolution per centimetre, unless the page is a PDF
    // layout.
    void getPrintScale(int iPPIX, int iPPIY, double nScale) override;
    void PrintDrawingImage(int lPageWidth, int lPageHeight, QRect &view, double &OriginX, double &OriginY, bool bRotate,
                           double nPixelX, double nPixelY) override;
    void doPrintStyles(paint::TCanvas &canvas, const QRect &rect) override;
    // The preview paints each cell in its style, its pens and markers sized for the preview's
    // resolution (PrintUnitLength).
    void paintPreviewCell() override;
    int printMarkerHalf() override;

public:
    // The current cell's last point; (-1, -1) when there is no cell or it has no points.
    TZavRealPoint LastPoint() const override;

protected:
    // The cell list of the first drawing that holds the cell, or none.
    TZavCustomCellList *cellListOf(const QString &src, int *drawing = nullptr) const;
    // The drawing that holds the cell, else the current drawing.
    int drawingOfCellOrCurrent(const QString &src) const;

    QString fDrawingFileName;
    int fPage = 0;
    int fPath = 0;
    QPoint fZoomOrigin;
    bool fDefaultCellMessage = false;
    TDescriptionChangeEvent fOnDescriptionChange;
};
