#pragma once
#include "model/FileKinds.h"
#include "model/TakeoffConstants.h"
#include "model/ZavCellList.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// The decoded values of one drawing-information line:
//   file name "," page "," path index "=" value 1 "," ... "," value 43
// Read defaults (a short, older or damaged line) differ from a new drawing's values in places:
// the pan-window width reads 280 but a new drawing gets 200, and so on.
struct TZavDrawingInfo
{
    QString FileName; // the key's file name (the list puts the folder in front)
    int Page = 0;
    int PathIdx = -1;

    int DrawingNumber = 0; // 1
    int DpiX = 0; // 2
    int DpiY = 0; // 3
    int SizeX = 0; // 4
    int SizeY = 0; // 5
    int Rotation = 0; // 6, hundredths of a degree
    int Units = 1; // 7
    QString Scale; // 8
    double Factor = 0; // 9
    int Style = 0; // 10
    int LineStyle = 0; // 11
    TQyxPointStyle PointStyle = qyxpsCross; // 12
    rtl::TColor LineColor = 0; // 13
    int LineWidth = 1; // 14
    int FillStyle = 4; // 15
    int Rounding = 0; // 16
    bool RoundUp = false; // 17
    bool Deleted = false; // 18
    bool ShowColors = true; // 19, bit 0
    bool WhiteBackground = true; // 19, bit 1
    bool ShowThickLines = true; // 20
    QString LayersVisible; // 21
    int LayoutIndex = -1; // 22
    double Zoom = 0; // 23
    QPoint ZoomOrigin; // 24, 25
    int ViewerVersion = 1; // 26
    TZavViewerType ViewerType = tv_Default; // 27
    double Acrobat_Multiplier = 0; // 28
    bool Hide = false; // 29
    int ListVersion = 1; // 30
    QString Description; // 31
    QString LastTakeoffCell; // 32
    bool DualScale = false; // 33
    double ScaleSkew = 0; // 34
    QString ScaleY; // 35
    double FactorY = 0; // 36
    bool FirstOpen = false; // 37
    int PanWindowHeight = 200; // 38
    int PanWindowWidth = 280; // 39
    bool DrawGrid = false; // 40
    double GridSize = 0; // 41
    QString LayersFrozen; // 42
    bool EnableHatches = true; // 43
};

// Reads values 1 to 43 from the text after the key's "="; decodes the layer texts when the list
// version is above 3. Never fails.
void ReadDrawingValues(const QString &values, TZavDrawingInfo &info);
// Values 1 to 43 as written, value 1 being drawingNo and value 30 "4".
QString WriteDrawingValues(const TZavDrawingInfo &info, int drawingNo);
// A description as it can be stored: "," becomes ";" and line breaks become blanks, so the
// description stays one value of one line.
QString StorableDescription(const QString &text);
// True when a file name can be a drawing line's key: no "=" and no line break.
bool IsStorableDrawingFileName(const QString &name);

using TDescriptionChangeEvent = std::function<void(int DrawingNo, const QString &Description, QObject *Sender)>;

// The drawings of one workbook's project: one drawing-information line per drawing, each owning
// its drawing's cell list (which also keeps the drawing's comment lines), with the current
// drawing's line decoded into the list's fields. Where the current drawing has a current cell,
// the style and scale properties read and write that cell instead.
class TZavCustomDrawingList : public QObject
{
public:
    // Most drawings a list takes from the host; a larger index is refused with a clear error
    // instead of appending empty drawings without bound.
    static constexpr int kMaxDrawings = 10000;

    explicit TZavCustomDrawingList(QObject *parent = nullptr);
    ~TZavCustomDrawingList() override;

    int Count() const { return static_cast<int>(m_drawings.size()); }
    int DrawingCount() const { return Count(); }
    QString Strings(int index) const { return m_drawings.at(index).line; }

    TZavMessageDialogEvent OnMessageEvent;
    std::function<void(QObject *Sender)> OnDrawingChangeEvent;
    TZavFormatSettings LocaleSettings;

    int DrawingNo() const { return m_drawingNo; }
    void setDrawingNo(int Value) { SetDrawingNo(Value); }
    virtual void SetDrawingNo(int Value);
    virtual int GetDrawingIndex() const { return m_drawingNo; }
    virtual void SetDrawingIndex(int Value);
    int DrawingIndex() const { return GetDrawingIndex(); }
    void setDrawingIndex(int Value) { SetDrawingIndex(Value); }
    // The drawing number read from value 1 of the current line.
    int DrawingNumber() const { return m_info.DrawingNumber; }
    int ListVersion() const { return m_info.ListVersion; }
    int HighestDrawingNumber() const { return m_highestDrawing; }

