/*
 * Ties the print preview to its draw list: which parts of the takeoff are switched on, the scale
 * the preview opens at, and the hand-over to printing. The draw list reports the extents of its
 * content through OnPreview, and previewExtents turns them into a centre, a scale and a drawing
 * area that the descendant calculates and shows. PrintDrawList copies the window's switches into
 * the draw list just before it prints. Overrides that extend the base form call it first, except
 * FormClose, which lets go of the selection and the styles before the base closes.
 */
#include "display/fAdvPrntPrvwOS.h"

#include "model/ZavAdvDrawlistOS.h"

#include "platform/paint/Canvas.h"
#include "platform/report/SystemPrinter.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QScopeGuard>

TfrmAdvPrintPrvwOS::TfrmAdvPrintPrvwOS(TZavAdvCustomDrawListVB *drawlist, QWidget *parent)
    : TfrmAdvPrintPrvw(drawlist, parent)
{
    setObjectName(QStringLiteral("frmAdvPrintPrvwOS"));
    setWindowTitle(QStringLiteral("Scribvane XL Print Preview"));
    resize(731, height());
    FormPosSaver1->DefaultWidth = 731;
    sbPDF->setToolTip(QStringLiteral("Print to PDF file."));
    // Scaled from 96 dots per inch with the fraction dropped, so 144 dots per inch gives 76
    // pixels. This is a starting width: pnlControlResize sets it again from the room it finds.
    cmbScale->setFixedWidth(51 * shell::ScreenMetrics().pixelsPerInch() / 96);
    auto toggle = [this](const QString &sign, const QString &hint) {
        auto *b = new TZavAdvGlowButton(sign, pnlControl);
        b->setFixedSize(29, 29);
        b->setToolTip(hint);
        b->setCheckable(true);
        b->setChecked(true);
        connect(b, &QPushButton::clicked, this, [this] { sbBorderClick(); });
        return b;
    };
    sbDrawing = toggle(QStringLiteral("\u25A7"), QStringLiteral("Show Drawing"));
    sbTakeoff = toggle(QStringLiteral("\u2571"), QStringLiteral("Show Takeoff"));
    // Drops whatever is connected to the button's click, so that one click runs this form's
    // handler and nothing else.
    disconnect(sbMeasurements, &QPushButton::clicked, nullptr, nullptr);
    connect(sbMeasurements, &QPushButton::clicked, this, [this] { sbMeasurementsClick(); });
    fDrawlist->OnChangeCell = [this](QObject *) { CellChanged(); };
    fDrawlist->OnPreview = [this](double minX, double minY, double maxX, double maxY, QObject *) {
        previewExtents(minX, minY, maxX, maxY);
    };
    fInhibitPainting = false;
}

void TfrmAdvPrintPrvwOS::SetPrintFactor(double Factor)
{
    TfrmAdvPrintPrvw::SetPrintFactor(Factor);
    // From the takeoff factor as kept (a factor of 0 counts as 1): an adjustment of 0 would print
    // every measurement as 0.
    fDrawlist->setAdjFactor(fPrintUnits == kUnitsMetric ? fTOFactor / 100 : fTOFactor / 12);
    // The vertical adjustment follows the horizontal one here, so a drawing with a separate
    // vertical scale needs SetPrintFactorY called after this method, not before. A kept factor of
    // 48 gives 48 / 12 = 4 on both axes, a metric one of 100 gives 1.
    fDrawlist->setAdjFactorY(fDrawlist->AdjFactor());
}

void TfrmAdvPrintPrvwOS::SetPrintFactorY(double Factor)
{
    TfrmAdvPrintPrvw::SetPrintFactorY(Factor);
    fDrawlist->setAdjFactorY(fPrintUnits == kUnitsMetric ? Factor / 100 : Factor / 12);
}

void TfrmAdvPrintPrvwOS::PrintAppend(const QString &buffer, const QString &AppendCell)
{
    fDrawlist->Append(buffer, AppendCell);
}

void TfrmAdvPrintPrvwOS::FormShow()
{
    TfrmAdvPrintPrvw::FormShow();
    // A false result marks the preview as empty, the state in which the base form counts down and
    // closes itself.
    fNothingToPrint = !fDrawlist->PreviewPrep();
}

// The preview opens at the largest standard scale (the smallest factor of the table) at which
// the takeoff fits the page; beyond the table it prints unscaled at the fitting factor.
void TfrmAdvPrintPrvwOS::previewExtents(double MinX, double MinY, double MaxX, double MaxY)
{
    fCenterPoint = TZavRealPoint{(MinX + MaxX) / 2, (MinY + MaxY) / 2};
    const double fit = FitFactor(MinX, MinY, MaxX, MaxY);
    fDrawlist->PrintMeasure = sbMeasurements->isChecked();
    QString name = QStringLiteral("Unscaled");
    double factor = fit;
    int entry = -1;
    const TScaleInfoArray &table = scaleTable();
    // Takes the first entry above the fit, which is the smallest one only while the table runs in
    // ascending order. With factors 24, 48 and 96, a fit of 30 picks 48, a fit of exactly 48 moves
    // on to 96, and a fit of 200 stays unscaled with entry -1. Entries without a name are passed
    // over.
    for (int i = 0; i < static_cast<int>(table.size()); ++i)
        if (!table[i].Scale.isEmpty() && table[i].Factor > fit) {
            name = table[i].Scale;
            factor = table[i].Factor;
            entry = i;
            break;
        }
    cad::TFRect r;
    CalcDrawingRectAt(r, factor, fCenterPoint.X, fCenterPoint.Y);
    ShowDrawingRect(r);
    // With the measurements button disabled the scale is named "Multiple", but the factor found
    // above still applies.
    fPrintScale = sbMeasurements->isEnabled() ? name : QStringLiteral("Multiple");
    fPrintFactor = factor;
    // The table's entry is what choosing from the list compares, so choosing it again does
    // nothing.
    fOldIndex = entry;
    cmbScale->setCurrentIndex(entry < 0 ? -1 : cmbScale->findText(name));
}

