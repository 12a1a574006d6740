/*
 * Shows the print preview dialog and turns its toolbar clicks into changes of scale, orientation,
 * margins, rotation and font, or into a print or PDF. The constructor wires the draw list and the
 * replaceable dialog hooks; the owner then calls Initialize before showing the form, and the first
 * show fills the scale list and lays out the page. Most clicks go through runAction, which shows
 * the busy cursor and, for guarded actions, sets btnBusy, the flag that also refuses closing.
 * Changes of paper, orientation or scale recompute the drawing rectangle from fPrintFactor and
 * show it again.
 */
#include "display/fAdvPrntPrvw.h"
#include "display/dlg_AdvMargins.h"
#include "display/dlg_AdvPrintOptions.h"
#include "display/fPrintQR_A_Port.h"

#include "dialogs/ScalableFontDialog.h"

#include "model/DrawingHelpers.h"
#include "model/ZavDrawingList.h"

#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "platform/report/SystemPrinter.h"
#include "platform/rtl/MessagePump.h"
#include "platform/shell/CursorGuard.h"
#include "platform/shell/ScreenMetrics.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

void paintWhite(QWidget *w)
{
    // Without auto fill a plain child widget lets its parent show through and the palette's window
    // colour goes unused. The palette is copied and altered so that its other colours stay.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
}

// Tool buttons carry a short sign of their action; the hint says it in words.
TZavAdvGlowButton *toolButton(QWidget *parent, const QString &sign, const QString &hint, bool checkable = false,
                              bool down = false)
{
    auto *b = new TZavAdvGlowButton(sign, parent);
    b->setFixedSize(29, 29);
    b->setToolTip(hint);
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    b->setCheckable(checkable);
    b->setChecked(down);
    return b;
}

