#pragma once
#include "platform/rtl/Color.h"

#include <QString>

// What stands behind every entry of the control's interface: one operation per entry, with the
// entry's name and parameters. Strings are QStrings, Booleans bool, longs int, the line colour a
// TColor; a parameter the host passes by reference is a reference here, and a value the entry
// returns is the result. A read of property X is X(), a write setX(value); two entries take
// other names: the Factory read is FactorY() (the vertical factor), the WebShell write is
// ShellToWeb(value). The control's form implements it; the COM-facing object forwards to it and
// turns whatever it raises into a failing result for the host.
class ScribvaneOperations
{
public:
    virtual ~ScribvaneOperations() = default;

    virtual int digitize_Area(double &Area) = 0;
    virtual int digitize_ContLen(double &Length) = 0;
    virtual int digitize_Count(double &Count) = 0;
    virtual bool digitize_OpenDwgFile() = 0;
    virtual bool digitize_BrowseDwgFile() = 0;
    virtual bool digitize_OpenRefFile() = 0;
    virtual bool digitize_BrowseRefFile() = 0;
    virtual int digitize_Print() = 0;
    virtual int digitize_Scale() = 0;
    virtual int digitize_SecLen(double &Length) = 0;
    virtual int digitize_Setup() = 0;
    virtual bool digitize_Test() = 0;
    virtual double digitize_ChangeScale(int iUnits, const QString &sScale, const QString &sScaleY, double fFactor,
                                        double fFactorY) = 0;
    virtual void Append(const QString &SRC, const QString &DwgData) = 0;
    virtual void Clear() = 0;
    virtual void CopyImage(int ImageIndex) = 0;
    virtual void Load(const QString &DwgData) = 0;
    virtual void Print_Append(const QString &DwgData) = 0;
    virtual void Print_Initiate() = 0;
    virtual void Print_Setup() = 0;
    virtual void digitize_ChangeStyle(int &Style) = 0;
    virtual bool IsSameDrawingType(int &OldType) = 0;
    virtual bool IsScribvaneCell(const QString &DwgData, int &DrawingNo, QString &CellScale, QString &FactorString,
                                 QString &CellType, bool &NewCell) = 0;
    virtual void UpdateCheck() = 0;
    virtual bool ReplaceDrawing() = 0;
    virtual bool digitize_SelectDrawing(int &Drawing) = 0;
    virtual void digitize_HelpAbout() = 0;
    virtual void digitize_setVersion(const QString &Version, bool Use_XLAM) = 0;
    virtual QString AppFile() = 0;
    virtual void setAppFile(const QString &value) = 0;
    virtual QString HelpFile() = 0;
    virtual void setHelpFile(const QString &value) = 0;
    virtual QString InstallPath() = 0;
    virtual void setInstallPath(const QString &value) = 0;
    virtual QString CellType() = 0;
    virtual QString CellScale() = 0;
    virtual rtl::TColor LineColor() = 0;
    virtual double Factor() = 0;
    virtual QString DrawingData() = 0;
    virtual void setDrawingData(const QString &value) = 0;
    virtual QString SRC() = 0;
    virtual void setSRC(const QString &value) = 0;
    virtual bool digitize_ManageDrawings(bool NewCell) = 0;
    virtual int VisibleDrawingIndex() = 0;
    virtual void setVisibleDrawingIndex(int value) = 0;
    virtual QString PathData() = 0;
    virtual void setPathData(const QString &value) = 0;
    virtual QString DrawingInfo(int DrawingNo) = 0;
    virtual void setDrawingInfo(int DrawingNo, const QString &value) = 0;
    virtual int DrawingCount() = 0;
    virtual QString ManagerDrawingInfo(int DrawingNo) = 0;
    virtual void setManagerDrawingInfo(int DrawingNo, const QString &value) = 0;
    virtual int ManagerDrawingCount() = 0;
    virtual void Manager_Initiate() = 0;
    virtual void Manager_Terminate() = 0;
    virtual QString ManagerPathData() = 0;
    virtual void setManagerPathData(const QString &value) = 0;
    virtual void ApplyDefaults() = 0;
    virtual QString DefaultData() = 0;
    virtual void setDefaultData(const QString &value) = 0;
    virtual QString VisibleDescription(int Index) = 0;
    virtual QString VisibleDrawingName(int Index) = 0;
    virtual QString VisibleFullDrawingName(int Index) = 0;
    virtual int CellStyle() = 0;
    virtual bool NewCell() = 0;
    virtual bool ShowHints() = 0;
    virtual void setShowHints(bool value) = 0;
    virtual QString DefaultHeader() = 0;
    virtual void setDefaultHeader(const QString &value) = 0;
    virtual bool Hidden(int DrawingNo) = 0;
    virtual bool FastMode() = 0;
    virtual int VisibleDrawingCount() = 0;
    virtual bool UpdateRequired() = 0;
    virtual int AbsoluteDrawingIndex() = 0;
    virtual bool DrawingListItemChange() = 0;
    virtual void NewProject() = 0;
    virtual int Units() = 0;
    virtual void ClearCells() = 0;
    virtual QString AbsoluteFullDrawingName(int Index) = 0;
    virtual double FactorY() = 0;
    virtual QString Scale() = 0;
    virtual QString ScaleY() = 0;
    virtual void CellsLoaded() = 0;
    virtual QString FactorString() = 0;
    virtual QString LastTakeoffInfo() = 0;
    virtual void setLastTakeoffInfo(const QString &value) = 0;
    virtual int ExcelVersion() = 0;
    virtual void setExcelVersion(int value) = 0;
    virtual bool AutomaticConversion() = 0;
    virtual bool IsSameScaleType(int &OldType) = 0;
    virtual void ShellToWeb(int value) = 0;
    virtual QString XRefSearchPaths(int DrawingNo) = 0;
    virtual void setXRefSearchPaths(int DrawingNo, const QString &value) = 0;
    virtual void ResetTabletAction() = 0;
    virtual void AddSelectedCell(const QString &SRC) = 0;
};