bool TfrmAdvPrintPrvwOS::PrintDrawList(int OriginX, int OriginY, const QString &FileName, bool Export)
{
    fDrawlist->PrintBorders = sbBorder->isChecked();
    fDrawlist->PrintDrawing = sbDrawing->isChecked();
    fDrawlist->PrintTakeoff = sbTakeoff->isChecked();
    fDrawlist->PrintMeasure = sbMeasurements->isChecked();
    fDrawlist->PrintLandscape = !fPortrait;
    fDrawlist->PrintStyle_2nd = fPrintStyle_2nd;
    // Both conditions count, because a disabled button can still be checked.
    fDrawlist->PrintStyleLegend = sbStyles->isEnabled() && sbStyles->isChecked();
    fDrawlist->PrintMarkup = true;
    // The printed texts, the title block's and the measurements', take the font of the canvas the
    // draw list draws on; the preview hands it one only while painting the screen, so the print
    // gets one that carries the chosen print font and paints nothing itself.
    paint::TCanvas printFont;
    printFont.Font = fPrintFont;
    paint::TCanvas *const shown = fDrawlist->DrawCanvas();
    fDrawlist->SetDrawCanvas(&printFont);
    // The print canvas is a local object, so the guard puts the former canvas back on every way
    // out, an exception included; otherwise the draw list would keep a pointer to a destroyed
    // canvas.
    const auto restore = qScopeGuard([this, shown] { fDrawlist->SetDrawCanvas(shown); });
    return fDrawlist->NewPrint(Rotated(), OriginX, OriginY, fPrintScale, fPrintFactor, Export, FileName,
                               report::PrinterIndex());
}

void TfrmAdvPrintPrvwOS::sbMeasurementsClick()
{
    runAction(true, [this] {
        fDrawlist->PrintMeasure = sbMeasurements->isChecked();
        RefreshPreview();
    });
}

void TfrmAdvPrintPrvwOS::cmbScaleClick()
{
    TfrmAdvPrintPrvw::cmbScaleClick();
    CellChanged();
}

void TfrmAdvPrintPrvwOS::FormClose()
{
    // The selection belongs to the takeoff window and the style set to its owner.
    if (auto *onScreen = dynamic_cast<TZavAdvDrawListOS *>(fDrawlist))
        onScreen->CellSelection.clear();
    fDrawlist->setStyleControl(nullptr);
    TfrmAdvPrintPrvw::FormClose();
}

void TfrmAdvPrintPrvwOS::FormPosSaverRestoring(QObject *sender)
{
    TfrmAdvPrintPrvw::FormPosSaverRestoring(sender);
    sbDrawing->setChecked(FormPosSaver1->restoreBool(QStringLiteral("Show Drawing"), true));
    sbTakeoff->setChecked(FormPosSaver1->restoreBool(QStringLiteral("Show Takeoff"), true));
}

void TfrmAdvPrintPrvwOS::FormPosSaverSaving(QObject *sender)
{
    TfrmAdvPrintPrvw::FormPosSaverSaving(sender);
    FormPosSaver1->saveBool(QStringLiteral("Show Drawing"), sbDrawing->isChecked());
    FormPosSaver1->saveBool(QStringLiteral("Show Takeoff"), sbTakeoff->isChecked());
}

void TfrmAdvPrintPrvwOS::pnlControlResize()
{
    // The base places its own buttons first, since the positions of the font and help buttons are
    // read below.
    TfrmAdvPrintPrvw::pnlControlResize();
    if (!sbDrawing)
        return;
    const int w = sbPrint->width();
    const bool wrapped = toolbarWrapped();
    const int rowTop = wrapped ? kToolbarRowHeight : 0;
    const int y = sbPrint->y() + rowTop;
    int x = 1;
    if (!wrapped) {
        // Centres the group between the font and help buttons, counting seven buttons and 88
        // pixels for the scale list and spacing. With 29-pixel buttons, the font button ending at
        // 212 and help starting at 672, the gap is (672 - 212 - 203 - 88) / 2 = 84.
        const int gap = std::max(1, (sbHelp->x() - sbFont->x() - sbFont->width() - 7 * w - 88) / 2);
        x = sbFont->x() + sbFont->width() + gap;
    }
    for (QWidget *b :
         {static_cast<QWidget *>(sbRotCCW), static_cast<QWidget *>(sbRotCW), static_cast<QWidget *>(sbBorder),
          static_cast<QWidget *>(sbMeasurements), static_cast<QWidget *>(sbDrawing), static_cast<QWidget *>(sbTakeoff),
          static_cast<QWidget *>(sbStyles)}) {
        b->move(x, y);
        // The two rotation buttons touch; the others stand one pixel apart.
        x += (b == sbRotCCW ? b->width() : w + 1);
    }
    const int widest = scaleListWidth();
    const int end = wrapped ? pnlControl->width() - 1 : sbHelp->x() - 1;
    cmbScale->move(x, rowTop + (kToolbarRowHeight - cmbScale->height()) / 2);
    // The list shrinks before it would run under the help button, and never below one pixel.
    // Starting at 505 with an end of 671 leaves 166, which is capped at 80 on a 96 dots per inch
    // screen.
    cmbScale->setFixedWidth(std::clamp(end - x, 1, widest));
}