// A printer: its body, the sheet going in at the top and the sheet coming out at the front. Drawn,
// so it shows whatever fonts and icon themes the desktop has.
QIcon printerIcon()
{
    QIcon icon;
    for (const int side : {16, 20, 32, 40}) {
        // One picture is drawn per size so the icon need not be stretched. The shapes are given on
        // a 20 x 20 grid and scaled: for 32 pixels the factor is 1.6. A new pixmap holds undefined
        // pixels, hence the transparent fill.
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(side / 20.0, side / 20.0);
        p.setPen(QPen(QColor(40, 40, 40), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 1.5, 9, 6));
        p.setBrush(QColor(120, 120, 120));
        p.drawRoundedRect(QRectF(1.5, 7.5, 17, 7), 1.5, 1.5);
        // The outgoing sheet is drawn after the body because it overlaps the body's lower edge,
        // from 12.5 to 14.5 on the grid.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 12.5, 9, 6));
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.drawLine(QPointF(7, 15), QPointF(13, 15));
        p.drawLine(QPointF(7, 17), QPointF(11, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(80, 200, 80));
        p.drawEllipse(QPointF(15.5, 10), 1, 1);
        // Painting has to end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(picture);
    }
    return icon;
}

TZavAlignPanel *bandPanel(QWidget *parent, TAlign align, QSize size)
{
    auto *p = new TZavAlignPanel(parent);
    paintWhite(p);
    p->resize(size);
    SetAlign(p, align);
    return p;
}

bool platformFontDialog(rtl::TFont &font, QWidget *parent)
{
    return ScalableFontDialog::Execute(font, parent, QStringLiteral("Select Font"));
}

// An empty result stands for a cancelled dialog, and sbPDFClick then prints nothing. A name typed
// without an extension gets the default one, so "plan" becomes "plan.pdf".
QString platformSaveDialog(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("PDF Output File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF Files (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace

TfrmAdvPrintPrvw::TfrmAdvPrintPrvw(TZavAdvCustomDrawListVB *drawlist, QWidget *parent)
    : QDialog(parent), fDrawlist(drawlist)
{
    // The form becomes the draw list's parent and so deletes it with itself. The list must not be
    // null, as it is used from here on without a test.
    fDrawlist->setParent(this);
    setObjectName(QStringLiteral("frmAdvPrintPrvw"));
    buildForm();
    // The dialogs are reached through function members, so a caller can put its own in place of
    // the standard ones after construction.
    RunPrinterSetup = report::RunPrinterSetupDialog;
    RunFontDialog = platformFontDialog;
    RunSaveDialog = platformSaveDialog;
    RunMarginsDialog = [](TdlgAdvMargins &dialog) { return dialog.exec(); };
    RunOptionsDialog = [](TdlgAdvPrintOptions &dialog) { return dialog.exec(); };

    // The form's own font is the print font until the settings say otherwise.
    fPrintFont.Name = QStringLiteral("Arial");
    fPrintFont.setSize(10);
    // The handler reads the margins at the moment it is asked, so changes made in the margins
    // dialog reach the draw list without being passed on.
    fDrawlist->OnGetPrinterMargins = [this](double &left, double &right, double &top, double &bottom, QObject *) {
        left = fMargin_L;
        right = fMargin_R;
        top = fMargin_T;
        bottom = fMargin_B;
    };
    // Without a style source the text is left as the draw list supplied it.
    fDrawlist->OnGetPointText = [this](int styleIndex, QString &text, QObject *) {
        if (StyleSource *styles = fDrawlist->StyleControl())
            text = styles->GetPointText(styleIndex);
    };
    // The draw list tells why a print failed or why there is nothing to print; the form says it.
    fDrawlist->setOnMessageEvent(
        [this](const QString &caption, const QString &message, rtl::TMsgDlgType type, rtl::TMsgDlgButtons buttons,
               int help, rtl::TMsgDlgBtn def, int &result,
               QObject *) { result = ZavAdvMsgDlg->ZavMessageDlg(caption, message, type, buttons, help, def); });
    fDrawlist->UseStyles = false;
    // The draw list gets its print form from this factory and owns it through the returned
    // pointer.
    fDrawlist->PrintFormFactory = [](QObject *owner) -> std::unique_ptr<PrintTarget> {
        return std::make_unique<TfrmPrintQR_A_Port>(owner);
    };
    // The width is 61 pixels at 96 per inch and grows with the screen: at 192 it is 122. buildForm
    // must have created the box first.
    cmbScale->setFixedWidth(61 * shell::ScreenMetrics().pixelsPerInch() / 96);
}

TfrmAdvPrintPrvw::~TfrmAdvPrintPrvw() = default;

// Creates the toolbar, the page with its four margin bands and the status bar, then the helper
// objects and the click connections. Nothing here needs the draw list's contents.
void TfrmAdvPrintPrvw::buildForm()
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(706, 754);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    pnlControl = new TZavAlignPanel(this);
    pnlControl->setFixedHeight(34);
    paintWhite(pnlControl);
    column->addWidget(pnlControl);
    sbPrint = toolButton(pnlControl, QString(), QStringLiteral("Print"));
    sbPrint->setIcon(printerIcon());
    sbPrint->setIconSize(QSize(20, 20));
    sbPDF = toolButton(pnlControl, QStringLiteral("PDF"), QStringLiteral("Print to file."));
    sbPrintSetup = toolButton(pnlControl, QStringLiteral("\u2699"), QStringLiteral("Print Setup"));
    sbOptions = toolButton(pnlControl, QStringLiteral("\u2630"), QStringLiteral("Print Options"));
    sbMargins = toolButton(pnlControl, QStringLiteral("\u2B1A"), QStringLiteral("Set Page Margins"));
    sbPort_Land = toolButton(pnlControl, QStringLiteral("\u21C4"), QStringLiteral("Toggle Portrait / Landscape"), true);
    sbFont = toolButton(pnlControl, QStringLiteral("F"), QStringLiteral("Select Font"));
    sbRotCCW = toolButton(pnlControl, QStringLiteral("\u21BA"), QStringLiteral("Rotate Counter Clockwise"), true);
    sbRotCW = toolButton(pnlControl, QStringLiteral("\u21BB"), QStringLiteral("Rotate Clockwise"), true, true);
    // The exclusive group keeps exactly one direction down, starting with clockwise. A click
    // therefore moves the check before the handler runs, which is why the rotation handlers set
    // both buttons again.
    auto *rotation = new QButtonGroup(this);
    rotation->setExclusive(true);
    rotation->addButton(sbRotCCW);
    rotation->addButton(sbRotCW);
    sbBorder = toolButton(pnlControl, QStringLiteral("\u25A1"), QStringLiteral("Show Border"), true, true);
    sbMeasurements = toolButton(pnlControl, QStringLiteral("#"), QStringLiteral("Show Measurements"), true, true);
    sbStyles = toolButton(pnlControl, QStringLiteral("\u2261"), QStringLiteral("Show Style Legend"), true);
    sbStyles->hide();
    cmbScale = new TZavAdvComboBox(pnlControl);
    cmbScale->setToolTip(QStringLiteral("Select Scale"));
    // Lets eventFilter see the wheel before the box handles it.
    cmbScale->installEventFilter(this);
    sbHelp = toolButton(pnlControl, QStringLiteral("?"), QStringLiteral("Help on Printing"));
    sbClose = toolButton(pnlControl, QStringLiteral("\u2715"), QStringLiteral("Close Preview Form"));

    pnlPage = new TZavAlignPanel(this);
    paintWhite(pnlPage);
    // The stretch of 1 gives the page all height the toolbar and status bar leave.
    column->addWidget(pnlPage, 1);
    pnlMarginTop = bandPanel(pnlPage, alTop, QSize(100, 21));
    pnlMarginBottom = bandPanel(pnlPage, alBottom, QSize(100, 21));
    pnlMarginLeft = bandPanel(pnlPage, alLeft, QSize(21, 100));
    pnlMarginRight = bandPanel(pnlPage, alRight, QSize(20, 100));
    pnlPrintableArea = bandPanel(pnlPage, alClient, QSize(100, 100));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setFixedHeight(22);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel1 = new QLabel(StatusBar1);
    // Two thirds and one third of the width, the texts never widening the form the page sizes.
    for (QLabel *panel : {StatusPanel0, StatusPanel1})
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusBar1->addWidget(StatusPanel0, 2);
    StatusBar1->addWidget(StatusPanel1, 1);
    column->addWidget(StatusBar1);

    FormPosSaver1 = new TFormPosSaver(this);
    FormPosSaver1->setObjectName(QStringLiteral("FormPosSaver1"));
    // The preview restores when its owner initialises it and saves when it closes; its layout
    // places it, centred when nothing was stored.
    FormPosSaver1->HookShowClose = false;
    FormPosSaver1->UsePlacement = false;
    FormPosSaver1->DefaultLeft = -1;
    FormPosSaver1->DefaultTop = -1;
    FormPosSaver1->DefaultWidth = 706;
    FormPosSaver1->DefaultHeight = 754;
    FormPosSaver1->Restoring = [this](QObject *sender) { FormPosSaverRestoring(sender); };
    FormPosSaver1->Saving = [this](QObject *sender) { FormPosSaverSaving(sender); };
    afsPrint = new TAdvFormStyler(this);
    afsPrint->setStyle(tsWindows10);
    // Created after afsPrint, which it takes as its styler.
    ZavAdvMsgDlg = new TZavAdvMessageDlg(this);
    ZavAdvMsgDlg->FormStyler = afsPrint;
    ImageList1 = new TImageList(this);

    connect(sbPrint, &QPushButton::clicked, this, [this] { sbPrintClick(); });
    connect(sbPDF, &QPushButton::clicked, this, [this] { sbPDFClick(); });
    connect(sbPrintSetup, &QPushButton::clicked, this, [this] { sbPrintSetupClick(); });
    connect(sbOptions, &QPushButton::clicked, this, [this] { sbOptionsClick(); });
    connect(sbMargins, &QPushButton::clicked, this, [this] { sbMarginsClick(); });
    connect(sbPort_Land, &QPushButton::clicked, this, [this] { sbPort_LandClick(); });
    connect(sbFont, &QPushButton::clicked, this, [this] { sbFontClick(); });
    connect(sbRotCCW, &QPushButton::clicked, this, [this] { sbRotCCWClick(); });
    connect(sbRotCW, &QPushButton::clicked, this, [this] { sbRotCWClick(); });
    connect(sbBorder, &QPushButton::clicked, this, [this] { sbBorderClick(); });
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so filling
    // the list in FormShow applies no scale and the wheel code has to call cmbScaleClick itself.
    connect(cmbScale, &QComboBox::activated, this, [this] { cmbScaleClick(); });
    connect(sbHelp, &QPushButton::clicked, this, [this] { sbHelpClick(); });
    connect(sbClose, &QPushButton::clicked, this, [this] { sbCloseClick(); });
}

// To be called by the owner before the form is shown, because the position saver does not hook the
// show event. The printer is set upright here as it is after each printer setup.
void TfrmAdvPrintPrvw::Initialize()
{
    FormPosSaver1->Restore();
    report::SetLandscape(false);
}

void TfrmAdvPrintPrvw::PrintClear()
{
    fDrawlist->Empty();
}

// The value is also kept in fStyle, from which the options and margins dialogs take their theme.
void TfrmAdvPrintPrvw::setStyle(TTMSStyle value)
{
    fStyle = value;
    afsPrint->setStyle(value);
}

// The argument is ignored: metafile printing is turned off whatever is asked.
void TfrmAdvPrintPrvw::setPrintMetaFiles(bool)
{
    fDrawlist->PrintMetaFiles = false;
}

// A factor of 0 is replaced by 1. Both factors start equal; choosing a scale later changes
// fPrintFactor alone.
void TfrmAdvPrintPrvw::SetPrintFactor(double Factor)
{
    fTOFactor = Factor == 0 ? 1 : Factor;
    fPrintFactor = fTOFactor;
}

void TfrmAdvPrintPrvw::SetPrintFactorY(double Factor)
{
    fPrintFactorY = Factor;
}

void TfrmAdvPrintPrvw::setUseStyles(bool value)
{
    sbStyles->setEnabled(value);
}

void TfrmAdvPrintPrvw::setINIFile(const QString &value)
{
    FormPosSaver1->IniName = value;
}

void TfrmAdvPrintPrvw::setRegKey(const QString &value)
{
    FormPosSaver1->RegKey = value;
}

// The saver keeps the opposite flag, so true here means the registry is not used.
void TfrmAdvPrintPrvw::setUseINI(bool value)
{
    FormPosSaver1->UseRegistry = !value;
}

void TfrmAdvPrintPrvw::setINISection(const QString &value)
{
    FormPosSaver1->IniSection = value;
}

// Until FormShow has set fScaleArray, the standard table for the current units is used.
const TScaleInfoArray &TfrmAdvPrintPrvw::scaleTable() const
{
    return fScaleArray ? *fScaleArray : StandardScales(fPrintUnits);
}

// Returns the index in the scale table, not the position in the box, which runs backwards and
// lacks the unnamed entries. With equal names the first one wins; -1 means the name is not in the
// table.
int TfrmAdvPrintPrvw::scaleEntryOf(const QString &name) const
{
    const TScaleInfoArray &table = scaleTable();
    for (int i = 0; i < static_cast<int>(table.size()); ++i)
        if (!table[i].Scale.isEmpty() && table[i].Scale == name)
            return i;
    return -1;
}

void TfrmAdvPrintPrvw::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and must not refill the scale list or reset the layout.
    if (event->spontaneous())
        return;
    FormShow();
    // Activation is not reported by every platform (nor offscreen): showing counts as activating.
    QTimer::singleShot(0, this, [this] { activateOnce(); });
}

// Reached both from the timer in showEvent and from changeEvent; m_activated lets the first of
// them through and stops the other. A form hidden before the timer fires is not activated.
void TfrmAdvPrintPrvw::activateOnce()
{
    if (m_activated || !isVisible())
        return;
    m_activated = true;
    FormActivate();
}

void TfrmAdvPrintPrvw::FormShow()
{
    if (fDrawlist->DrawingList() && fDrawlist->DrawingList()->MultipleScales()) {
        // With several scales on one sheet measurements are switched off. applyScale reads the
        // disabled state later and names the scale "Multiple".
        sbMeasurements->setEnabled(false);
        sbMeasurements->setChecked(false);
    }
    fScaleArray = &StandardScales(fPrintUnits);
    cmbScale->clear();
    // The table is listed from its last entry to its first and unnamed entries are skipped, so
    // positions in the box do not match table indexes.
    for (int i = static_cast<int>(fScaleArray->size()) - 1; i >= 0; --i)
        if (!(*fScaleArray)[i].Scale.isEmpty())
            cmbScale->addItem((*fScaleArray)[i].Scale);
    // No table index equals -1, so the first scale chosen after showing is applied whichever it
    // is.
    fOldIndex = -1;
    UpdatePrintButtons();
    UpdatePageLayout();
    CheckPrintFont();
}

// With nothing to print the form closes itself after a few rounds of the event loop. The slot is
// found by its name at run time, so renaming it without changing the strings still compiles but
// breaks the call.
void TfrmAdvPrintPrvw::FormActivate()
{
    if (!fNothingToPrint)
        return;
    fShowCount = 5;
    QMetaObject::invokeMethod(this, "nothingToPrintRound", Qt::QueuedConnection);
}

void TfrmAdvPrintPrvw::nothingToPrintRound()
{
    rtl::ProcessMessages();
    // Starting from 5, the first four rounds queue another one and the fifth closes the form.
    // Queuing instead of looping returns to the event loop between rounds, so the form can be
    // painted.
    if (--fShowCount <= 0)
        close();
    else
        QMetaObject::invokeMethod(this, "nothingToPrintRound", Qt::QueuedConnection);
}

void TfrmAdvPrintPrvw::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activateOnce();
}

