/*
 * Passes questions about drawings, cells and scales on to the draw list, redraws the takeoffs
 * after a view change and fits the status bars to the window. Apart from TestDrawingFile, which
 * compares with DrawingFile, the lookups rest on what the draw list holds at that moment. A redraw
 * goes from PostRedraw through the event loop to RedrawTakeoffs, while a resize lays out the bars
 * at once.
 */
#include "model/ZavAdvDrawlistOS.h"
#include "model/ZavDrawingList.h"
#include "platform/rtl/FileNames.h"
#include "workspace/takeoff/fAdvOSTakeoff_Base.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMetaObject>
#include <QResizeEvent>
#include <QTimer>

void TfrmAdvOSTakeoff_Base::PostRedraw()
{
    // Queued, so the caller finishes its own work before anything is drawn. Calls are not merged:
    // three posts give three redraws.
    QMetaObject::invokeMethod(this, &TfrmAdvOSTakeoff_Base::RedrawTakeoffs, Qt::QueuedConnection);
}

void TfrmAdvOSTakeoff_Base::RedrawTakeoffs()
{
    const TTabletAction mode = TabletAction();
    if (mode != taNone && mode != taDeskew && !Scrolling)
        DrawList()->Draw();
    // The panels are refreshed even when the drawing above was skipped.
    UpdateStatusPanels();
}

QString TfrmAdvOSTakeoff_Base::extFileName(const QString &SRC)
{
    return DrawList()->ExtFileName(SRC);
}

QString TfrmAdvOSTakeoff_Base::getFullDrawingName(const QString &SRC)
{
    return DrawList()->getFullDrawingName(SRC);
}

QString TfrmAdvOSTakeoff_Base::getDrawing_Page(int iDwg) const
{
    return DrawList()->getDrawing_Page(iDwg);
}

void TfrmAdvOSTakeoff_Base::setFileInfo(const QString &FileName, int Page)
{
    DrawList()->setFileInfo(FileName, Page, true);
}

void TfrmAdvOSTakeoff_Base::getFileInfo(const QString &SRC, QString &PrintFileName, int &Page, int &Rotation)
{
    DrawList()->getFileInfo(SRC, PrintFileName, Page, Rotation);
}

void TfrmAdvOSTakeoff_Base::get_CellInfo(const QString &SRC, QString &Scale, QString &DwgName, QString &CellType,
                                         rtl::TColor &LineColor, bool &NewCell, int &Drawing_Index)
{
    DrawList()->get_CellInfo(SRC, Scale, DwgName, CellType, LineColor, NewCell, Drawing_Index);
}

void TfrmAdvOSTakeoff_Base::get_ScaleInfo(const QString &SRC, QString &Scale, int &Units, double &Factor, bool &NewCell)
{
    DrawList()->get_ScaleInfo(SRC, Scale, Units, Factor, NewCell);
}

bool TfrmAdvOSTakeoff_Base::IsNewCell(const QString &SRC)
{
    return DrawList()->IsNewCell(SRC);
}

int TfrmAdvOSTakeoff_Base::IsAlreadyOpened(const QString &AFileName, int APage) const
{
    const TZavDrawingListOS *drawings = DrawList()->DrawingListOS();
    if (!drawings)
        return -1;
    // The folder is resolved first, so an unknown folder ends the search before the file name and
    // page are looked at.
    const int path = drawings->FindPath(rtl::ExtractFilePath(AFileName), -1);
    return path < 0 ? -1 : drawings->IndexOf(rtl::ExtractFileName(AFileName), APage, path);
}

bool TfrmAdvOSTakeoff_Base::TestDrawingFile(const QString &sFileName) const
{
    // An exact text comparison: the same file written in another letter case or path form does not
    // match.
    return sFileName == DrawingFile && DrawingLoaded();
}

void TfrmAdvOSTakeoff_Base::InitDrawingData()
{
    if (TZavCustomDrawingList *drawings = DrawList()->DrawingList())
        drawings->Empty();
}

void TfrmAdvOSTakeoff_Base::LayoutStatusBars()
{
    const QFontMetrics metrics(font());
    // Sample texts measured in the window's font; the trailing W's add spare width.
    const int scale = metrics.horizontalAdvance(QStringLiteral("Scale: millimeter (Metric) Factor: 125.0000WWW"));
    const int kind = metrics.horizontalAdvance(QStringLiteral("Raster (PDF)W"));
    const int width = contentsRect().width();
    sbInfo[3]->setFixedWidth(scale);
    sbInfo[2]->setFixedWidth(kind);
    sbInfo[1]->setFixedWidth(2 * kind);
    // The first info panel and the last bottom panel take what is left, so that the bars never
    // ask for more than the window has.
    sbInfo[0]->setMinimumWidth(0);
    // With 1000 pixels and six panels this gives 1000 / 8 = 125: five panels take 625 and the last
    // one is left 375.
    const int panel = width / static_cast<int>(sbDigitizer.size() + 2);
    for (size_t i = 0; i + 1 < sbDigitizer.size(); ++i)
        sbDigitizer[i]->setFixedWidth(panel);
    sbDigitizer.back()->setMinimumWidth(0);
}

// A print preview follows the window's size.
void TfrmAdvOSTakeoff_Base::resizeEvent(QResizeEvent *event)
{
    TfrmAdvDigCtrl_VB::resizeEvent(event);
    LayoutStatusBars();
    if (TabletAction() == taPrint)
        DrawList()->Preview();
}
