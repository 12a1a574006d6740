#pragma once
#include "model/TakeoffConstants.h"
#include "platform/rtl/HugePageArena.h"
#include "platform/rtl/StringList.h"

#include <QChar>
#include <QString>
#include <vector>

// The number format a record was given. Stored lines always carry "." whatever this says:
// a "," mark would split a coordinate into two comma-separated fields.
struct TZavFormatSettings
{
    QChar DecimalSeparator = u'.';
};

// The point actions that end a figure (or stand before any): the next point starts a new one.
bool IsFinishedAction(TDrawAction action);

// A point line decoded as painting reads it: its action (daNone for a code that names none) and
// its point rounded to four decimals.
struct TDecodedPointLine
{
    TDrawAction action = daNone;
    TZavRealPoint point;
};

// The digitized points of one takeoff cell, one line "action,x,y" per point, with one decoded
// current point. Consecutive lines form figures (polyline, area, circle, rectangle, highlight)
// which decide what a deletion removes.
class TZavPointList : public rtl::StringList
{
public:
    TZavPointList() = default;
    virtual ~TZavPointList();
    TZavPointList(const TZavPointList &) = delete;
    TZavPointList &operator=(const TZavPointList &) = delete;

    // Every cell of a project has a point list: they come from the arena its cell lines share.
    static void *operator new(size_t bytes) { return rtl::HugePageArena::shared().allocate(bytes); }
    static void operator delete(void *list, size_t bytes) noexcept
    {
        rtl::HugePageArena::shared().deallocate(list, bytes);
    }

    int Count() const { return count(); }

    int Index() const { return m_index; }
    void setIndex(int value);
    TDrawAction Action() const { return m_action; }
    void setAction(TDrawAction value);
    TZavRealPoint RealPoint() const { return m_realPoint; }
    void setRealPoint(const TZavRealPoint &value);

    int PointCount = 0;
    TZavFormatSettings LocaleSettings;
    // The lines as painting decoded them, kept with the lines so that a redraw reads each cell's
    // text once per change of it: valid while DecodedStamp is stamp(), and the first entries stay
    // valid while lines were only added since.
    mutable std::vector<TDecodedPointLine> DecodedLines;
    mutable quint64 DecodedStamp = 0;

    void AddPoint(TDrawAction theAction, const TZavRealPoint &thePoint);
    void DeletePoint(int iIndex);
    int FindFirst(int iIndex);
    int FindLast(int iIndex);
    virtual void GetMinMax(double &MinX, double &MinY, double &MaxX, double &MaxY);
    QString CoordToStr(double Coord) const;
    double getCoord(const QString &sCoord) const;
    void Clear();
    void clear() { Clear(); }
    void Assign(const TZavPointList &source);
    void Assign(const rtl::StringList &source);
    int CurrentPointCount();

    // The action code of a stored line: the first field as an integer, daNone when it is not a
    // number or names no action.
    static TDrawAction LineAction(const QString &line);

protected:
    virtual void DecodePointLine();
    virtual void EncodePointLine();
    void checkIndex(int value) const;
    void deleteRun(int start, int n);

    int m_index = -1;
    TDrawAction m_action = daNone;
    TZavRealPoint m_realPoint;
};

// Indexed access and the nearest-segment search of the object point editor.
class TZavEditPointList : public TZavPointList
{
public:
    TZavRealPoint getPoint(int Index) const;
    void setPoint(int Index, const TZavRealPoint &Value);
    TDrawAction getPointAction(int Index) const;
    void setPointAction(int Index, TDrawAction Value);
    void InsertPoint(TDrawAction AAction, const TZavRealPoint &APoint, int AIndex);
    double PointLineDistance(const TZavRealPoint &APoint, int AStartIndex, int AEndIndex) const;
    double ClosestLineDistance(const TZavRealPoint &APoint, int &StartIndex, int &EndIndex,
                               TTabletAction TakeoffType) const;
};

// The display suffix of an action code (" - Line", " - Circle 2", ...).
QString DrawActionName(TDrawAction Action);