// Refuses to close while a guarded action runs. The position is not saved here because
// QDialog::closeEvent rejects a visible dialog, which leads to done().
void TfrmAdvPrintPrvw::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Accepting, rejecting and closing the visible dialog all end here, so this is where the position
// is saved. That has to happen before QDialog::done, which hides the form.
void TfrmAdvPrintPrvw::done(int result)
{
    if (!FormCloseQuery())
        return;
    if (isVisible())
        FormClose();
    QDialog::done(result);
}

bool TfrmAdvPrintPrvw::FormCloseQuery()
{
    return !btnBusy;
}

void TfrmAdvPrintPrvw::FormClose()
{
    FormPosSaver1->Save();
}

// F1 is taken for help; other keys, Escape among them, keep the dialog's usual handling.
void TfrmAdvPrintPrvw::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        sbHelpClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The wheel over the scale list steps one scale at a time and applies it.
bool TfrmAdvPrintPrvw::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel acts only while the box has focus. Turning it down, a negative delta, moves to the
    // previous entry; at either end the index stays and cmbScaleClick finds nothing to change.
    if (watched == cmbScale && event->type() == QEvent::Wheel && cmbScale->hasFocus()) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int index = cmbScale->currentIndex();
        if (wheel->angleDelta().y() < 0 && index > 0)
            cmbScale->setCurrentIndex(index - 1);
        else if (wheel->angleDelta().y() > 0 && index < cmbScale->count() - 1)
            cmbScale->setCurrentIndex(index + 1);
        cmbScaleClick();
        // The event is consumed, otherwise the box would step a second time by itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAdvPrintPrvw::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    pnlControlResize();
}

