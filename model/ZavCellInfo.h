#pragma once
#include "model/TakeoffConstants.h"
#include "model/ZavPointList.h"

#include <QPoint>
#include <QString>
#include <limits>
#include <memory>

// One takeoff cell's settings and their persisted form, the cell-information line:
//   CellRef "=" MinX,MaxX,MinY,MaxY,LineColor,TabletAction,PointStyle,LineStyle,FillStyle,
//   Rounding,Scale,Factor,LineWidth  then the extension of the record's class.
// The line is the persisted truth; reading never fails: a value that cannot be read takes its
// default, and a shorter line from an older version reads the same way.
//
// Point-list ownership is explicit. A free-standing record (the control's current-cell and
// last-takeoff records) owns its list; a cell list's working record only observes the list
// that the cell's line owns. assign and Initialize free an owned list only, so they can never
// free a list that a cell list owns.
class TZavCustomCellInfo
{
public:
    explicit TZavCustomCellInfo(int DefaultUnits = 0);
    virtual ~TZavCustomCellInfo();

    static constexpr double kEmptyMin = std::numeric_limits<double>::max();
    static constexpr double kEmptyMax = -std::numeric_limits<double>::max();

    int DrawingIndex = -1;
    int Style = 1;
    bool StyleModified = false;
    QString CellRef;
    double MinX = kEmptyMin;
    double MaxX = kEmptyMax;
    double MinY = kEmptyMin;
    double MaxY = kEmptyMax;
    rtl::TColor LineColor = 255;
    TTabletAction TabletAction = taNone;
    TQyxPointStyle PointStyle = qyxpsCross;
    int LineStyle = 0;
    int FillStyle = 4;
    int Rounding = 0;
    bool RoundUp = false;
    QString Scale;
    double Factor = 0;
    int Units = 0;
    int LineWidth = 2;
    TZavFormatSettings LocaleSettings;
    double FactorY = 0;
    QString ScaleY;
    double ScaleSkew = 0;
    bool DualScale = false;

    // The point list the record refers to (owned or observed); none when null.
    TZavPointList *pointlist() const { return m_points.list; }
    // Refers to a list owned elsewhere (a cell list's line); a list this record owned is freed.
    void setPointListRef(TZavPointList *list);
    // Takes ownership of a list: the free-standing record's own points.
    void setOwnedPointList(std::unique_ptr<TZavPointList> list);
    bool ownsPointList() const { return m_points.owned != nullptr; }

    virtual void Initialize(int DefaultUnits);
    virtual void assign(const TZavCustomCellInfo &value);
    QString MakeCellInfoString(int AVersion) const;
    virtual QString ExtractFromString(int AVersion, const QString &sInput);
    virtual QString MakeDefaultString(int AVersion, const QString &SRC) const;

    // A new record of this kind holding this record's values, without its point list. A cell
    // list keeps one made right after a line was read, so that reading the same line again
    // takes the values (takeReadValues) rather than decoding the text.
    virtual std::unique_ptr<TZavCustomCellInfo> copyValues() const = 0;
    // Leaves this record as ExtractFromString of the line `read` was read from leaves it: the
    // values a line gives come from `read`; what reading keeps as it was (the number format,
    // the style-changed mark, and the scale text and factor when the line gave no scale text)
    // stays. The point list stays too.
    void takeReadValues(const TZavCustomCellInfo &read);

protected:
    // Member-wise copies of the values only; the point list is never copied, nor replaced.
    TZavCustomCellInfo(const TZavCustomCellInfo &) = default;
    TZavCustomCellInfo &operator=(const TZavCustomCellInfo &) = default;
    // Every value of `from`, a record of this kind, into this one.
    virtual void assignValues(const TZavCustomCellInfo &from) = 0;
    virtual QString MakeExtensionString() const = 0;
    QString commonValues(const QString &key, TTabletAction kind) const;
    // Reads the values every record has and returns the extension after them, in place.
    QStringView extractCommonValues(int AVersion, QStringView sInput);

private:
    // The list belongs to the record it was given to: copying a record's values leaves the
    // target's list as it is and gives a new record none.
    struct PointListSlot
    {
        TZavPointList *list = nullptr;
        std::unique_ptr<TZavPointList> owned;
        PointListSlot() = default;
        PointListSlot(const PointListSlot &) { }
        PointListSlot &operator=(const PointListSlot &) { return *this; }
    };
    PointListSlot m_points;
    // Whether the last line read gave a scale text.
    bool m_readScale = false;
};

// The cell-oriented record used for printing: eight more values.
class TZavCellInfo : public TZavCustomCellInfo
{
public:
    explicit TZavCellInfo(int DefaultUnits = 0);
    void Initialize(int DefaultUnits) override;
    QString ExtractFromString(int AVersion, const QString &sInput) override;
    QString MakeDefaultString(int AVersion, const QString &SRC) const override;
    std::unique_ptr<TZavCustomCellInfo> copyValues() const override;

protected:
    TZavCellInfo(const TZavCellInfo &) = default;
    TZavCellInfo &operator=(const TZavCellInfo &) = default;
    void assignValues(const TZavCustomCellInfo &from) override;
    QString MakeExtensionString() const override;
};

// The on-screen record: thirty more values with the view and snap settings.
class TZavCellInfoOS : public TZavCustomCellInfo
{
public:
    explicit TZavCellInfoOS(int DefaultUnits = 0);

    double Zoom = -1;
    QPoint ZoomOrigin;
    int SnapAngle = 0;
    int SnapGrid = 0;
    bool SnapObject = false;
    bool ShowColors = true;
    bool ShowThickLines = true;
    QString LayersVisible = QStringLiteral("1");
    bool PDFConverted = true;
    bool WhiteBackground = true;

    // The format version read from value 43 (0 for a line without it).
    int CellInfoVersion() const { return m_cellInfoVersion; }

    void Initialize(int DefaultUnits) override;
    void assign(const TZavCustomCellInfo &value) override;
    QString ExtractFromString(int AVersion, const QString &sInput) override;
    QString MakeDefaultString(int AVersion, const QString &SRC) const override;

    bool getLayerVisible(int Index) const;
    void setLayerVisible(int Index, bool value);
    std::unique_ptr<TZavCustomCellInfo> copyValues() const override;

protected:
    TZavCellInfoOS(const TZavCellInfoOS &) = default;
    TZavCellInfoOS &operator=(const TZavCellInfoOS &) = default;
    void assignValues(const TZavCustomCellInfo &from) override;
    QString MakeExtensionString() const override;

private:
    int m_cellInfoVersion = 0;
};
