/*
 * Puts one owned TfrmAdvOSTakeoffMulti behind the DigitizerWindow interface, so a caller that
 * knows just the interface can work the multi-drawing form. Calls go straight through to the form,
 * apart from MeasureScale, which may chain two form calls, and the two index conversions, which
 * ask the form's drawing list and cope with its absence. No setting is kept at this level, so what
 * a setter stores is read back from the form itself. The form lives from construction to
 * destruction, which is why the methods use the pointer without testing it.
 */
#include "workspace/interface/MultiDrawingDigitizerWindow.h"

#include "model/ZavDrawingList.h"
#include "workspace/multi/fAdvOSTakeoffMulti.h"

MultiDrawingDigitizerWindow::MultiDrawingDigitizerWindow() : m_form(std::make_unique<TfrmAdvOSTakeoffMulti>()) { }

// Defaulted here and not in the header because unique_ptr needs the complete form type to delete
// it, and the form's header is included in this file alone of the pair.
MultiDrawingDigitizerWindow::~MultiDrawingDigitizerWindow() = default;

// The form converts to its base layer. The reference lasts as long as this object, and the caller
// must not delete what it refers to.
TfrmAdvOSTakeoff_Base &MultiDrawingDigitizerWindow::Form()
{
    return *m_form;
}

// StartFunction prepares the measurement, and an answer of 1 goes on to ShowTakeoff, whose result
// then becomes the answer. Another code, say 3, is returned as it is and ShowTakeoff is not
// called.
int MultiDrawingDigitizerWindow::MeasureScale(const QString &caption)
{
    const int result = m_form->StartFunction(caption, taScale);
    return result == 1 ? m_form->ShowTakeoff() : result;
}

bool MultiDrawingDigitizerWindow::DrawingLoaded() const
{
    return m_form->DrawingLoaded();
}

bool MultiDrawingDigitizerWindow::LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview)
{
    return m_form->LoadDrawingFile(sFileName, iPage, bPreview);
}

QString MultiDrawingDigitizerWindow::FileName() const
{
    return m_form->FileName();
}

int MultiDrawingDigitizerWindow::PageNo() const
{
    return m_form->PageNo();
}

void MultiDrawingDigitizerWindow::doRestoretoFullSize()
{
    m_form->doRestoretoFullSize();
}

TZavCustomViewer *MultiDrawingDigitizerWindow::SelectedViewer() const
{
    return m_form->SelectedViewer();
}

TsvFileType MultiDrawingDigitizerWindow::File_Type() const
{
    return m_form->File_Type();
}

int MultiDrawingDigitizerWindow::DrawingIndex() const
{
    return m_form->DrawingIndex();
}

void MultiDrawingDigitizerWindow::setDrawingIndex(int value)
{
    m_form->setDrawingIndex(value);
}

QString MultiDrawingDigitizerWindow::DrawingScale() const
{
    return m_form->DrawingScale();
}

int MultiDrawingDigitizerWindow::SelectDrawing(int drawing)
{
    return m_form->SelectDrawing(drawing);
}

void MultiDrawingDigitizerWindow::PurgeCache()
{
    m_form->PurgeCache();
}

// File name and page go on by reference, so what the form writes to them lands in the caller's own
// variables.
int MultiDrawingDigitizerWindow::BrowseDrawingFile(QString &sFileName, int &iPage, bool SingleDrawing,
                                                   bool DrawingManager)
{
    return m_form->BrowseDrawingFile(sFileName, iPage, SingleDrawing, DrawingManager);
}

bool MultiDrawingDigitizerWindow::DoReplaceDrawing()
{
    return m_form->DoReplaceDrawing();
}

bool MultiDrawingDigitizerWindow::IsSameDrawingType(int &OldType)
{
    return m_form->IsSameDrawingType(OldType);
}

bool MultiDrawingDigitizerWindow::SaveDialog(QString &sFileName)
{
    return m_form->SaveDialog(sFileName);
}

int MultiDrawingDigitizerWindow::DwgFileUpdateType() const
{
    return m_form->DwgFileUpdateType();
}

bool MultiDrawingDigitizerWindow::EnableAcrobat() const
{
    return m_form->EnableAcrobat();
}

bool MultiDrawingDigitizerWindow::UseAcrobat() const
{
    return m_form->UseAcrobat();
}

void MultiDrawingDigitizerWindow::setUseAcrobat(bool value)
{
    m_form->setUseAcrobat(value);
}

bool MultiDrawingDigitizerWindow::UseVector() const
{
    return m_form->UseVector();
}

void MultiDrawingDigitizerWindow::setUseVector(bool value)
{
    m_form->setUseVector(value);
}

// Read-only through the interface, like DPI, EnableScrollBars and EnableAcrobat: DigitizerWindow
// declares no setter for them.
bool MultiDrawingDigitizerWindow::CADScaling() const
{
    return m_form->CADScaling();
}

int MultiDrawingDigitizerWindow::DPI() const
{
    return m_form->DPI();
}

bool MultiDrawingDigitizerWindow::HideEmptyLayers() const
{
    return m_form->HideEmptyLayers();
}

void MultiDrawingDigitizerWindow::setHideEmptyLayers(bool value)
{
    m_form->setHideEmptyLayers(value);
}

bool MultiDrawingDigitizerWindow::ShowLayerPanel() const
{
    return m_form->ShowLayerPanel();
}

void MultiDrawingDigitizerWindow::setShowLayerPanel(bool value)
{
    m_form->setShowLayerPanel(value);
}

bool MultiDrawingDigitizerWindow::EnableAutoScroll() const
{
    return m_form->EnableAutoScroll();
}

void MultiDrawingDigitizerWindow::setEnableAutoScroll(bool value)
{
    m_form->setEnableAutoScroll(value);
}

