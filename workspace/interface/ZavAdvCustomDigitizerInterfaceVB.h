#pragma once
// The cell layer of the takeoff interface component, for the spreadsheet host: report titles,
// project defaults, the drawing data and takeoff text of host cells, the print preview from print
// initiation to its end, and setup.
#include "workspace/interface/DigitizerPrintPreview.h"
#include "workspace/interface/ZavAdvCustomDigitizerInterface.h"

// Asks the owner to run the report-title dialog; a result of 1 means go on and print.
using TOnExecuteTitleDialog = std::function<void(int &result, QObject *sender)>;

class TZavAdvCustomDigitizerInterfaceVB : public TZavAdvCustomDigitizerInterface
{
    Q_OBJECT
public:
    explicit TZavAdvCustomDigitizerInterfaceVB(QObject *owner = nullptr);
    ~TZavAdvCustomDigitizerInterfaceVB() override;

    TOnExecuteTitleDialog OnExecuteTitleDialog;
    QString StyleSet() const { return fStyleSet; }
    void setStyleSet(const QString &value) { SetStyleSet(value); }
    QString ReportTitle1, ReportTitle2, ReportTitle3;
    QString InstallPath;
    int DefaultLengthRounding = 0;
    bool DefaultRoundUp = false;
    bool DualScaleDefault = false;
    bool UseDualScaleDefault = false;

    // The print preview between print initiation and the end of the print; none otherwise.
    DigitizerPrintPreview *PrintPreview() const { return fPreview.get(); }

    virtual void SetStyleSet(const QString &Value) { fStyleSet = Value; }
    // The window's settings take the key too.
    void SetRegKey(const QString &Value) override;
    virtual QString getDrawingInfo(int DrawingNo) = 0;
    virtual void setDrawingInfo(int DrawingNo, const QString &Value) = 0;
    virtual void Append(const QString &buffer, const QString &AppendCell) = 0;
    virtual QString getDrawingNameExt(const QString &SRC);
    virtual void InitDrawingData();
    virtual void LoadDrawingInfo(const QString &DrawingInfo, int Ver);
    virtual void LoadW(const QString &buffer) = 0;
    virtual QString compressDrawing() = 0;
    virtual void Clear();
    // Runs the setup dialog: 1 OK, 2 Cancel, 3 failed.
    virtual int Digitize_Setup() = 0;
    virtual void PrintTerminate();
    virtual void PrintAppend(const QString &buffer, const QString &AppendCell);
    // Empties the preview and gives it the draw list's axes, scale and factors. Raises
    // eInvalidCall before print initiation.
    virtual void PrintSetup();

    // The takeoff cells of every drawing are emptied.
    void ClearCells();
    // A new drawing: no scale, factor 0, no sheet description, no cells.
    void NewDrawing();
    // The window reads its settings now.
    void Restore();
    bool getHidden(int iDwg) const;
    void Load(const QString &buffer) { LoadW(buffer); }
    int getCellCount(int DrawingNo) const;

protected:
    void setPreview(std::unique_ptr<DigitizerPrintPreview> preview) { fPreview = std::move(preview); }
    void freePreview() { fPreview.reset(); }

private:
    QString fStyleSet;
    std::unique_ptr<DigitizerPrintPreview> fPreview;
};
