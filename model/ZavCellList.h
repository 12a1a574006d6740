#pragma once
#include "model/ZavCellInfo.h"
#include "platform/rtl/HugePageArena.h"

#include <QString>
#include <memory>
#include <vector>

// The takeoff cells of one drawing: one cell-information line per cell, each line owning its
// cell's point list, and one decoded working record for the current cell. Setters write the
// current line at once, so the lines stay the persisted truth. The working record only
// observes the current line's point list; the list is freed with its line. The lines, their
// point lists and the index over them live in the shared arena: a project's cells are most of
// the memory it takes as it loads.
class TZavCustomCellList
{
public:
    virtual ~TZavCustomCellList();
    TZavCustomCellList(const TZavCustomCellList &) = delete;
    TZavCustomCellList &operator=(const TZavCustomCellList &) = delete;

    int Count() const { return static_cast<int>(m_entries.size()); }
    QString Strings(int index) const { return m_entries.at(index).line.toString(); }
    // The cell reference of line `index` (the text before its first "=").
    QString Names(int index) const;
    TZavPointList *Objects(int index) const { return m_entries.at(index).list.get(); }

    TZavCustomCellInfo *CellInfo() const { return m_cellInfo.get(); }
    int CellIndex() const { return m_cellIndex; }
    void setCellIndex(int Value);
    int Version() const { return m_version; }
    void setVersion(int value) { m_version = value; }
    QString DrawingComments;

    int FindCellInfo(const QString &sCellRef);
    // A new working record of this list's kind.
    virtual std::unique_ptr<TZavCustomCellInfo> CreateCellInfo(int DefaultUnits) const = 0;
    virtual void extractCellInfo();
    virtual void WriteCellLine();
    virtual void newCellInfo(const QString &sCellRef);
    // Appends a cell read from takeoff text with an empty point list of the given number
    // format, and makes it current.
    void AddCell(const QString &cellLine, QChar decimalMark);
    virtual void setScaleInfo(int newUnits, const QString &newScale, double newFactor) = 0;
    virtual void setRoundingInfo(int newRounding, bool newRoundUp) = 0;
    void updateMinMax();
    virtual void PurgePhantoms();
    virtual void Delete(int Index);
    void Clear();

    QString CellString() const;
    void setCellString(const QString &value);

    QString CellRef() const { return m_cellInfo->CellRef; }
    void setCellRef(const QString &v);
    bool DualScale() const { return m_cellInfo->DualScale; }
    void setDualScale(bool v);
    rtl::TColor LineColor() const { return m_cellInfo->LineColor; }
    virtual void setLineColor(rtl::TColor v);
    double Factor() const { return m_cellInfo->Factor; }
    void setFactor(double v);
    double FactorY() const { return m_cellInfo->FactorY; }
    void setFactorY(double v);
    int FillStyle() const { return m_cellInfo->FillStyle; }
    virtual void setFillStyle(int v);
    int LineStyle() const { return m_cellInfo->LineStyle; }
    virtual void setLineStyle(int v);
    int LineWidth() const { return m_cellInfo->LineWidth; }
    virtual void setLineWidth(int v);
    double MinX() const { return m_cellInfo->MinX; }
    void setMinX(double v);
    double MaxX() const { return m_cellInfo->MaxX; }
    void setMaxX(double v);
    double MinY() const { return m_cellInfo->MinY; }
    void setMinY(double v);
    double MaxY() const { return m_cellInfo->MaxY; }
    void setMaxY(double v);
    TZavPointList *pointlist() const { return m_cellInfo->pointlist(); }
    // Gives the current cell a new point list; the list it had is freed. Without a current
    // cell the working record keeps the list.
    virtual void setPointlist(std::unique_ptr<TZavPointList> list);
    TQyxPointStyle PointStyle() const { return m_cellInfo->PointStyle; }
    virtual void setPointStyle(TQyxPointStyle v);
    int Rounding() const { return m_cellInfo->Rounding; }
    void setRounding(int v);
    QString Scale() const { return m_cellInfo->Scale; }
    void setScale(const QString &v);
    double ScaleSkew() const { return m_cellInfo->ScaleSkew; }
    void setScaleSkew(double v);
    QString ScaleY() const { return m_cellInfo->ScaleY; }
    void setScaleY(const QString &v);
    int Style() const { return m_cellInfo->Style; }
    void setStyle(int v);
    TTabletAction TabletAction() const { return m_cellInfo->TabletAction; }
    void setTabletAction(TTabletAction v);
    int Units() const { return m_cellInfo->Units; }
    void setUnits(int v);
    virtual int GetDrawingIndex() const = 0;
    virtual void SetDrawingIndex(int v) = 0;
    int DrawingIndex() const { return GetDrawingIndex(); }
    void setDrawingIndex(int v) { SetDrawingIndex(v); }
    bool RoundUp() const { return m_cellInfo->RoundUp; }
    void setRoundUp(bool v);

protected:
    explicit TZavCustomCellList(std::unique_ptr<TZavCustomCellInfo> cellInfo);