// A guarded action is refused while another runs and marks the form busy for its duration; every
// action shows the busy cursor, and both are put back also when it fails.
void TfrmAdvPrintPrvw::runAction(bool guarded, const std::function<void()> &action)
{
    if (guarded && btnBusy)
        return;
    // Clears btnBusy also when the action throws. The held flag matters for an unguarded action
    // started inside a guarded one: it must leave the outer action's mark alone.
    struct Release
    {
        bool &busy;
        bool held;
        ~Release()
        {
            if (held)
                busy = false;
        }
    } release{btnBusy, guarded};
    if (guarded)
        btnBusy = true;
    const shell::CursorGuard busy;
    action();
}

void TfrmAdvPrintPrvw::UpdatePrintButtons()
{
    sbPrint->setEnabled(true);
    sbPDF->setEnabled(sbPrint->isEnabled());
    // The form turns the sheet itself and expects an upright printer, so the toggle is offered
    // only while the printer is not set to landscape.
    sbPort_Land->setEnabled(!report::CurrentPrinter().landscape);
}

// The index refers to scaleTable() and is not checked here; cmbScaleClick passes only what
// scaleEntryOf found.
void TfrmAdvPrintPrvw::applyScale(int index)
{
    const TScaleInfo &entry = scaleTable()[static_cast<size_t>(index)];
    cad::TFRect r;
    CalcDrawingRect(r, entry.Factor);
    ShowDrawingRect(r);
    fPrintScale = sbMeasurements->isEnabled() ? entry.Scale : QStringLiteral("Multiple");
    // The printed scale only: the takeoff's own factor and the draw list's stay as they are.
    fPrintFactor = entry.Factor;
}

