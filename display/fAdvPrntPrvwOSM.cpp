/*
 * Previews and prints a takeoff over its drawing, which goes one of two ways: as a CAD file opened
 * again in the preview's own panel, or as the raster page held by the takeoff window's viewer.
 * SetFileType settles the way, and LoadDrawingFile then sets the resolution and axis units to
 * match, so the type has to be set before loading. FormShow opens the CAD file and shows the area
 * that fits the current print factor. The draw list calls back into this form for points, painting
 * and printing. The viewer's bitmap is shared with the takeoff window, so it is released on
 * closing, on destruction, on a change of viewer and on leaving the raster way.
 */
#include "display/fAdvPrntPrvwOSM.h"

#include "dialogs/MRUList.h"
#include "display/ZavAdvVectorViewer.h"
#include "display/ZavCAD.h"
#include "display/ZavCustomDXFViewer.h"
#include "model/ZavAdvDrawlistN.h"

#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "platform/report/PrinterMetrics.h"
#include "platform/rtl/ApplicationExceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QGuiApplication>
#include <QLayout>

namespace {

// Runs before the form's base is constructed, because its result is the base constructor's
// argument; it must therefore not depend on the form. The base form takes ownership of the list.
TZavAdvDrawListN *newPreviewDrawList()
{
    auto *list = new TZavAdvDrawListN;
    // Every cell handed in is shown, at the preview's own scale, in the cells' own colours.
    list->AllCells = true;
    list->setDrawScale(1.0);
    list->UseStyles = false;
    return list;
}

// The drawing of a CAD cell, the page of a PDF document or raster file: the kind by the draw
// list's viewer for drawings that may go either way.
enum class Route { Raster, CAD, None };

// The loading flag matters only where the kind settles nothing: loading must pick some way, so it
// falls back to CAD for svft_CAD2 and to raster for other kinds, while the same question asked for
// display answers None.
Route routeOf(TsvFileType kind, const TZavAdvDrawListN &list, bool loading)
{
    switch (kind) {
    case svft_CAD:
        return Route::CAD;
    case svft_LEAD:
    case svft_PDF:
        return Route::Raster;
    case svft_CAD2:
        switch (list.ViewerType()) {
        case tv_CAD:
            return Route::CAD;
        case tv_Raster:
            return Route::Raster;
        case tv_Default:
            // Without an explicit viewer type the version decides: 3 and above go the CAD way, 2
            // and below the raster way.
            return list.ViewerVersion() > 2 ? Route::CAD : Route::Raster;
        default:
            return loading ? Route::CAD : Route::None;
        }
    default:
        return loading ? Route::Raster : Route::None;
    }
}

} // namespace

