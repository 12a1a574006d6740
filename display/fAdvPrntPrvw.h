#pragma once
#include "dialogs/PosSaver.h"
#include "dialogs/ZavAdvControls.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "model/ZavAdvCustomDrawListVB.h"

#include "platform/cad/CadPoint.h"
#include "platform/report/PrinterMetrics.h"
#include "platform/rtl/Font.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <functional>

class TdlgAdvMargins;
class TdlgAdvPrintOptions;

// The print preview: one drawing sheet shown the way it will come out of the printer, the paper
// at screen scale with its margins as white bands round the printable area, and everything that
// changes the printout at hand (printer, orientation, margins, scale, font, legend and numbers).
// It keeps the user's print settings and prints or writes a PDF file through its draw list. What
// depends on the kind of drawing is left to its descendants.
class TfrmAdvPrintPrvw : public QDialog
{
    Q_OBJECT
public:
    // The draw list is made by the most derived form and owned by this one.
    TfrmAdvPrintPrvw(TZavAdvCustomDrawListVB *drawlist, QWidget *parent = nullptr);
    ~TfrmAdvPrintPrvw() override;

    TZavAlignPanel *pnlControl;
    TZavAdvGlowButton *sbPrint, *sbPDF, *sbPrintSetup, *sbOptions, *sbMargins, *sbPort_Land, *sbFont;
    TZavAdvGlowButton *sbRotCCW, *sbRotCW, *sbBorder, *sbMeasurements, *sbStyles, *sbHelp, *sbClose;
    TZavAdvComboBox *cmbScale;
    TZavAlignPanel *pnlPage, *pnlMarginTop, *pnlMarginBottom, *pnlMarginLeft, *pnlMarginRight, *pnlPrintableArea;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel0, *StatusPanel1;
    TFormPosSaver *FormPosSaver1;
    TZavAdvMessageDlg *ZavAdvMsgDlg;
    TAdvFormStyler *afsPrint;
    TImageList *ImageList1;

    TZavAdvCustomDrawListVB *Drawlist() const { return fDrawlist; }

    // The owner's calls.
    void Initialize();
    void PrintClear();

    pTAxis XAxis() const { return fDrawlist->XAxis(); }
    pTAxis YAxis() const { return fDrawlist->YAxis(); }
    QString Job() const { return fDrawlist->Job; }
    void setJob(const QString &value) { fDrawlist->Job = value; }
    QString Location() const { return fDrawlist->Location; }
    void setLocation(const QString &value) { fDrawlist->Location = value; }
    QString Measurement() const { return fDrawlist->Measurement; }
    void setMeasurement(const QString &value) { fDrawlist->Measurement = value; }
    QString AppProgram() const { return fDrawlist->AppProgram; }
    void setAppProgram(const QString &value) { fDrawlist->AppProgram = value; }
    QString ReportTitle1() const { return fDrawlist->ReportTitle1; }
    void setReportTitle1(const QString &value) { fDrawlist->ReportTitle1 = value; }
    QString ReportTitle2() const { return fDrawlist->ReportTitle2; }
    void setReportTitle2(const QString &value) { fDrawlist->ReportTitle2 = value; }
    QString ReportTitle3() const { return fDrawlist->ReportTitle3; }
    void setReportTitle3(const QString &value) { fDrawlist->ReportTitle3 = value; }
    bool CompressPDF() const { return fCompressPDF; }
    void setCompressPDF(bool value) { fCompressPDF = value; }
    bool PrintStyle_2nd() const { return fPrintStyle_2nd; }
    void setPrintStyle_2nd(bool value) { fPrintStyle_2nd = value; }
    bool DetectPDFPrinter() const { return fDetectPDFPrinter; }
    void setDetectPDFPrinter(bool value) { fDetectPDFPrinter = value; }
    QString PrintScale() const { return fPrintScale; }
    void setPrintScale(const QString &value) { fPrintScale = value; }
    QString PrintScaleY() const { return fPrintScaleY; }
    void setPrintScaleY(const QString &value) { fPrintScaleY = value; }
    bool PrintDualScale() const { return FPrintDualScale; }
    void setPrintDualScale(bool value) { FPrintDualScale = value; }
    double PrintFactor() const { return fPrintFactor; }
    double PrintFactorY() const { return fPrintFactorY; }
    int PrintUnits() const { return fPrintUnits; }
    void setPrintUnits(int value) { fPrintUnits = value; }
    QString PrintFileName() const { return fPrintFileName; }
    void setPrintFileName(const QString &value) { fPrintFileName = value; }
    bool Rotated() const { return sbRotCCW->isChecked(); }
    TTMSStyle Style() const { return fStyle; }
    void setStyle(TTMSStyle value);
    bool UseStyles() const { return sbStyles->isEnabled(); }
    bool PrintMetaFiles() const { return false; }
    void setPrintMetaFiles(bool value);
    int MarginDialogHelpContext() const { return fMarginDialogHelpContext; }
    QString INIFile() const { return FormPosSaver1->IniName; }
    QString INISection() const { return FormPosSaver1->IniSection; }
    bool UseINI() const { return !FormPosSaver1->UseRegistry; }
    QString HelpFile;
    int HelpContext = 0;