void TfrmAdvPrintPrvw::sbPrintClick()
{
    // A machine without a print queue still prints: to a PDF file, as the system's print dialog
    // would offer.
    if (report::InstalledPrinters().isEmpty()) {
        if (ZavAdvMsgDlg->ZavMessageDlg(QStringLiteral("Print"),
                                        QStringLiteral("No printer is installed. Print to a PDF file instead?"),
                                        rtl::TMsgDlgType::mtConfirmation, rtl::TMsgDlgButtons{rtl::mbYes, rtl::mbNo}, 0,
                                        rtl::mbYes) == rtl::mrYes)
            sbPDFClick();
        // Returns after either answer. sbPDFClick is called outside runAction because it starts
        // its own.
        return;
    }
    runAction(false, [this] { PrintSheet(false, QString()); });
}

void TfrmAdvPrintPrvw::sbPDFClick()
{
    runAction(false, [this] {
        const QString fileName = RunSaveDialog ? RunSaveDialog(this) : QString();
        if (fileName.isEmpty())
            return;
        // The compression choice is kept in the form and handed to the draw list just before
        // printing, so the latest setting from the options dialog counts.
        fDrawlist->CompressPDF = fCompressPDF;
        PrintSheet(true, fileName);
    });
}

void TfrmAdvPrintPrvw::sbPrintSetupClick()
{
    runAction(true, [this] {
        if (RunPrinterSetup)
            RunPrinterSetup(this);
        // The printer is always driven upright; a landscape sheet is turned by the printing.
        report::SetLandscape(false);
        // Follows SetLandscape because the portrait and landscape button depends on the printer's
        // orientation. The page and drawing are laid out again whether or not the setup was
        // cancelled, as its result is not asked for.
        UpdatePrintButtons();
        UpdatePageLayout();
        cad::TFRect r;
        CalcDrawingRect(r, fPrintFactor);
        ShowDrawingRect(r);
    });
}