TfrmAdvPrintPrvwOSM::TfrmAdvPrintPrvwOSM(QWidget *parent) : TfrmAdvPrintPrvwOS(newPreviewDrawList(), parent)
{
    setObjectName(QStringLiteral("frmAdvPrintPrvwOSM"));
    HelpContext = 5500;
    sbStyles->show();
    for (auto [control, context] : {std::pair<QWidget *, int>{sbMeasurements, 253},
                                    {sbPrint, 244},
                                    {sbPrintSetup, 245},
                                    {sbFont, 247},
                                    {sbRotCCW, 248},
                                    {sbRotCW, 249},
                                    {sbBorder, 250},
                                    {sbPDF, 246},
                                    {sbStyles, 254},
                                    {cmbScale, 255}})
        control->setProperty("HelpContext", context);

    // The handlers set on the list capture this form, so the destructor has to take them off
    // again.
    TZavAdvDrawListN *list = DrawListN();
    list->OnClearBitMap = [this](QObject *) { pbCAD->update(); };
    list->OnPrintDrawing = [this](QPainter *dc, int pageWidth, int pageHeight, double pixelX, double pixelY,
                                  bool rotate, double &originX, double &originY, QRect &view, QObject *) {
        PrintDrawingPart(dc, pageWidth, pageHeight, pixelX, pixelY, rotate, originX, originY, view);
    };
    list->OnGetScaledPoint = [this](double x, double y, bool rotate, QPoint &p, QObject *) {
        p = pbCAD->PrintDrawingToScreen(TZavRealPoint{x, y}, rotate);
    };
    // This event carries no turn of its own, unlike OnGetScaledPoint above, so the form's current
    // fRotated is used. One handler serves CAD and raster points alike.
    const TGetCADPointEvent printerPoint = [this](int &x, int &y, double dwgX, double dwgY, QObject *) {
        const QPoint p = pbCAD->PrintDrawingToScreen(TZavRealPoint{dwgX, dwgY}, fRotated);
        x = p.x();
        y = p.y();
    };
    list->OnGetCADPoint = printerPoint;
    list->OnGetRasterPoint = printerPoint;

    fCADNav = new TZavsgImage(pnlPrintableArea);
    SetAlign(fCADNav, alClient);
    pbCAD = new TZavCADPaintBox(pnlPrintableArea);
    pbCAD->setObjectName(QStringLiteral("pbCAD"));
    SetAlign(pbCAD, alClient);
    pbCAD->OnPaint = [this](QPainter &canvas, const QRect &, QObject *) { pbCADPaint(canvas); };
    // Both controls fill the printable area, so their stacking decides what is seen; the paint box
    // has to lie above the CAD panel.
    pbCAD->raise();

    // The base form's click methods for these buttons are not virtual, so a connection made there
    // would go on calling the base version. Each click is disconnected and bound again to reach
    // this class's method, and only once.
    for (QPushButton *button : {static_cast<QPushButton *>(sbFont), static_cast<QPushButton *>(sbOptions),
                                static_cast<QPushButton *>(sbPort_Land), static_cast<QPushButton *>(sbRotCCW),
                                static_cast<QPushButton *>(sbRotCW), static_cast<QPushButton *>(sbHelp)})
        disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    connect(sbFont, &QPushButton::clicked, this, [this] { sbFontClick(); });
    connect(sbOptions, &QPushButton::clicked, this, [this] { sbOptionsClick(); });
    connect(sbPort_Land, &QPushButton::clicked, this, [this] { sbPort_LandClick(); });
    connect(sbRotCCW, &QPushButton::clicked, this, [this] { sbRotCCWClick(); });
    connect(sbRotCW, &QPushButton::clicked, this, [this] { sbRotCWClick(); });
    connect(sbHelp, &QPushButton::clicked, this, [this] { sbHelpClick(); });
    connect(sbStyles, &QPushButton::clicked, this, [this] { sbStylesClick(); });

    fActiveNav = nullptr;
    fRasterRotation = 0;
    // Comes after both controls are made, because SetFileType works on pbCAD and compares with
    // fCADNav.
    SetFileType(svft_LEAD);
    fMarginDialogHelpContext = 5500;
}

TfrmAdvPrintPrvwOSM::~TfrmAdvPrintPrvwOSM()
{
    // The owner may free the preview without closing it (after a failure of its own): the
    // takeoff window's bitmap is turned back all the same.
    releaseSharedBitmap();
    fActiveNav = nullptr;
    TZavAdvDrawListN *list = DrawListN();
    // The list belongs to the base form and outlives this part of the object, so handlers that use
    // this class's members are removed before those members go.
    list->OnClearBitMap = nullptr;
    list->OnPrintDrawing = nullptr;
    list->OnGetScaledPoint = nullptr;
    list->OnGetCADPoint = nullptr;
    list->OnGetRasterPoint = nullptr;
}

TZavAdvDrawListN *TfrmAdvPrintPrvwOSM::DrawListN() const
{
    // The unchecked cast holds because the constructor hands the base a list from
    // newPreviewDrawList and nothing else.
    return static_cast<TZavAdvDrawListN *>(fDrawlist);
}

TZavAdvVectorViewer *TfrmAdvPrintPrvwOSM::LEADViewer() const
{
    return fLEADViewer;
}