    // The page as laid out: printer pixels per inch, the printable page in printer pixels in the
    // sheet's orientation, printer pixels per screen pixel, the title block and the legend in
    // printable-area pixels, and the margins in inches.
    int PPIX() const { return iPPIX; }
    int PPIY() const { return iPPIY; }
    int PageWidth() const { return fPageWidth; }
    int PageHeight() const { return fPageHeight; }
    double ScrnToPrnt() const { return fScrnToPrnt; }
    QRect TitleBlockRect() const { return fTitleBlockRect; }
    QRect StyleRect() const { return fStyleRect; }
    bool Portrait() const { return fPortrait; }
    double MarginL() const { return fMargin_L; }
    double MarginT() const { return fMargin_T; }
    double MarginR() const { return fMargin_R; }
    double MarginB() const { return fMargin_B; }
    const rtl::TFont &PrintFont() const { return fPrintFont; }
    void setPrintFont(const rtl::TFont &font) { fPrintFont = font; }
    bool NothingToPrint() const { return fNothingToPrint; }
    bool Busy() const { return btnBusy; }

    virtual void UpdatePageLayout();
    virtual void PrintSheet(bool ToFile, const QString &FileName) = 0;
    virtual void CalcDrawingRect(cad::TFRect &R, double Factor) = 0;
    virtual void ShowDrawingRect(const cad::TFRect &R) = 0;
    virtual void RotateCounterClockwise() = 0;
    virtual void RotateClockwise() = 0;
    virtual void RefreshPreview() = 0;
    virtual void SetPrintFactor(double Factor);
    virtual void SetPrintFactorY(double Factor);
    virtual void setUseStyles(bool value);
    virtual void setINIFile(const QString &value);
    virtual void setRegKey(const QString &value);
    virtual void setUseINI(bool value);
    virtual void setINISection(const QString &value);
    virtual bool MultiDrawingPrint() const = 0;
    virtual void PrintAppend(const QString &buffer, const QString &AppendCell) = 0;

    // The toolbar's actions.
    void sbPrintClick();
    void sbPDFClick();
    void sbPrintSetupClick();
    void sbOptionsClick();
    void sbMarginsClick();
    void sbPort_LandClick();
    void sbFontClick();
    void sbRotCCWClick();
    void sbRotCWClick();
    void sbBorderClick();
    virtual void cmbScaleClick();
    void sbHelpClick();
    void sbCloseClick();

    // The dialogs the actions run; the platform's own unless a test stands in.
    std::function<bool(QWidget *parent)> RunPrinterSetup;
    std::function<bool(rtl::TFont &font, QWidget *parent)> RunFontDialog;
    // The PDF file chosen ("PDF Output File"); empty when none was.
    std::function<QString(QWidget *parent)> RunSaveDialog;
    std::function<int(TdlgAdvMargins &dialog)> RunMarginsDialog;
    std::function<int(TdlgAdvPrintOptions &dialog)> RunOptionsDialog;

    // The margins as the settings file holds them; the store is closed afterwards when asked.
    void RestoreMargins(bool bClose);
    void SaveMargins(bool bClose);
    // Replaces a print font that cannot be drawn with Arial, after saying so.
    void CheckPrintFont();

protected:
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormClose();
    // Whether the form may close now: not while an action runs.
    virtual bool FormCloseQuery();
    virtual void FormPosSaverRestoring(QObject *sender);
    virtual void FormPosSaverSaving(QObject *sender);
    // Lays the toolbar's buttons out: in one row, or in two when the form (as narrow as a portrait
    // page on a small screen) is narrower than the row.
    virtual void pnlControlResize();
    static constexpr int kToolbarRowHeight = 34;
    bool toolbarWrapped() const;
    // The width the toolbar's buttons and its scale list need in one row.
    int toolbarOneRowWidth() const;
    // The scale list's width where the toolbar has room for it.
    int scaleListWidth() const;
    void UpdatePrintButtons();
    // Applies the scale table's entry: the drawing area it shows, its name and factor.
    void applyScale(int index);
    // Runs a toolbar action with the busy cursor; a guarded one is refused while another runs.
    void runAction(bool guarded, const std::function<void()> &action);
    int scaleEntryOf(const QString &name) const;
    const TScaleInfoArray &scaleTable() const;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public:
    void done(int result) override;

protected:
    bool fDetectPDFPrinter = false;
    QString fPrintScaleY;
    bool FPrintDualScale = false;
    double fPrintFactorY = 0;
    bool fCompressPDF = false;
    int fShowCount = 0;
    TTMSStyle fStyle = tsWindows10;
    TZavAdvCustomDrawListVB *fDrawlist;
    int iPPIX = 0, iPPIY = 0;
    int fPageWidth = 0, fPageHeight = 0;
    bool btnBusy = false;
    bool fIgnoreViewChanges = false;
    double fTOFactor = 1;
    double fScrnToPrnt = 1;
    QString fPrintScale;
    double fPrintFactor = 1;
    int fPrintUnits = 1;
    QString fPrintFileName;
    const TScaleInfoArray *fScaleArray = nullptr;
    int fOldIndex = -1;
    bool fRotated = false;
    bool fPortrait = true;
    QRect fTitleBlockRect, fStyleRect;
    bool fPrintStyle_2nd = false;
    rtl::TFont fPrintFont;
    bool fNothingToPrint = false;
    double fMargin_T = 0.5, fMargin_L = 0.5, fMargin_B = 0.5, fMargin_R = 0.5;
    int fMarginDialogHelpContext = 0;

private:
    // Counts down the rounds after which a preview with nothing to print closes itself.
    Q_INVOKABLE void nothingToPrintRound();
    void buildForm();
    // The first activation after showing: the countdown of an empty preview starts once.
    void activateOnce();
    bool m_activated = false;
};
