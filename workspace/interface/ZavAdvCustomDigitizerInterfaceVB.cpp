/*
 * Serves the spreadsheet host's cell operations by passing them to three places: the draw list for
 * cells, the drawing list for drawing data, and the print preview. Without a window the list calls
 * do nothing or answer empty values. The preview exists just between print initiation and
 * PrintTerminate; PrintSetup fills it from the draw list and must find it there, while PrintAppend
 * quietly skips a missing one.
 */
#include "workspace/interface/ZavAdvCustomDigitizerInterfaceVB.h"

#include "model/ZavAdvDrawlistOS.h"
#include "workspace/takeoff/fAdvDigCtrl_vb.h"

TZavAdvCustomDigitizerInterfaceVB::TZavAdvCustomDigitizerInterfaceVB(QObject *owner)
    : TZavAdvCustomDigitizerInterface(owner)
{ }

// The preview is a member of this class, so it is destroyed before the base part that owns the
// window.
TZavAdvCustomDigitizerInterfaceVB::~TZavAdvCustomDigitizerInterfaceVB() = default;

QString TZavAdvCustomDigitizerInterfaceVB::getDrawingNameExt(const QString &SRC)
{
    TZavAdvDrawListOS *draw = DrawList();
    return draw ? draw->ExtDrawingName(SRC) : QString();
}

void TZavAdvCustomDigitizerInterfaceVB::InitDrawingData()
{
    if (auto *drawings = DrawingList())
        drawings->Empty();
}

void TZavAdvCustomDigitizerInterfaceVB::LoadDrawingInfo(const QString &DrawingInfo, int)
{
    if (auto *drawings = DrawingList())
        drawings->LoadDrawingInfo(DrawingInfo);
}

void TZavAdvCustomDigitizerInterfaceVB::Clear()
{
    if (auto *draw = DrawList())
        draw->Empty();
}

// Afterwards PrintAppend does nothing and PrintSetup throws, until a new preview is handed over.
void TZavAdvCustomDigitizerInterfaceVB::PrintTerminate()
{
    freePreview();
}

void TZavAdvCustomDigitizerInterfaceVB::PrintAppend(const QString &buffer, const QString &AppendCell)
{
    if (fPreview)
        fPreview->PrintAppend(buffer, AppendCell);
}

void TZavAdvCustomDigitizerInterfaceVB::PrintSetup()
{
    if (!fPreview)
        throw eInvalidCall(QStringLiteral("Preview form not created"));
    TZavAdvDrawListOS *draw = DrawList();
    // Clearing comes before the draw list test, so the preview is emptied even when there is
    // nothing to fill it from.
    fPreview->PrintClear();
    if (!draw)
        return;
    fPreview->setAxes(*draw->XAxis(), *draw->YAxis());
    fPreview->setPrintUnits(draw->Units());
    fPreview->setPrintDualScale(draw->DualScale());
    fPreview->setPrintScale(draw->Scale());
    fPreview->setPrintScaleY(draw->YScale());
    fPreview->SetPrintFactor(draw->Factor());
    fPreview->SetPrintFactorY(draw->FactorY());
    fPreview->setUseStyles(UseStyles());
}

void TZavAdvCustomDigitizerInterfaceVB::ClearCells()
{
    if (auto *draw = DrawList())
        draw->ClearCellLists();
}

void TZavAdvCustomDigitizerInterfaceVB::NewDrawing()
{
    TZavAdvDrawListOS *draw = DrawList();
    if (!draw)
        return;
    // An empty name matches no standard row, so setScale alone would keep the old factor;
    // SetFactor(0) is what resets it, along with the adjusted factors.
    setScale(QString());
    SetFactor(0);
    setSheetDescription(QString());
    draw->Empty();
}

void TZavAdvCustomDigitizerInterfaceVB::SetRegKey(const QString &Value)
{
    TZavAdvCustomDigitizerInterface::SetRegKey(Value);
    if (auto *form = FrmDigCtrl())
        form->setRegKey(Value);
}

void TZavAdvCustomDigitizerInterfaceVB::Restore()
{
    if (auto *form = FrmDigCtrl())
        form->RestoreSettings();
}

bool TZavAdvCustomDigitizerInterfaceVB::getHidden(int iDwg) const
{
    const TZavAdvDrawListOS *draw = DrawList();
    return draw && draw->getHidden(iDwg);
}

int TZavAdvCustomDigitizerInterfaceVB::getCellCount(int DrawingNo) const
{
    // A count of 0 can also mean that there is no window.
    const TZavDrawingListOS *drawings = DrawingList();
    return drawings ? drawings->getCellCount(DrawingNo) : 0;
}