    TZavCustomCellList *celllist() const;
    TZavCustomCellList *getCells(int Index) const;
    int getCellCount(int Index) const;

    virtual void ReadDrawingInfo(const QString &Line) = 0;
    virtual void WriteDrawingInfo() = 0;
    virtual QString getDrawingInfo(int iIndex) const;
    virtual void setDrawingInfo(int iIndex, const QString &Text);
    virtual void LoadDrawingInfo(const QString &DrawingInfo) = 0;
    void AddDrawingString(const QString &DrawingString);
    virtual void Delete(int Index);
    virtual void Empty();
    void Clear() { Empty(); }
    virtual void ClearCellLists();
    virtual void PurgePhantoms();
    int FindDrawingNo(const QString &RowCol);
    bool MultipleScales();
    virtual void MinMax(double &dMinX, double &dMaxX, double &dMinY, double &dMaxY);
    virtual int VisibleToAbsolute(int iDrawing) const;
    virtual int AbsoluteToVisible(int iDrawing) const;
    int VisibleDrawingCount() const;
    QString getDrawingComments(int iIndex) const;
    void setDrawingComments(int iIndex, const QString &Value);

    virtual bool getHidden(int Index) const;
    virtual bool getDrawingDualScale(int Index) const;
    virtual QString getDrawingScale(int Index) const;
    int getDrawing_Rotation(int Index) const;
    QString getDescription(int iDwg) const;

    // Properties that prefer the current cell.
    rtl::TColor LineColor() const;
    void setLineColor(rtl::TColor v);
    int LineStyle() const;
    void setLineStyle(int v);
    int LineWidth() const;
    void setLineWidth(int v);
    int FillStyle() const;
    void setFillStyle(int v);
    TQyxPointStyle PointStyle() const;
    void setPointStyle(TQyxPointStyle v);
    QString Scale() const;
    void setScale(const QString &v);
    QString ScaleY() const;
    void setScaleY(const QString &v);
    double ScaleSkew() const;
    void setScaleSkew(double v);
    double Factor() const;
    void setFactor(double v);
    double FactorY() const;
    void setFactorY(double v);
    bool DualScale() const;
    void setDualScale(bool v);
    int Units() const { return m_info.Units; }
    virtual void SetUnits(int v);
    void setUnits(int v) { SetUnits(v); }
    virtual int GetCellUnits() const;
    virtual int GetStyle() const;
    virtual void SetStyle(int v);
    int Style() const { return GetStyle(); }
    void setStyle(int v) { SetStyle(v); }
    virtual int GetRounding() const;
    virtual void SetRounding(int v);
    int Rounding() const { return GetRounding(); }
    void setRounding(int v) { SetRounding(v); }
    virtual bool GetRoundUp() const;
    virtual void SetRoundUp(bool v);
    bool RoundUp() const { return GetRoundUp(); }
    void setRoundUp(bool v) { SetRoundUp(v); }

    bool Deleted() const { return m_info.Deleted; }
    void setDeleted(bool v);
    virtual bool GetHide() const { return m_info.Hide; }
    virtual void SetHide(bool v);
    bool Hide() const { return GetHide(); }
    void setHide(bool v) { SetHide(v); }
    QString LastTakeoffCell() const { return m_info.LastTakeoffCell; }
    virtual void SetLastTakeoffCell(const QString &v);
    void setLastTakeoffCell(const QString &v) { SetLastTakeoffCell(v); }

    // The drawing-level values alone.
    double Factor_Dwg() const { return m_info.Factor; }
    double FactorY_Dwg() const { return m_info.FactorY; }
    QString Scale_Dwg() const { return m_info.Scale; }
    QString ScaleY_Dwg() const { return m_info.ScaleY; }
    int Units_Dwg() const { return m_info.Units; }
    bool DualScale_Dwg() const { return m_info.DualScale; }
    int Rounding_Dwg() const { return m_info.Rounding; }
    bool RoundUp_Dwg() const { return m_info.RoundUp; }
    bool ShowColors_Dwg() const { return m_info.ShowColors; }
    bool ShowThickLines_Dwg() const { return m_info.ShowThickLines; }
    bool WhiteBackground_Dwg() const { return m_info.WhiteBackground; }
    int LastUnits() const { return m_info.Units; }
    QString LastScale() const { return m_info.Scale; }
    double LastFactor() const { return m_info.Factor; }
    int LastFillStyle() const { return m_info.FillStyle; }
    rtl::TColor LastLineColor() const { return m_info.LineColor; }
    int LastLineStyle() const { return m_info.LineStyle; }
    int LastLineWidth() const { return m_info.LineWidth; }
    TQyxPointStyle LastPointStyle() const { return m_info.PointStyle; }
    int LastRounding() const { return m_info.Rounding; }
    bool LastRoundUp() const { return m_info.RoundUp; }