// A turn given to another viewer's bitmap is undone before the new viewer is taken.
void TfrmAdvPrintPrvwOSM::setLEADViewer(TZavAdvVectorViewer *value)
{
    // Handing in the same viewer again keeps the bitmap as it is, turn included.
    if (value == fLEADViewer)
        return;
    releaseSharedBitmap();
    fLEADViewer = value;
}

TZavCustomViewer *TfrmAdvPrintPrvwOSM::SelectedViewer() const
{
    return fSelectedViewer;
}

void TfrmAdvPrintPrvwOSM::SetSelectedViewer(TZavCustomViewer *Value)
{
    fSelectedViewer = Value;
}

TZavLEADImage *TfrmAdvPrintPrvwOSM::sharedImage() const
{
    // Null while no viewer is set, so callers have to test the result.
    return fLEADViewer ? fLEADViewer->LEADImage() : nullptr;
}

bool TfrmAdvPrintPrvwOSM::TakesCADWay() const
{
    return routeOf(fFileType, *DrawListN(), false) == Route::CAD;
}

// Differs from TakesCADWay only for kinds that settle no way: this one still gives an answer for
// loading, where TakesCADWay and TakesRasterWay are both false.
bool TfrmAdvPrintPrvwOSM::loadsCADWay() const
{
    return routeOf(fFileType, *DrawListN(), true) == Route::CAD;
}

bool TfrmAdvPrintPrvwOSM::TakesRasterWay() const
{
    return routeOf(fFileType, *DrawListN(), false) == Route::Raster;
}

void TfrmAdvPrintPrvwOSM::SetFileType(TsvFileType Value)
{
    TZavAdvDrawListN *list = DrawListN();
    // The replacement comes before the comparison with the current type. A PDF with fEnableAcrobat
    // off becomes svft_LEAD, and if that is already the type nothing is changed or released.
    if (list->ViewerVersion() == 1 || (Value == svft_PDF && !fEnableAcrobat))
        Value = svft_LEAD;
    if (Value == fFileType)
        return;
    fFileType = Value;
    fActiveNav = routeOf(Value, *list, false) == Route::CAD ? fCADNav.data() : nullptr;
    // Leaving the raster way lets go of the shared bitmap.
    if (routeOf(Value, *list, false) != Route::Raster)
        releaseSharedBitmap();
    // fActiveNav is null for raster and for undecided kinds alike, so both put the paint box in
    // raster mode and leave IsCAD false.
    pbCAD->setRasterMode(fActiveNav != fCADNav);
    list->IsCAD = fActiveNav && fActiveNav == fCADNav;
    list->IsPDF = false;
    TZavLinkedControl paintBox;
    // The size is asked for at each call, not stored, so the list follows the paint box when the
    // page layout resizes it.
    paintBox.ClientSize = [this] { return pbCAD->size(); };
    paintBox.Invalidate = [this] { pbCAD->update(); };
    list->setPaintBox(paintBox);
}

bool TfrmAdvPrintPrvwOSM::LoadDrawingFile(const QString &sFileName, int iPage, int iRotation)
{
    // SetFileType already turns every kind into svft_LEAD for viewer version 1; the extra test
    // covers a version that became 1 after the type was set. The file name serves only the status
    // text here, as neither preparation reads it.
    const bool cad = loadsCADWay() && !(fFileType == svft_CAD && DrawListN()->ViewerVersion() == 1);
    const bool result = cad ? PrepareCAD(sFileName, iPage, iRotation) : PrepareRaster(sFileName, iPage, iRotation);
    // The caller loads before showing, when the status bar has not placed its panels yet: the
    // first takes two thirds of the bar.
    layout()->activate();
    const int panelWidth = StatusPanel0->isVisible() ? StatusPanel0->width() : StatusBar1->width() * 2 / 3;
    const QString lead = QStringLiteral("Drawing: ");
    const QFontMetrics metrics(StatusPanel0->font());
    // The fixed lead is taken off first and the name shortened to what remains: a bar 600 wide
    // gives the panel 400, and a lead of 50 leaves 350 for the name.
    const int room = panelWidth - metrics.horizontalAdvance(lead);
    StatusPanel0->setText(
        lead +
        MinimizeName(
            sFileName, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); }, room));
    return result;
}

