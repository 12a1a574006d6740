#pragma once
// The gateway through which the control drives the takeoff workspace: it owns the modal takeoff
// window, forwards the scale, factor and project values to the window's draw list, and starts
// every takeoff. It never shows a message itself; every message goes out through OnMessageEvent.
// This layer knows the window only through its first layer's public face and the window port.
#include "model/TakeoffConstants.h"
#include "workspace/interface/DigitizerWindow.h"

#include <QFont>
#include <QObject>
#include <memory>

class QAction;
class TZavAdvDrawListOS;
class TZavDrawingListOS;
class TfrmAdvDigCtrl_VB;

RTL_DECLARE_EXCEPTION(eInvalidCall, rtl::Exception)

using TOnMapRedirect = std::function<void(const QString &redirect, QString &mapped, QObject *sender)>;

class TZavAdvCustomDigitizerInterface : public QObject
{
    Q_OBJECT
public:
    explicit TZavAdvCustomDigitizerInterface(QObject *owner = nullptr);
    ~TZavAdvCustomDigitizerInterface() override;

    // The first part of the window's caption during a takeoff.
    QString Caption = QStringLiteral("Digitizer Control ");
    bool ShowHint = false;
    bool EnableAutoUpdate = false;
    int DefaultUnits = 1;
    bool AutoConvert = false;
    int SetupTheme = 0;
    int DefaultTheme = 0;
    TOnMapRedirect OnMapRedirect;
    TNotifyEvent OnSheetChange;
    TZavMessageDialogEvent OnMessageEvent;
    int MessageResult() const { return fMessageResult; }

    // The takeoff window; none when it could not be made.
    TfrmAdvDigCtrl_VB *FrmDigCtrl() const;

    QString ButtonKey() const { return fButtonKey; }
    void setButtonKey(const QString &value);
    QString RegKey() const { return fRegKey; }
    void setRegKey(const QString &value) { SetRegKey(value); }
    QString INIFile() const { return fINIFile; }
    void setINIFile(const QString &value) { SetINIFile(value); }
    QString INISection() const { return fINISection; }
    void setINISection(const QString &value) { SetINISection(value); }
    bool UseRegistry() const { return fUseRegistry; }
    void setUseRegistry(bool value) { SetUseRegistry(value); }
    QString HelpFile() const;
    void setHelpFile(const QString &value);
    QFont Font() const { return fFont; }
    void setFont(const QFont &value);

    QString Scale() const;
    void setScale(const QString &value);
    QString ScaleY() const;
    void setScaleY(const QString &value);
    double ScaleSkew() const;
    void setScaleSkew(double value);
    bool DualScale() const;
    void setDualScale(bool value);
    double Factor() const;
    void setFactor(double value) { SetFactor(value); }
    double FactorY() const;
    void setFactorY(double value);
    int Units() const;
    void setUnits(int value);
    int Rounding() const { return GetRounding(); }
    void setRounding(int value) { SetRounding(value); }
    QString Job() const;
    void setJob(const QString &value);
    QString Location() const;
    void setLocation(const QString &value);
    QString Measurement() const;
    void setMeasurement(const QString &value);
    QString AppProgram() const;
    void setAppProgram(const QString &value);
    QString SheetDescription() const;
    void setSheetDescription(const QString &value);
    rtl::TColor LineColor() const;
    void setLineColor(rtl::TColor value);
    QString SRC() const;
    void setSRC(const QString &value) { SetSRC(value); }
    QString Sheet() const { return {}; }
    void setSheet(const QString &value);
    TTMSStyle Style() const;
    void setStyle(TTMSStyle value);
    // The window's form styler, which the control gives the scale dialogs; none without a window.
    TAdvFormStyler *FormStyler() const;
    bool OnlyShowTitleNew() const;
    void setOnlyShowTitleNew(bool value);
    QString InternalStyleFile() const;
    void setInternalStyleFile(const QString &value);
    QString StyleFile() const;
    void setStyleFile(const QString &value);
    bool UseStyles() const;
    void setUseStyles(bool value);
    bool RoundUp() const;
    void setRoundUp(bool value);
    rtl::TColor SelectionColor() const;
    void setSelectionColor(rtl::TColor value);
    bool FastMode() const;
    void setFastMode(bool value);
    // The handlers of the window's Help menu items About, Contents, Index and Digitizer Info; the
    // window keeps them (the window is the sender).
    void setOnHelpAbout(std::function<void(QObject *)> handler);
    void setOnHelpContents(std::function<void(QObject *)> handler);
    void setOnHelpIndex(std::function<void(QObject *)> handler);
    void setOnHelpDigitizerInfo(std::function<void(QObject *)> handler);
    bool AllCells() const;
    void setAllCells(bool value);
    int Version() const;
    bool MultiDrawingPrint() { return GetMultiDrawingPrint(); }
    int DrawingCount() { return GetDrawingCount(); }
    void setDrawingCount(int value) { SetDrawingCount(value); }
    virtual int DrawingIndex() const;
    QString DrawingData() const;
    TZavAdvStyleSet *StyleSetControl() { return GetStyleSetControl(); }

    virtual void SetRounding(int Value);
    virtual int GetRounding() const;
    // Starts a takeoff in the window with the caption followed by Suffix: 3 without a window,
    // else the window's answer (1 done, 2 not done, 3 failed).
    virtual int StartFunction(const QString &Suffix, TTabletAction Mode);
    virtual void SetFactor(double Value);
    virtual void SetSRC(const QString &Value);
    virtual void SetRegKey(const QString &Value);
    virtual void SetINIFile(const QString &Value);
    virtual void SetINISection(const QString &Value);
    virtual void SetUseRegistry(bool Value);
    virtual bool GetMultiDrawingPrint() = 0;
    virtual bool Digitize_Test();
    // The takeoffs: the quantity is written only when the answer is 1.
    virtual int Digitize_Count(double &nCount);
    virtual int Digitize_SecLength(double &nLength);
    virtual int Digitize_ContLength(double &nLength);
    virtual int Digitize_Area(double &nArea);
    virtual int Digitize_Print(const QStringList &sPrintCells);
    virtual double Digitize_ChangeScale();
    virtual int GetDrawingCount();
    virtual void SetDrawingCount(int) { }
    virtual TZavAdvStyleSet *GetStyleSetControl() = 0;

    // The window's draw list and the workbook's drawing list; none without a window.
    TZavAdvDrawListOS *DrawList() const;
    TZavDrawingListOS *DrawingList() const;

protected:
    // The final class hands over the window it made.
    void setWindow(std::unique_ptr<DigitizerWindow> window);
    DigitizerWindow *window() const { return fWindow.get(); }
    // Frees the window; the final class does so after its print preview.
    void freeWindow();
    // Raises OnMessageEvent and answers the result the handler filled in (0 without one).
    int message(const QString &caption, const QString &text, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
                int helpContext = 0);
    // The divisor that turns a factor into the window's adjusted factor: 100 for metric units.
    double adjustedDivisor() const;
    void setWindowAdjFactor(double value);
    void setWindowAdjFactorY(double value);
    // One takeoff of a kind; the window's quantity reaches Value only on 1.
    int takeoff(const QString &suffix, TTabletAction mode, double &value);

private:
    std::unique_ptr<DigitizerWindow> fWindow;
    QString fButtonKey, fRegKey, fINIFile, fINISection, fHelpFile;
    bool fUseRegistry = false;
    QFont fFont;
    int fMessageResult = 0;
};