    int DefaultFillStyle() const { return m_defaultFillStyle; }
    void setDefaultFillStyle(int v);
    int DefaultLineStyle() const { return m_defaultLineStyle; }
    void setDefaultLineStyle(int v);
    TQyxPointStyle DefaultPointStyle() const { return m_defaultPointStyle; }
    void setDefaultPointStyle(TQyxPointStyle v);
    int DefaultLineWidth() const { return m_defaultLineWidth; }
    void setDefaultLineWidth(int v);
    rtl::TColor DefaultLineColor() const { return m_defaultLineColor; }
    void setDefaultLineColor(rtl::TColor v);

protected:
    struct Drawing
    {
        QString line;
        std::unique_ptr<TZavCustomCellList> cells;
        QString xrefPaths;
    };

    virtual std::unique_ptr<TZavCustomCellList> CreateCellList(int version) const = 0;
    // Decodes a new drawing's values with no drawing current.
    virtual void decodeNoDrawing() = 0;
    void appendDrawing(const QString &line, const QString &comments, int version);
    // Replaces a drawing's line and comments from a stored text (first line, other non-empty lines).
    void replaceFromText(int index, const QString &text);
    static void splitText(const QString &text, QString &line, QString &comments);
    bool inRange(int index) const { return index >= 0 && index < Count(); }
    bool hasCells() const;
    bool hasCurrentCell() const;
    // Stores a value on the current cell and writes the drawing line (setters that reach the cell).
    void reachCell(const std::function<void(TZavCustomCellList &)> &set);
    template <typename T> void changeValue(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        WriteDrawingInfo();
    }
    QString keyValue(int index, int valueNumber) const;

    std::vector<Drawing> m_drawings;
    TZavDrawingInfo m_info;
    int m_drawingNo = -1;
    int m_highestDrawing = -1;
    int m_defaultFillStyle = 4;
    int m_defaultLineStyle = 0;
    TQyxPointStyle m_defaultPointStyle = qyxpsCross;
    int m_defaultLineWidth = 2;
    rtl::TColor m_defaultLineColor = 255;
};

// The drawing list of the on-screen draw list and the drawing manager.
class TZavDrawingListOS : public TZavCustomDrawingList
{
public:
    explicit TZavDrawingListOS(QObject *parent = nullptr, TZavMessageDialogEvent onMessage = {});

    TDescriptionChangeEvent OnDescriptionChange;
    double DefaultMultiplier = -1;

    TZavCellListOS *celllistOS() const;

    void ReadDrawingInfo(const QString &Line) override;
    void WriteDrawingInfo() override;
    QString MakeDefaultDrawingInfo(int DpiX, int DpiY, int SizeX, int SizeY, int ViewerVersion) const;
    void LoadDrawingInfo(const QString &DrawingInfo) override;
    void LoadDrawingInfo_V3(const QString &DrawingInfo);
    void setDescription(int iDwg, const QString &Value);

    // Appends a new drawing for a file and makes it current. A file name that cannot be stored
    // in the line (with "=" or a line break) raises eDrawListException.
    virtual void AddDrawing(const QString &DrawingFile, int Page, int newVersion, int VwrVer);
    void AddDrawingEntry(const QString &FileName, int Page, int DpiX, int DpiY, int SizeX, int SizeY, int Path);
    int IndexOf(const QString &FileName, int Page, int Path) const;
    void Delete(int Index) override;
    void Empty() override;
    void CopyDrawingInfo(TZavDrawingListOS &lDest) const;

    QString getDrawingFileName(int Index) const;
    virtual int getPage(int Index) const;
    virtual void setPage(int Index, int Value);
    virtual int getPath(int Index) const;
    virtual void setPath(int Index, int Value);
    QString getDrawing_Page(int Index) const;
    QString getFullDrawingFileName(int Index) const;
    QString getDrawingAndPath(int Index) const;
    QString getDrawingFilePathName(int Index) const { return getDrawingAndPath(Index); }
    void ReplaceDrawingFileInfo(const QString &ANewName, int ANewPage, TZavViewerType AViewerType);
    void UpdateDrawingPaths(const QString &sFileName, int iPage, int UpdateType);
    void UpdateAfterSave(int ASizeX, int ASizeY, int AXRes, int AYRes, TZavViewerType AViewer, int AMultiplier,
                         int ARotation);