// The resolution the takeoff is drawn and printed at: the page's dots per inch (per centimetre
// for metric drawings), the screen's when the page has none.
bool TfrmAdvPrintPrvwOSM::PrepareRaster(const QString &, int, int)
{
    TZavAdvDrawListN *list = DrawListN();
    list->PDFMode = false;
    const int dpiX = fLEADViewer ? fLEADViewer->DpiX() : 0;
    const int dpiY = fLEADViewer ? fLEADViewer->DpiY() : 0;
    uint16_t unit = 1;
    // Both resolutions must be known; a zero in either one, or no viewer at all, sends both axes
    // to the screen's resolution.
    if (dpiX != 0 && dpiY != 0) {
        const bool metric = list->Units() == kUnitsMetric;
        // Axis unit 2 goes with dots per centimetre and unit 1 with dots per inch, so resolution
        // and unit must change together. A metric page at 300 dots per inch gets about 118.1 with
        // unit 2.
        list->setXRes(metric ? dpiX / 2.54 : dpiX);
        list->setYRes(metric ? dpiY / 2.54 : dpiY);
        unit = metric ? 2 : 1;
    } else {
        const int ppi = shell::ScreenMetrics().pixelsPerInch();
        list->setXRes(ppi);
        list->setYRes(ppi);
    }
    list->XAxis()->axUnits = unit;
    list->YAxis()->axUnits = unit;
    fIgnoreViewChanges = false;
    sbRotCCW->setEnabled(true);
    return true;
}

// CAD drawings are drawn at a hundred units to the inch (or a hundred to the metre's inch).
bool TfrmAdvPrintPrvwOSM::PrepareCAD(const QString &, int, int)
{
    TZavAdvDrawListN *list = DrawListN();
    list->PDFMode = false;
    const bool metric = list->Units() == kUnitsMetric;
    // For metric drawings 100 / 2.54 gives about 39.37 units to the centimetre, matching axis unit
    // 2 below.
    list->setXRes(metric ? 100 / 2.54 : 100);
    list->setYRes(metric ? 100 / 2.54 : 100);
    const uint16_t unit = metric ? 2 : 1;
    list->XAxis()->axUnits = unit;
    list->YAxis()->axUnits = unit;
    fIgnoreViewChanges = false;
    sbRotCCW->setEnabled(true);
    sbDrawing->setEnabled(true);
    return true;
}

void TfrmAdvPrintPrvwOSM::FormShow()
{
    TfrmAdvPrintPrvwOS::FormShow();
    fCADNav->lower();
    pbCAD->show();
    pbCAD->raise();
    if (TakesCADWay())
        applyCADViewerSettings();
    // The variable serves twice: the paint box first gets the extent of the whole drawing, then
    // CalcDrawingRect overwrites it with the area to show at the print factor.
    cad::TFRect rect = wholeDrawingRect();
    pbCAD->setDrawingRect(rect);
    CalcDrawingRect(rect, fPrintFactor);
    ShowDrawingRect(rect);
}