    // Stores a value in the working record and writes the line when it changed.
    template <typename T> bool change(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        WriteCellLine();
        return true;
    }
    void raiseBadIndex(int value) const;

    struct Entry
    {
        rtl::ArenaString line;
        std::unique_ptr<TZavPointList> list;
        // How often the line's present text has been decoded into the working record, in the
        // list's version `readVersion`, and, once it has been decoded twice (a redraw makes
        // every cell current on each frame), the values it gave: making the cell current again
        // takes them while the line holds that text, and decodes the line anew once it holds
        // another.
        int readVersion = 0;
        int decodes = 0;
        std::unique_ptr<TZavCustomCellInfo> read;
    };
    std::vector<Entry, rtl::ArenaAllocator<Entry>> m_entries;

    // An index from cell references (compared case-insensitively) to the first line carrying
    // them, so finding a cell does not scan a drawing's cells: open addressing over the line
    // numbers, -1 where a slot is free, at most half full. Rebuilt when a line's reference
    // changes or a line goes.
    static QStringView lineKey(QStringView line);
    void setLine(int index, const QString &line);
    void appendEntry(const QString &line, std::unique_ptr<TZavPointList> list);
    void invalidateKeys() { m_keysValid = false; }
    void rebuildKeys();
    void insertKey(int index);
    int findKey(QStringView key) const;
    std::vector<int, rtl::ArenaAllocator<int>> m_keys;
    bool m_keysValid = false;
    std::unique_ptr<TZavCustomCellInfo> m_cellInfo;
    int m_cellIndex = -1;
    int m_version = 4;
};

// The cell list of the cell-oriented printing layer.
class TZavCellList : public TZavCustomCellList
{
public:
    TZavCellList();
    TZavCellInfo *Info() const { return static_cast<TZavCellInfo *>(m_cellInfo.get()); }
    std::unique_ptr<TZavCustomCellInfo> CreateCellInfo(int DefaultUnits) const override;

    void setLineColor(rtl::TColor v) override;
    void setFillStyle(int v) override;
    void setLineStyle(int v) override;
    void setLineWidth(int v) override;
    void setPointStyle(TQyxPointStyle v) override;
    int GetDrawingIndex() const override { return m_cellInfo->DrawingIndex; }
    void SetDrawingIndex(int v) override;
    void setScaleInfo(int newUnits, const QString &newScale, double newFactor) override;
    void setRoundingInfo(int newRounding, bool newRoundUp) override;

    bool StyleModified() const { return m_cellInfo->StyleModified; }
    void setStyleModified(bool v);
};

// The cell list of the on-screen draw list.
class TZavCellListOS : public TZavCustomCellList
{
public:
    TZavCellListOS();
    TZavCellInfoOS *Info() const { return static_cast<TZavCellInfoOS *>(m_cellInfo.get()); }
    std::unique_ptr<TZavCustomCellInfo> CreateCellInfo(int DefaultUnits) const override;

    int GetDrawingIndex() const override { return m_cellInfo->DrawingIndex; }
    void SetDrawingIndex(int v) override;
    void setScaleInfo(int newUnits, const QString &newScale, double newFactor) override;
    void setRoundingInfo(int newRounding, bool newRoundUp) override;

    bool PDFConverted() const { return Info()->PDFConverted; }
    void setPDFConverted(bool v);
    bool ShowColors() const { return Info()->ShowColors; }
    void setShowColors(bool v);
    bool ShowThickLines() const { return Info()->ShowThickLines; }
    void setShowThickLines(bool v);
    int SnapAngle() const { return Info()->SnapAngle; }
    void setSnapAngle(int v);
    int SnapGrid() const { return Info()->SnapGrid; }
    void setSnapGrid(int v);
    bool SnapObject() const { return Info()->SnapObject; }
    void setSnapObject(bool v);
    bool WhiteBackground() const { return Info()->WhiteBackground; }
    void setWhiteBackground(bool v);
    double Zoom() const { return Info()->Zoom; }
    void setZoom(double v);
    QPoint ZoomOrigin() const { return Info()->ZoomOrigin; }
    void setZoomOrigin(const QPoint &v);
};