int MultiDrawingDigitizerWindow::RubberbandWidth() const
{
    return m_form->RubberbandWidth();
}

// The width goes on as given; a limit on it has to be kept by the caller or the form.
void MultiDrawingDigitizerWindow::setRubberbandWidth(int value)
{
    m_form->setRubberbandWidth(value);
}

bool MultiDrawingDigitizerWindow::EnableTrace() const
{
    return m_form->EnableTrace();
}

void MultiDrawingDigitizerWindow::setEnableTrace(bool value)
{
    m_form->setEnableTrace(value);
}

int MultiDrawingDigitizerWindow::TraceResolution() const
{
    return m_form->TraceResolution();
}

void MultiDrawingDigitizerWindow::setTraceResolution(int value)
{
    m_form->setTraceResolution(value);
}

TdlgShellOpenAdv *MultiDrawingDigitizerWindow::OpenDialog() const
{
    return m_form->OpenDialog();
}

// The pointer is handed on without being stored or deleted here, so this class takes no ownership
// of the dialog.
void MultiDrawingDigitizerWindow::setOpenDialog(TdlgShellOpenAdv *value)
{
    m_form->setOpenDialog(value);
}

bool MultiDrawingDigitizerWindow::UseStyles() const
{
    return m_form->UseStyles();
}

void MultiDrawingDigitizerWindow::setUseStyles(bool value)
{
    m_form->setUseStyles(value);
}

bool MultiDrawingDigitizerWindow::UseAutoScale() const
{
    return m_form->UseAutoScale();
}

void MultiDrawingDigitizerWindow::InitDrawingData()
{
    m_form->InitDrawingData();
}

// The list is fetched from the form on each call, so no stale pointer is held. Without a list the
// two numberings count as the same: 4 comes back as 4.
int MultiDrawingDigitizerWindow::VisibleToAbsolute(int iDrawing) const
{
    const TZavDrawingListOS *drawings = m_form->DrawingList();
    return drawings ? drawings->VisibleToAbsolute(iDrawing) : iDrawing;
}

// The opposite direction with the same fallback. Both conversions must keep it alike, so that
// without a list a number sent through one and back through the other is unchanged.
int MultiDrawingDigitizerWindow::AbsoluteToVisible(int iDrawing) const
{
    const TZavDrawingListOS *drawings = m_form->DrawingList();
    return drawings ? drawings->AbsoluteToVisible(iDrawing) : iDrawing;
}

void MultiDrawingDigitizerWindow::GetNextPrintCell(QString &text, QString &appendCell)
{
    m_form->GetNextPrintCell(text, appendCell);
}

// Each call replaces the handler set before, and an empty function removes it. Whatever the
// handler captures has to stay alive for as long as the form may call it.
void MultiDrawingDigitizerWindow::setOnPrintFromTakeoff(std::function<void()> handler)
{
    m_form->OnPrintFromTakeoff = std::move(handler);
}

int MultiDrawingDigitizerWindow::IsAlreadyOpened(const QString &fileName, int page)
{
    return m_form->IsAlreadyOpened(fileName, page);
}

void MultiDrawingDigitizerWindow::DrawingInfo()
{
    m_form->DrawingInfo();
}

void MultiDrawingDigitizerWindow::setDwgFileUpdateType(int value)
{
    m_form->setDwgFileUpdateType(value);
}

void MultiDrawingDigitizerWindow::setSuppressLoadMessages(bool value)
{
    m_form->setSuppressLoadMessages(value);
}

bool MultiDrawingDigitizerWindow::EnableScrollBars() const
{
    return m_form->EnableScrollBars();
}

// Hands out the form's own style set, so changes made through the pointer act on the window.
TZavAdvStyleSet *MultiDrawingDigitizerWindow::StyleSetControl() const
{
    return m_form->ZavStyleSet1;
}

QString MultiDrawingDigitizerWindow::HelpFile() const
{
    return m_form->HelpFile;
}

// Assigned directly to the form's member, unlike the neighbouring settings that go through a form
// setter.
void MultiDrawingDigitizerWindow::setHelpFile(const QString &value)
{
    m_form->HelpFile = value;
}

TTMSStyle MultiDrawingDigitizerWindow::Theme() const
{
    return m_form->Theme();
}

void MultiDrawingDigitizerWindow::setTheme(TTMSStyle value)
{
    m_form->setTheme(value);
}

QString MultiDrawingDigitizerWindow::StyleFile() const
{
    return m_form->StyleFile();
}

void MultiDrawingDigitizerWindow::setStyleFile(const QString &value)
{
    m_form->setStyleFile(value);
}

QString MultiDrawingDigitizerWindow::InternalStyleFile() const
{
    return m_form->InternalStyleFile();
}

void MultiDrawingDigitizerWindow::setInternalStyleFile(const QString &value)
{
    m_form->setInternalStyleFile(value);
}

bool MultiDrawingDigitizerWindow::ShowHint() const
{
    return m_form->ShowHint();
}

// The interface component calls this right before a takeoff or a rescale, so a value set on the
// window earlier is overwritten at that point.
void MultiDrawingDigitizerWindow::setShowHint(bool value)
{
    m_form->setShowHint(value);
}

bool MultiDrawingDigitizerWindow::FastMode() const
{
    return m_form->FastMode();
}

void MultiDrawingDigitizerWindow::setFastMode(bool value)
{
    m_form->setFastMode(value);
}

bool MultiDrawingDigitizerWindow::OnlyShowTitleNew() const
{
    return m_form->OnlyShowTitleNew();
}

void MultiDrawingDigitizerWindow::setOnlyShowTitleNew(bool value)
{
    m_form->setOnlyShowTitleNew(value);
}