void TfrmAdvPrintPrvw::sbOptionsClick()
{
    runAction(false, [this] {
        // The dialog works on copies of the settings. They are written back only after OK, so
        // cancelling leaves the form and the draw list as they were.
        TdlgAdvPrintOptions dialog(this);
        dialog.setINIFile(INIFile());
        dialog.HelpFile = HelpFile;
        dialog.setUseINI(true);
        dialog.setCompressPDF(fCompressPDF);
        dialog.setDecimalPlaces(fDrawlist->NumDecimals);
        dialog.setDecimalSeparator(fDrawlist->DecimalSeparator());
        dialog.setStyleLegendLocation(fDrawlist->StyleLegendLocation);
        dialog.setPrintStyle_2nd(fPrintStyle_2nd);
        dialog.SetTheme(fStyle);
        if (RunOptionsDialog(dialog) != rtl::mrOk)
            return;
        fCompressPDF = dialog.CompressPDF();
        fDrawlist->NumDecimals = dialog.DecimalPlaces();
        fDrawlist->setDecimalSeparator(dialog.DecimalSeparator());
        fDrawlist->StyleLegendLocation = dialog.StyleLegendLocation();
        fPrintStyle_2nd = dialog.PrintStyle_2nd();
        fDrawlist->PrintMetaFiles = false;
    });
}

