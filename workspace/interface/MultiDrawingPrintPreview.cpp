/*
 * Passes print settings, titles, styles, cells and the drawing to one owned preview form and then
 * runs it. Some values belong to the form and others to its draw list, reached through
 * DrawListN(), and the caller is spared knowing which. What the preview is to show has to be set
 * before ShowModal, which returns once the run is over; values such as CompressPDF can be read
 * back from the form after that.
 */
#include "workspace/interface/MultiDrawingPrintPreview.h"

#include "display/fAdvPrntPrvwOSM.h"
#include "model/ZavAdvDrawlistN.h"

// The form gets the parent while the unique_ptr also owns it. A Qt parent deletes its children, so
// this object has to be destroyed before the parent is.
MultiDrawingPrintPreview::MultiDrawingPrintPreview(QWidget *parent)
    : m_form(std::make_unique<TfrmAdvPrintPrvwOSM>(parent))
{ }

MultiDrawingPrintPreview::~MultiDrawingPrintPreview() = default;

void MultiDrawingPrintPreview::setEnableAcrobat(bool value)
{
    m_form->setEnableAcrobat(value);
}

// File and section go in before the switch, so the form already knows where to look when it is
// told to use the INI file.
void MultiDrawingPrintPreview::setSettings(const QString &iniFile, const QString &section, bool useIni)
{
    m_form->setINIFile(iniFile);
    m_form->setINISection(section);
    m_form->setUseINI(useIni);
}

void MultiDrawingPrintPreview::setHelpFile(const QString &value)
{
    m_form->HelpFile = value;
}

void MultiDrawingPrintPreview::setPrintMetaFiles(bool value)
{
    m_form->setPrintMetaFiles(value);
}

void MultiDrawingPrintPreview::setPrintStyle_2nd(bool value)
{
    m_form->setPrintStyle_2nd(value);
}

void MultiDrawingPrintPreview::setCompressPDF(bool value)
{
    m_form->setCompressPDF(value);
}

void MultiDrawingPrintPreview::Initialize()
{
    m_form->Initialize();
}

void MultiDrawingPrintPreview::PrintClear()
{
    m_form->PrintClear();
}

// The axes are assigned into the form's own TAXIS objects, so the caller's objects are not kept.
// Both form pointers must be set.
void MultiDrawingPrintPreview::setAxes(const TAXIS &xAxis, const TAXIS &yAxis)
{
    *m_form->XAxis() = xAxis;
    *m_form->YAxis() = yAxis;
}

void MultiDrawingPrintPreview::setPrintUnits(int value)
{
    m_form->setPrintUnits(value);
}

void MultiDrawingPrintPreview::setPrintDualScale(bool value)
{
    m_form->setPrintDualScale(value);
}

void MultiDrawingPrintPreview::setPrintScale(const QString &value)
{
    m_form->setPrintScale(value);
}

void MultiDrawingPrintPreview::setPrintScaleY(const QString &value)
{
    m_form->setPrintScaleY(value);
}

// Takes a number where setPrintScale takes text. Neither is derived from the other here, so the
// caller has to keep the two in agreement.
void MultiDrawingPrintPreview::SetPrintFactor(double value)
{
    m_form->SetPrintFactor(value);
}

void MultiDrawingPrintPreview::SetPrintFactorY(double value)
{
    m_form->SetPrintFactorY(value);
}

void MultiDrawingPrintPreview::setUseStyles(bool value)
{
    m_form->setUseStyles(value);
}

// Sets the units of the draw list; setPrintUnits sets those of the form, and neither call changes
// the other here.
void MultiDrawingPrintPreview::setDrawListUnits(int value)
{
    m_form->DrawListN()->setUnits(value);
}

TZavDrawingListOS *MultiDrawingPrintPreview::DrawingList()
{
    return m_form->DrawListN()->DrawingListOS();
}

void MultiDrawingPrintPreview::setStyleControl(StyleSource *value)
{
    m_form->setStyleControl(value);
}

void MultiDrawingPrintPreview::PrintAppend(const QString &buffer, const QString &appendCell)
{
    m_form->PrintAppend(buffer, appendCell);
}

bool MultiDrawingPrintPreview::MultiDrawingPrint() const
{
    return m_form->MultiDrawingPrint();
}

// Four strings in a row: swapped arguments would still compile, so keep to location, job,
// measurement, program.
void MultiDrawingPrintPreview::setProjectTitles(const QString &location, const QString &job, const QString &measurement,
                                                const QString &appProgram)
{
    m_form->setLocation(location);
    m_form->setJob(job);
    m_form->setMeasurement(measurement);
    m_form->setAppProgram(appProgram);
}

void MultiDrawingPrintPreview::setReportTitles(const QString &title1, const QString &title2, const QString &title3)
{
    m_form->setReportTitle1(title1);
    m_form->setReportTitle2(title2);
    m_form->setReportTitle3(title3);
}

void MultiDrawingPrintPreview::setSelectedViewer(TZavCustomViewer *value)
{
    m_form->setSelectedViewer(value);
}

// The cell and its two resolutions go over together, so that one cell is not drawn with the
// resolution of another.
void MultiDrawingPrintPreview::setDrawListCell(const QString &src, double xRes, double yRes)
{
    TZavAdvDrawListN *draw = m_form->DrawListN();
    draw->setSRC(src);
    draw->setXRes(xRes);
    draw->setYRes(yRes);
}

void MultiDrawingPrintPreview::setStyle(TTMSStyle value)
{
    m_form->setStyle(value);
}

void MultiDrawingPrintPreview::setFileType(TsvFileType value)
{
    m_form->setFileType(value);
}

TZavViewerType MultiDrawingPrintPreview::ViewerType() const
{
    return m_form->DrawListN()->ViewerType();
}

int MultiDrawingPrintPreview::ViewerVersion() const
{
    return m_form->DrawListN()->ViewerVersion();
}

void MultiDrawingPrintPreview::setLEADViewer(TZavAdvVectorViewer *value)
{
    m_form->setLEADViewer(value);
}

bool MultiDrawingPrintPreview::LoadDrawingFile(const QString &sFileName, int iPage, int iRotation)
{
    return m_form->LoadDrawingFile(sFileName, iPage, iRotation);
}

void MultiDrawingPrintPreview::setDrawingRect(const cad::TFRect &value)
{
    m_form->setDrawingRect(value);
}

// An empty ModalRunner tests false and exec() runs. A runner that returns 1 makes this answer 1
// without exec() being called.
int MultiDrawingPrintPreview::ShowModal()
{
    return ModalRunner ? ModalRunner(*m_form) : m_form->exec();
}

// Asks the form and not a stored copy, so a change made during the preview is seen here.
bool MultiDrawingPrintPreview::CompressPDF() const
{
    return m_form->CompressPDF();
}

bool MultiDrawingPrintPreview::PrintStyle_2nd() const
{
    return m_form->PrintStyle_2nd();
}