// The CAD viewer's file opened once more in the preview's own panel, showing what the viewer
// shows: its layout, its visible layers, line weights and colours, on white.
void TfrmAdvPrintPrvwOSM::applyCADViewerSettings()
{
    // A viewer of another kind, or none, leaves the panel as it was.
    auto *viewer = qobject_cast<TZavCustomDXFViewer *>(fSelectedViewer.data());
    if (!viewer)
        return;
    try {
        fCADNav->LoadFromFile(viewer->FileName(), true);
    } catch (...) {
        // A file that cannot be opened is reported and the preview stays open; FormShow carries on
        // with its remaining steps.
        ZavAdvMsgDlg->ZavMessageDlg(QStringLiteral("Print Preview"),
                                    QStringLiteral("The drawing could not be opened for printing: ") +
                                        rtl::ExceptionMessage(std::current_exception()),
                                    rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbOK);
        return;
    }
    fCADNav->setRotation(0);
    const std::shared_ptr<cad::CadDrawing> &picture = fCADNav->Picture();
    if (!picture)
        return;
    TZavCustomNav *nav = fCADNav->Navigator();
    cad::CadRenderOptions &options = nav->renderOptions();
    options.ShowLineWeights = true;
    options.Monochrome = false;
    options.Background = Qt::white;
    // The layout is matched by name in the newly opened picture. If no name agrees, the navigator
    // keeps the layout it has.
    if (const cad::CadLayout *layout = viewer->CurrentLayout())
        for (size_t i = 0; i < picture->Layouts.size(); ++i)
            if (picture->Layouts[i].Name == layout->Name) {
                nav->setLayout(int(i));
                break;
            }
    // Layers are paired by position, which relies on both sides having read the same file; the
    // smaller count keeps the index inside both lists.
    const int layers = std::min<int>(viewer->LayerCount(), int(picture->Layers.size()));
    for (int i = 0; i < layers; ++i)
        picture->Layers[size_t(i)].Visible = viewer->getLayerVisible(i);
    // These two replace the starting values given above with the viewer's own display settings.
    options.ShowLineWeights = viewer->DisplayWeighted();
    options.Monochrome = !viewer->DisplayColor();
    // Layers and options were changed directly, behind the navigator's back, so it is told to draw
    // the picture afresh.
    nav->invalidatePicture();
}

void TfrmAdvPrintPrvwOSM::FormClose()
{
    releaseSharedBitmap();
    // The flag, the paint box and the two buttons describe one state and are reset together, so
    // that the form starts unturned if shown again.
    fRotated = false;
    pbCAD->setRotated(false);
    sbRotCCW->setChecked(false);
    sbRotCW->setChecked(true);
    TfrmAdvPrintPrvwOS::FormClose();
}

bool TfrmAdvPrintPrvwOSM::FormCloseQuery()
{
    // Goes past the direct parent, whose answer is always yes, to the base form's rule that
    // refuses closing while an action runs.
    return TfrmAdvPrintPrvw::FormCloseQuery();
}

void TfrmAdvPrintPrvwOSM::UpdatePageLayout()
{
    TfrmAdvPrintPrvwOS::UpdatePageLayout();
    // Screen pixels to one inch of paper: 600 printer dots per inch at 6.25 printer pixels per
    // screen pixel give 96. The base call has to come first, since it works out both numbers.
    DrawListN()->PrintUnitLength = iPPIX / fScrnToPrnt;
}

void TfrmAdvPrintPrvwOSM::setUseStyles(bool value)
{
    TfrmAdvPrintPrvwOS::setUseStyles(value);
    // The draw list has a flag of its own beside the toolbar button's state, and the two have to
    // change together.
    fDrawlist->UseStyles = value;
}

void TfrmAdvPrintPrvwOSM::RefreshPreview()
{
    // Only queues the repaint, so several requests in a row end in one painting.
    pbCAD->update();
}

bool TfrmAdvPrintPrvwOSM::MultiDrawingPrint() const
{
    const TZavCustomDrawingList *drawings = fDrawlist->DrawingList();
    if (!drawings)
        return false;
    // Only drawings with cells count: three drawings holding 4, 0 and 2 cells give 2 and so true,
    // while a single filled drawing gives false. A missing cell list counts as empty.
    int withCells = 0;
    for (int i = 0; i < drawings->Count(); ++i)
        if (const TZavCustomCellList *cells = drawings->getCells(i); cells && cells->Count() > 0)
            ++withCells;
    return withCells > 1;
}

void TfrmAdvPrintPrvwOSM::cmbScaleClick()
{
    if (scaleEntryOf(cmbScale->currentText()) != fOldIndex) {
        TfrmAdvPrintPrvwOS::cmbScaleClick();
        return;
    }
    // Choosing the scale already in force changes no factor. A CAD drawing has its area calculated
    // and shown again; the raster way has nothing to do.
    if (!TakesCADWay())
        return;
    runAction(true, [this] {
        cad::TFRect r;
        CalcDrawingRect(r, fPrintFactor);
        ShowDrawingRect(r);
    });
}

