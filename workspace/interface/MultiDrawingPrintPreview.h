/*
 * Declares the DigitizerPrintPreview that works through an owned multi-drawing preview form. A
 * caller fills it by the setters, hands over cells and a drawing, and ends with ShowModal, which a
 * test can redirect through ModalRunner. The form is forward-declared, so its header is needed
 * just where the form is used directly.
 */
#pragma once
// The multi-drawing print preview as the takeoff interface component drives it.
#include "workspace/interface/DigitizerPrintPreview.h"

#include <functional>
#include <memory>

class QWidget;
class TfrmAdvPrintPrvwOSM;

class MultiDrawingPrintPreview : public DigitizerPrintPreview
{
public:
    // Explicit, so that a widget pointer does not turn into a preview by implicit conversion.
    explicit MultiDrawingPrintPreview(QWidget *parent = nullptr);
    ~MultiDrawingPrintPreview() override;

    // Gives direct access to the form for what has no method here; the reference ends with this
    // object.
    TfrmAdvPrintPrvwOSM &Form() { return *m_form; }
    // Runs the preview modally and answers its result; exec() unless a test puts its own run here.
    std::function<int(TfrmAdvPrintPrvwOSM &)> ModalRunner;

    void setEnableAcrobat(bool value) override;
    void setSettings(const QString &iniFile, const QString &section, bool useIni) override;
    void setHelpFile(const QString &value) override;
    void setPrintMetaFiles(bool value) override;
    void setPrintStyle_2nd(bool value) override;
    void setCompressPDF(bool value) override;
    // Qt shows tool tips whatever the owner's hint setting.
    void setShowHint(bool) override { }
    void Initialize() override;
    void PrintClear() override;
    void setAxes(const TAXIS &xAxis, const TAXIS &yAxis) override;
    void setPrintUnits(int value) override;
    void setPrintDualScale(bool value) override;
    void setPrintScale(const QString &value) override;
    void setPrintScaleY(const QString &value) override;
    void SetPrintFactor(double value) override;
    void SetPrintFactorY(double value) override;
    void setUseStyles(bool value) override;
    void setDrawListUnits(int value) override;
    // A borrowed pointer into the form's draw list, not to be deleted by the caller.
    TZavDrawingListOS *DrawingList() override;
    void setStyleControl(StyleSource *value) override;
    void PrintAppend(const QString &buffer, const QString &appendCell) override;
    bool MultiDrawingPrint() const override;
    void setProjectTitles(const QString &location, const QString &job, const QString &measurement,
                          const QString &appProgram) override;
    void setReportTitles(const QString &title1, const QString &title2, const QString &title3) override;
    void setSelectedViewer(TZavCustomViewer *value) override;
    void setDrawListCell(const QString &src, double xRes, double yRes) override;
    void setStyle(TTMSStyle value) override;
    void setFileType(TsvFileType value) override;
    TZavViewerType ViewerType() const override;
    int ViewerVersion() const override;
    void setLEADViewer(TZavAdvVectorViewer *value) override;
    bool LoadDrawingFile(const QString &sFileName, int iPage, int iRotation) override;
    void setDrawingRect(const cad::TFRect &value) override;
    // Settings made after this call has started come too late to be relied on for the run.
    int ShowModal() override;
    bool CompressPDF() const override;
    bool PrintStyle_2nd() const override;

private:
    // Created in the constructor and kept until destruction, so the methods use it without a null
    // test.
    std::unique_ptr<TfrmAdvPrintPrvwOSM> m_form;
};
