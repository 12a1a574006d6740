#pragma once
#include "control/ScribvaneOperations.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// Stands behind the control's interface in tests until the control's form does: every
// operation records its call as "Name(arg,arg)" and answers by fixed rules, so a test can tell
// which operation an entry reached and with what.
//
// Rules: a property write stores the value and the read gives it back (indexed properties per
// index); a read of a value never written, and every method, answers the fixed result of its
// type. By-reference arguments come back changed: numbers + 100 (integers + 1000), strings
// with "|out" appended, Booleans negated. An operation named in RaiseOn raises instead.
class RecordingControl : public ScribvaneOperations
{
public:
    RecordingControl();
    ~RecordingControl() override;

    // The one made last and still alive (null when none).
    static RecordingControl *Last;

    QStringList Calls;
    QMap<QString, QVariant> Values;
    QSet<QString> RaiseOn;
    // When not 0, a raising operation raises com::OleError with this code and help context.
    int RaiseCode = 0;
    unsigned RaiseHelpContext = 0;

    int IntResult = 1;
    bool BoolResult = true;
    double DoubleResult = 2.5;
    QString StringResult = QStringLiteral("answer");
    rtl::TColor ColorResult = 0x00FF8040;

    int digitize_Area(double &Area) override;
    int digitize_ContLen(double &Length) override;
    int digitize_Count(double &Count) override;
    bool digitize_OpenDwgFile() override;
    bool digitize_BrowseDwgFile() override;
    bool digitize_OpenRefFile() override;
    bool digitize_BrowseRefFile() override;
    int digitize_Print() override;
    int digitize_Scale() override;
    int digitize_SecLen(double &Length) override;
    int digitize_Setup() override;
    bool digitize_Test() override;
    double digitize_ChangeScale(int iUnits, const QString &sScale, const QString &sScaleY, double fFactor,
                                double fFactorY) override;
    void Append(const QString &SRC, const QString &DwgData) override;
    void Clear() override;
    void CopyImage(int ImageIndex) override;
    void Load(const QString &DwgData) override;
    void Print_Append(const QString &DwgData) override;
    void Print_Initiate() override;
    void Print_Setup() override;
    void digitize_ChangeStyle(int &Style) override;
    bool IsSameDrawingType(int &OldType) override;
    bool IsScribvaneCell(const QString &DwgData, int &DrawingNo, QString &CellScale, QString &FactorString,
                         QString &CellType, bool &NewCell) override;
    void UpdateCheck() override;
    bool ReplaceDrawing() override;
    bool digitize_SelectDrawing(int &Drawing) override;
    void digitize_HelpAbout() override;
    void digitize_setVersion(const QString &Version, bool Use_XLAM) override;
    QString AppFile() override;
    void setAppFile(const QString &value) override;
    QString HelpFile() override;
    void setHelpFile(const QString &value) override;
    QString InstallPath() override;
    void setInstallPath(const QString &value) override;
    QString CellType() override;
    QString CellScale() override;
    rtl::TColor LineColor() override;
    double Factor() override;
    QString DrawingData() override;
    void setDrawingData(const QString &value) override;
    QString SRC() override;
    void setSRC(const QString &value) override;
    bool digitize_ManageDrawings(bool NewCell) override;
    int VisibleDrawingIndex() override;
    void setVisibleDrawingIndex(int value) override;
    QString PathData() override;
    void setPathData(const QString &value) override;
    QString DrawingInfo(int DrawingNo) override;
    void setDrawingInfo(int DrawingNo, const QString &value) override;
    int DrawingCount() override;
    QString ManagerDrawingInfo(int DrawingNo) override;
    void setManagerDrawingInfo(int DrawingNo, const QString &value) override;
    int ManagerDrawingCount() override;
    void Manager_Initiate() override;
    void Manager_Terminate() override;
    QString ManagerPathData() override;
    void setManagerPathData(const QString &value) override;
    void ApplyDefaults() override;
    QString DefaultData() override;
    void setDefaultData(const QString &value) override;
    QString VisibleDescription(int Index) override;
    QString VisibleDrawingName(int Index) override;
    QString VisibleFullDrawingName(int Index) override;
    int CellStyle() override;
    bool NewCell() override;
    bool ShowHints() override;
    void setShowHints(bool value) override;
    QString DefaultHeader() override;
    void setDefaultHeader(const QString &value) override;
    bool Hidden(int DrawingNo) override;
    bool FastMode() override;
    int VisibleDrawingCount() override;
    bool UpdateRequired() override;
    int AbsoluteDrawingIndex() override;
    bool DrawingListItemChange() override;
    void NewProject() override;
    int Units() override;
    void ClearCells() override;
    QString AbsoluteFullDrawingName(int Index) override;
    double FactorY() override;
    QString Scale() override;
    QString ScaleY() override;
    void CellsLoaded() override;
    QString FactorString() override;
    QString LastTakeoffInfo() override;
    void setLastTakeoffInfo(const QString &value) override;
    int ExcelVersion() override;
    void setExcelVersion(int value) override;
    bool AutomaticConversion() override;
    bool IsSameScaleType(int &OldType) override;
    void ShellToWeb(int value) override;
    QString XRefSearchPaths(int DrawingNo) override;
    void setXRefSearchPaths(int DrawingNo, const QString &value) override;
    void ResetTabletAction() override;
    void AddSelectedCell(const QString &SRC) override;

private:
    // Records the call, then raises when the operation is in RaiseOn.
    void enter(const QString &name, const QStringList &args = {});
    QString text(const QString &property);
    void store(const QString &property, const QVariant &value);
    int number(const QString &property);
    bool flag(const QString &property);
    int answerInt(const QString &name, const QStringList &args = {});
    bool answerBool(const QString &name, const QStringList &args = {});
    int changed(int &value);
    double changed(double &value);
};