// The takeoff window's viewer keeps its own font: the preview's font object ends with the preview.
void TfrmAdvPrintPrvwOSM::sbFontClick()
{
    TfrmAdvPrintPrvwOS::sbFontClick();
    RefreshPreview();
}

void TfrmAdvPrintPrvwOSM::sbOptionsClick()
{
    TfrmAdvPrintPrvwOS::sbOptionsClick();
    RefreshPreview();
}

void TfrmAdvPrintPrvwOSM::sbStylesClick()
{
    // The button's state is not copied here, because PrintDrawList reads it when printing.
    RefreshPreview();
}

void TfrmAdvPrintPrvwOSM::sbPort_LandClick()
{
    if (btnBusy) {
        // The click has already toggled the button, so a refused one is set back to the sheet's
        // real orientation, checked meaning landscape.
        sbPort_Land->setChecked(!fPortrait);
        return;
    }
    if (TakesCADWay())
        fCADNav->DoRotation(0);
    else if (fLEADViewer)
        fLEADViewer->update();
    TfrmAdvPrintPrvwOS::sbPort_LandClick();
}

void TfrmAdvPrintPrvwOSM::sbRotCCWClick()
{
    // The paint box turns before the base call, so that a repaint set off there already sees the
    // new turn. While an action runs it is left alone.
    if (!btnBusy)
        pbCAD->setRotated(true);
    TfrmAdvPrintPrvwOS::sbRotCCWClick();
}

void TfrmAdvPrintPrvwOSM::sbRotCWClick()
{
    if (!btnBusy)
        pbCAD->setRotated(false);
    TfrmAdvPrintPrvwOS::sbRotCWClick();
}

void TfrmAdvPrintPrvwOSM::sbHelpClick()
{
    // Asks for the keys held at this moment instead of those of the last event; Alt brings up the
    // size figures in place of the help.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) {
        ZavAdvMsgDlg->ZavMessageDlg(QStringLiteral("Size Information"), SizeInformation(),
                                    rtl::TMsgDlgType::mtInformation, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbOK);
        return;
    }
    TdlgAdvBaseNP::ShowDesktopHelp(HelpFile, HelpContext);
}

QString TfrmAdvPrintPrvwOSM::SizeInformation() const
{
    const auto &screen = shell::ScreenMetrics();
    const int screenHeight = screen.screenRect().height();
    // The printer is asked anew, whereas fScrnToPrnt below dates from the last page layout, so the
    // figures belong together only if the printer has not changed since.
    const report::PrinterMetrics m = report::PrinterMetricsSource().metrics();
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    auto line = [&](const QString &label, const QString &value) { text += label + value + crlf; };
    line(QStringLiteral("Screen.Height: "), QString::number(screenHeight));
    // The same share of the screen that UpdatePageLayout allows a portrait form before the work
    // area limits it: 1026 for a screen 1080 high.
    line(QStringLiteral("Max Height: "), QString::number(rtl::RoundToInt(screenHeight * 0.95)));
    line(QStringLiteral("Screen PPI: "), QString::number(screen.pixelsPerInch()));
    line(QStringLiteral("Design Screen PPI: "), QString::number(96));
    // The width the form takes up beyond the page, which the layout subtracts before it scales the
    // paper; the next line does the same for the height.
    line(QStringLiteral("DeltaX: "), QString::number(width() - pnlPage->width()));
    line(QStringLiteral("DeltaY: "), QString::number(height() - pnlPage->height()));
    line(QStringLiteral("PPIX: "), QString::number(m.dpiX));
    line(QStringLiteral("PPIY: "), QString::number(m.dpiY));
    line(QStringLiteral("ScrnToPrnt : "), rtl::FormatFixed(fScrnToPrnt, 2, rtl::LocaleDecimalMark()));
    line(QStringLiteral("PageSizeX : "), QString::number(m.physicalWidth));
    line(QStringLiteral("PageSizeY: "), QString::number(m.physicalHeight));
    line(QStringLiteral("Height: "), QString::number(height()));
    line(QStringLiteral("Width: "), QString::number(width()));
    return text;
}