void TfrmAdvPrintPrvw::sbMarginsClick()
{
    runAction(false, [this] {
        const report::PrinterMetrics m = report::PrinterMetricsSource().metrics();
        TdlgAdvMargins dialog(this);
        dialog.setINIFile(INIFile());
        dialog.HelpFile = HelpFile;
        dialog.setUseINI(true);
        dialog.HelpContext = fMarginDialogHelpContext;
        dialog.setFont(font());
        dialog.fPPIX = m.dpiX;
        dialog.fPPIY = m.dpiY;
        dialog.fOffset_L = m.offsetX;
        dialog.fOffSet_T = m.offsetY;
        // The far edges are what remains after the near offset and the printable part: a physical
        // width of 5100 dots with 4900 printable and an offset of 100 leaves 100 on the right.
        dialog.fOffSet_B = m.physicalHeight - m.printableHeight - m.offsetY;
        dialog.fOffset_R = m.physicalWidth - m.printableWidth - m.offsetX;
        dialog.setMargin_L(fMargin_L);
        dialog.setMargin_T(fMargin_T);
        dialog.setMargin_R(fMargin_R);
        dialog.SetTheme(fStyle);
        if (RunMarginsDialog(dialog) == rtl::mrOk) {
            fMargin_L = dialog.Margin_L();
            fMargin_T = dialog.Margin_T();
            fMargin_R = dialog.Margin_R();
            fMargin_B = fMargin_R;
            SaveMargins(true);
            UpdatePageLayout();
        } else {
            RestoreMargins(true);
        }
    });
}

void TfrmAdvPrintPrvw::sbPort_LandClick()
{
    // The button has already toggled itself when the click arrives, so a refused click must put
    // the check back. Checked stands for landscape, the opposite of fPortrait.
    if (btnBusy) {
        sbPort_Land->setChecked(!fPortrait);
        return;
    }
    runAction(false, [this] {
        fPortrait = !fPortrait;
        sbPort_Land->setChecked(!fPortrait);
        UpdatePageLayout();
        cad::TFRect r;
        // The sheet has changed shape, so the rectangle is computed anew after UpdatePageLayout,
        // at the scale already chosen.
        CalcDrawingRect(r, fPrintFactor);
        ShowDrawingRect(r);
    });
}

// Colours the font dialog does not offer become black before it opens.
void TfrmAdvPrintPrvw::sbFontClick()
{
    runAction(true, [this] {
        if (!IsFontDialogColor(fPrintFont.Color))
            fPrintFont.Color = rtl::clBlack;
        // The dialog edits a copy, which is taken over only when it reports success.
        // CheckPrintFont runs in both cases.
        rtl::TFont chosen = fPrintFont;
        if (RunFontDialog && RunFontDialog(chosen, this))
            fPrintFont = chosen;
        CheckPrintFont();
    });
}

void TfrmAdvPrintPrvw::sbRotCCWClick()
{
    runAction(true, [this] {
        // fRotated records the current direction, so a second click on the same button does not
        // turn the drawing again.
        if (!fRotated)
            RotateCounterClockwise();
        fRotated = true;
    });
    // Done outside the action so it also runs when the action was refused and the group has
    // already moved the check. The buttons then show fRotated again, not the click.
    sbRotCCW->setChecked(fRotated);
    sbRotCW->setChecked(!fRotated);
}

void TfrmAdvPrintPrvw::sbRotCWClick()
{
    runAction(true, [this] {
        // The reverse of sbRotCCWClick: it turns back only what was turned before, and a drawing
        // not rotated stays as it is.
        if (fRotated)
            RotateClockwise();
        fRotated = false;
    });
    sbRotCCW->setChecked(fRotated);
    sbRotCW->setChecked(!fRotated);
}

void TfrmAdvPrintPrvw::sbBorderClick()
{
    runAction(true, [this] { RefreshPreview(); });
}

// The text is looked up by name because box positions differ from table indexes. An unknown name
// or the scale already applied changes nothing.
void TfrmAdvPrintPrvw::cmbScaleClick()
{
    runAction(true, [this] {
        const int index = scaleEntryOf(cmbScale->currentText());
        if (index < 0 || index == fOldIndex)
            return;
        applyScale(index);
        // Recorded after applyScale, so a scale whose application failed with an exception can be
        // chosen again.
        fOldIndex = index;
    });
}

void TfrmAdvPrintPrvw::sbHelpClick()
{
    TdlgAdvBaseNP::ShowDesktopHelp(HelpFile, HelpContext);
}

void TfrmAdvPrintPrvw::sbCloseClick()
{
    if (!btnBusy)
        close();
}