    int AddPath(const QString &PathString);
    int FindPath(const QString &PathString, int AStart) const;
    void LoadPathInfo(const QString &PathString);
    QString PathData() const;
    void setPathData(const QString &text);
    int PathCount() const { return static_cast<int>(PathList.size()); }
    QStringList PathList;
    QString getXRefSearchPaths(int ADrawingNo) const;
    void setXRefSearchPaths(int ADrawingNo, const QString &Value);

    // Current drawing, on-screen values.
    int DpiX() const { return m_info.DpiX; }
    void setDpiX(int v) { changeValue(m_info.DpiX, v); }
    int DpiY() const { return m_info.DpiY; }
    void setDpiY(int v) { changeValue(m_info.DpiY, v); }
    int SizeX() const { return m_info.SizeX; }
    void setSizeX(int v) { changeValue(m_info.SizeX, v); }
    int SizeY() const { return m_info.SizeY; }
    void setSizeY(int v) { changeValue(m_info.SizeY, v); }
    int Rotation() const { return m_info.Rotation; }
    void setRotation(int v) { changeValue(m_info.Rotation, v); }
    QString FileName() const { return m_fileName; }
    int Page() const { return m_info.Page; }
    int PathIdx() const { return m_info.PathIdx; }
    void setPathIdx(int v);
    bool ShowColors() const;
    void setShowColors(bool v);
    bool ShowThickLines() const;
    void setShowThickLines(bool v);
    bool WhiteBackground() const;
    void setWhiteBackground(bool v);
    QString LayersVisible() const { return m_info.LayersVisible; }
    void setLayersVisible(const QString &v);
    QString LayersFrozen() const { return m_info.LayersFrozen; }
    void setLayersFrozen(const QString &v);
    bool getLayerVisible(int Index) const;
    void setLayerVisible(int Index, bool Value);
    int LayerCount() const { return std::max<int>(1, static_cast<int>(m_info.LayersVisible.size())); }
    int LayoutIndex() const { return m_info.LayoutIndex; }
    void setLayoutIndex(int v) { changeValue(m_info.LayoutIndex, v); }
    double Zoom() const;
    void setZoom(double v);
    QPoint ZoomOrigin() const;
    void setZoomOrigin(const QPoint &v);
    double OriginX() const { return ZoomOrigin().x(); }
    void setOriginX(double v);
    double OriginY() const { return ZoomOrigin().y(); }
    void setOriginY(double v);
    int ViewerVersion() const { return m_info.ViewerVersion; }
    void setViewerVersion(int v) { changeValue(m_info.ViewerVersion, v); }
    TZavViewerType ViewerType() const { return m_info.ViewerType; }
    void setViewerType(TZavViewerType v) { changeValue(m_info.ViewerType, v); }
    double Acrobat_Multiplier() const { return m_info.Acrobat_Multiplier; }
    void setAcrobat_Multiplier(double v);
    double getAcrobatMultiplier();
    QString Description() const { return m_info.Description; }
    // Stores a description as it can be kept in the line (see StorableDescription).
    void setDescription(const QString &v);
    bool FirstOpen() const { return m_info.FirstOpen; }
    void setFirstOpen(bool v) { changeValue(m_info.FirstOpen, v); }
    int PanWindowHeight() const { return m_info.PanWindowHeight; }
    void setPanWindowHeight(int v) { changeValue(m_info.PanWindowHeight, v); }
    int PanWindowWidth() const { return m_info.PanWindowWidth; }
    void setPanWindowWidth(int v) { changeValue(m_info.PanWindowWidth, v); }
    bool DrawGrid() const { return m_info.DrawGrid; }
    void setDrawGrid(bool v) { changeValue(m_info.DrawGrid, v); }
    double GridSize() const { return m_info.GridSize; }
    void setGridSize(double v) { changeValue(m_info.GridSize, v); }
    bool EnableHatches() const { return m_info.EnableHatches; }
    void setEnableHatches(bool v) { changeValue(m_info.EnableHatches, v); }

    int GetCellUnits() const override;
    int GetStyle() const override;
    void SetStyle(int v) override;
    int GetRounding() const override;
    bool GetRoundUp() const override;
    void SetUnits(int v) override;
    QString getDrawingInfo(int iIndex) const override;

protected:
    std::unique_ptr<TZavCustomCellList> CreateCellList(int version) const override;
    void decodeNoDrawing() override;
    QString folderOf(int pathIdx) const;
    void rewriteKey(int index, const QString &name, int page, int path);
    // The current drawing's file replaced by newName of the other family (CAD or paper): what the
    // line keeps that only means something for the old file (its scale's factor, its layers and
    // layout, its zoom) is dropped or, for a paper scale's name, read again for paper.
    void forgetOtherKindsView(const QString &newName);

    QString m_fileName; // folder and file name of the current drawing
};
