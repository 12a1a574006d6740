/*
 * Builds the shared scale form and runs it for the dialog component. A user action on the form
 * goes through userChange to the model, and Refresh then copies the whole model state back to the
 * widgets, so the widgets hold no state of their own. The component creates a form for each run,
 * loads its stored units, scale, factor and skew into it, runs it modally and reads the values
 * back only after OK. The form is freed when the run ends.
 */
#include "workspace/scale/ZavAdvScale_Base.h"

#include "platform/rtl/Rounding.h"
#include "workspace/FormHelp.h"
#include "workspace/FormLayout.h"
#include "workspace/scale/dlg_AdvGetFactor.h"
#include "workspace/scale/dlg_AdvGetFactorCAD.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {

TZavAdvGlowButton *imageButton(const QString &name, const QString &caption, QStyle::StandardPixmap picture)
{
    auto *b = new TZavAdvGlowButton(caption);
    b->setObjectName(name);
    b->setIcon(b->style()->standardIcon(picture));
    b->setMinimumHeight(48);
    return b;
}

} // namespace

// The widgets start in the state of a fresh model, English and Architectural. The model's
// callbacks capture this form, which owns the model, so a model must not be shared with another
// form.
TdlgAdvScale_base::TdlgAdvScale_base(std::unique_ptr<ScaleFormModel> model, QWidget *parent)
    : TdlgAdvBasePanelNP(parent), fModel(std::move(model))
{
    setWindowTitle(QStringLiteral("Scale"));
    resize(403, 355);
    PosSaver->DefaultWidth = 403;
    PosSaver->DefaultHeight = 355;
    // Cancel has its own result, so callers can tell it from the close box.
    btnCancel->ModalResult = rtl::mrAbort;
    // Return accepts the scale shown.
    btnCancel->setDefault(false);
    btnOK->setDefault(true);
    btnHelp = new TZavAdvGlowButton(QStringLiteral("Help"), pnlButtons);
    btnHelp->setFixedSize(btnOK->size());
    btnHelp->move(btnOK->x(), btnCancel->y() + 2 * btnCancel->height());

    auto *column = new QVBoxLayout;
    ClientArea(pnlDlgMain, column);

    auto *unitsRow = new QHBoxLayout;
    rgUnits = new TZavAdvOfficeRadioGroup;
    rgUnits->Caption = QStringLiteral("Units");
    rgUnits->setContentsMargins(4, 18, 4, 4);
    ClientArea(rgUnits, unitsRow);
    rbEnglish = new TZavAdvOfficeRadioButton(QStringLiteral("English"));
    rbMetric = new TZavAdvOfficeRadioButton(QStringLiteral("Metric"));
    rbEnglish->setChecked(true);
    unitsRow->addWidget(rbEnglish);
    unitsRow->addWidget(rbMetric);
    column->addWidget(rgUnits);

    auto *buttonsRow = new QHBoxLayout;
    auto *autoLayout = new QVBoxLayout;
    gbAutoScale = MakeGroup(QStringLiteral("AutoScale"), nullptr, autoLayout);
    btnAutoScale = imageButton(QStringLiteral("btnAutoScale"), QStringLiteral("&AutoScale"), QStyle::SP_ArrowRight);
    autoLayout->addWidget(btnAutoScale);
    auto *manualLayout = new QVBoxLayout;
    gbManual = MakeGroup(QStringLiteral("Manual"), nullptr, manualLayout);
    btnManual = imageButton(QStringLiteral("btnManual"), QStringLiteral("&Manual"), QStyle::SP_FileDialogDetailedView);
    btnManual->setProperty("helpContext", 266);
    manualLayout->addWidget(btnManual);
    buttonsRow->addWidget(gbAutoScale);
    buttonsRow->addWidget(gbManual);
    column->addLayout(buttonsRow);

    auto *select = fSelectLayout = new QGridLayout;
    gbSelect = MakeGroup(QStringLiteral("Select"), nullptr, select);
    cmbScale = new TZavAdvComboBox;
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    cmbScale->setProperty("helpContext", 267);
    rbArchitectural = new TZavAdvOfficeRadioButton(QStringLiteral("Architectural"));
    rbEngineering = new TZavAdvOfficeRadioButton(QStringLiteral("Engineering"));
    rbArchitectural->setChecked(true);
    lblFactor = new TZavAdvLabel(QStringLiteral("Factor:"));
    lblFactorValue = new TZavAdvLabel;
    lblFactorValue->setObjectName(QStringLiteral("lblFactorValue"));
    lblFactorValue->setProperty("helpContext", 268);
    select->addWidget(cmbScale, 0, 0);
    select->addWidget(rbArchitectural, 0, 1);
    select->addWidget(rbEngineering, 1, 1);
    auto *factorRow = new QHBoxLayout;
    factorRow->addWidget(lblFactor);
    factorRow->addWidget(lblFactorValue, 1);
    select->addLayout(factorRow, 2, 1);
    column->addWidget(gbSelect);
    column->addStretch();

    // The two English kinds are one radio group; the units group is another.
    auto *unitsGroup = new QButtonGroup(this);
    // Button groups are exclusive by default, so checking one button in Refresh unchecks its
    // partner.
    unitsGroup->addButton(rbEnglish);
    unitsGroup->addButton(rbMetric);
    auto *kindGroup = new QButtonGroup(this);
    kindGroup->addButton(rbArchitectural);
    kindGroup->addButton(rbEngineering);

    fModel->Ask = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                         rtl::TMsgDlgButtons buttons, rtl::TMsgDlgBtn defaultButton) {
        return DoMessageEvent(caption, text, type, buttons, 0, defaultButton);
    };
    // The handler is looked up at each call because PrepareDialog assigns it only after the form
    // has been built.
    fModel->OnChangeUnits = [this](int units) {
        if (OnChangeUnits)
            OnChangeUnits(this, units);
    };

    // The clicked signal, like activated on the combo box, comes from the user and not from
    // setChecked or setCurrentIndex. Refresh can therefore set the widgets without starting
    // another change.
    connect(rbArchitectural, &QRadioButton::clicked, this,
            [this] { userChange([this] { fModel->ArchitecturalClicked(); }); });
    connect(rbEngineering, &QRadioButton::clicked, this,
            [this] { userChange([this] { fModel->EngineeringClicked(); }); });
    connect(rbEnglish, &QRadioButton::clicked, this,
            [this] { userChange([this] { fModel->UnitsGroupClicked(false); }); });
    connect(rbMetric, &QRadioButton::clicked, this,
            [this] { userChange([this] { fModel->UnitsGroupClicked(true); }); });
    connect(cmbScale, &QComboBox::activated, this,
            [this](int index) { userChange([this, index] { fModel->ChooseEntry(index); }); });
    // An item view receives its mouse events on the viewport, so the filter for double clicks has
    // to sit there.
    cmbScale->view()->viewport()->installEventFilter(this);
    connect(btnAutoScale, &QPushButton::clicked, this, [this] { AutoScaleClick(); });
    connect(btnManual, &QPushButton::clicked, this, [this] { ManualClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { OpenFormHelp(*this, HelpContext); });
}

TdlgAdvScale_base::~TdlgAdvScale_base() = default;

// Like the setters below, changes the model and then redraws everything, since one value can move
// others: metric units, for example, hide both English kinds.
void TdlgAdvScale_base::SetUnits(int value)
{
    fModel->SetUnits(value);
    Refresh();
}

void TdlgAdvScale_base::SetScale(const QString &value)
{
    fModel->SetScale(value);
    Refresh();
}

void TdlgAdvScale_base::SetFactor(double value)
{
    fModel->SetFactor(value);
    Refresh();
}

void TdlgAdvScale_base::SetAutoScaleFactor(double value)
{
    fModel->SetAutoScaleFactor(value);
    Refresh();
}

void TdlgAdvScale_base::setDualScales(bool value)
{
    fModel->setDualScales(value);
    Refresh();
}

void TdlgAdvScale_base::setXScale(bool value)
{
    fModel->setXScale(value);
    Refresh();
}

void TdlgAdvScale_base::Refresh()
{
    // The previous flag is kept and restored rather than cleared, so a Refresh inside an already
    // inhibited step does not lift the inhibition early.
    const bool inhibited = std::exchange(fInhibitChanges, true);
    const ScaleFormModel &m = *fModel;
    QStringList shown;
    for (int i = 0; i < cmbScale->count(); ++i)
        shown.append(cmbScale->itemText(i));
    // The list is rebuilt only when its texts or their order differ. The selection is set
    // afterwards in either case, because clearing the box drops it; -1 shows no entry.
    if (shown != m.Entries) {
        cmbScale->clear();
        cmbScale->addItems(m.Entries);
    }
    cmbScale->setCurrentIndex(m.Selected);
    lblFactorValue->setText(m.FactorText);
    (m.UnitsItem == QStringLiteral("Metric") ? rbMetric : rbEnglish)->setChecked(true);
    (m.ArchitecturalChecked ? rbArchitectural : rbEngineering)->setChecked(true);
    rgUnits->setEnabled(m.UnitsEnabled);
    rbArchitectural->setEnabled(m.UnitsEnabled);
    rbEngineering->setEnabled(m.UnitsEnabled);
    rbArchitectural->setVisible(m.ArchitecturalVisible);
    rbEngineering->setVisible(m.EngineeringVisible);
    setWindowTitle(m.Caption);
    fInhibitChanges = inhibited;
}

void TdlgAdvScale_base::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    fModel->Showing();
    Refresh();
    // Queued, so the step runs from the event loop after the show handling has returned. With this
    // form as context, the call is dropped if the form is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { WMAfterShow(); }, Qt::QueuedConnection);
}

void TdlgAdvScale_base::WMAfterShow()
{
    // Changes arriving from the widgets are ignored while the model fills its list and settles its
    // selection.
    const bool inhibited = std::exchange(fInhibitChanges, true);
    fModel->AfterShow();
    fInhibitChanges = inhibited;
    Refresh();
}

bool TdlgAdvScale_base::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == cmbScale->view()->viewport()) {
        // A double click in the open list accepts the form with the same result as OK, and the
        // event goes no further.
        done(rtl::mrOk);
        return true;
    }
    return TdlgAdvBasePanelNP::eventFilter(watched, event);
}

void TdlgAdvScale_base::AutoScaleClick()
{
    if (!OnDigitizeScale)
        return;
    const int answer = OnDigitizeScale(this);
    // The model turns the owner's answer into a modal result. In RasterScaleModel an answer of 1
    // gives 0 and the form stays open, while any other answer gives -1 and closes it.
    const int close = fModel->AutoScaleAnswered(answer);
    Refresh();
    if (close != 0)
        done(close);
}

std::optional<double> TdlgAdvScale_base::runFactorDialog(bool inchesAndFeet)
{
    // The two dialogs are held through their common base, so the lambda keeps the concrete type
    // for reading the factor. It must be called before this function returns, because the dialog
    // is deleted then.
    std::unique_ptr<TdlgAdvBaseNP> dialog;
    std::function<double()> factor;
    if (inchesAndFeet) {
        auto *d = new TdlgAdvGetFactor(this);
        d->setUnits(Units());
        factor = [d] { return d->Factor(); };
        dialog.reset(d);
    } else {
        auto *d = new TdlgAdvGetFactorCAD(this);
        d->setUnits(Units());
        factor = [d] { return d->Factor(); };
        dialog.reset(d);
    }
    dialog->setFont(font());
    dialog->HelpFile = HelpFile;
    dialog->HelpContext = 5430;
    dialog->setRegKey(RegKey());
    dialog->setINIFile(INIFile());
    // The suffix keeps the factor dialog's settings in a section apart from this form's.
    dialog->setINISection(INISection() + QStringLiteral(" Manual"));
    dialog->setUseINI(UseINI());
    dialog->SetTheme(Theme());
    dialog->OnMessageEvent = OnMessageEvent;
    if (dialog->exec() != rtl::mrOk)
        return std::nullopt;
    return factor();
}

void TdlgAdvScale_base::ManualClick()
{
    // Empty after anything but OK. TdlgAdvGetFactor also gives 0 for text that is no number, so
    // such an entry is dropped here too.
    const std::optional<double> entered = runFactorDialog(fModel->ManualUsesInchesAndFeet());
    // A factor of 0 changes nothing.
    if (entered && *entered != 0)
        fModel->ManualFactor(*entered);
    Refresh();
}

TZavAdvScaleDlg_base::TZavAdvScaleDlg_base(QObject *owner) : TZavAdvBasePanelDlgNP(owner) { }

// Units, Scale and Factor read the live form when there is one, so an event handler called during
// a run sees the current values. The setters write only the stored fields and do not reach an open
// form.
int TZavAdvScaleDlg_base::Units() const
{
    return ScaleForm() ? ScaleForm()->Units() : fUnits;
}

void TZavAdvScaleDlg_base::SetUnits(int value)
{
    fUnits = value < 1 || value > 3 ? 1 : value;
}

QString TZavAdvScaleDlg_base::Scale() const
{
    return ScaleForm() ? ScaleForm()->Scale() : fScale;
}

double TZavAdvScaleDlg_base::Factor() const
{
    return ScaleForm() ? ScaleForm()->Factor() : fFactor;
}

void TZavAdvScaleDlg_base::PrepareDialog()
{
    TdlgAdvScale_base *form = ScaleForm();
    form->OnDigitizeScale = OnDigitizeScale;
    form->OnChangeUnits = OnChangeUnits;
    // The range is checked again because descendants can write fUnits directly. Units go first,
    // since the meaning of a scale text and a factor depends on them; the factor follows the scale
    // and so has the last word. The skew comes last because loading a scale list resets it to 0.
    form->SetUnits(fUnits < 1 || fUnits > 3 ? 1 : fUnits);
    form->SetScale(fScale);
    form->SetFactor(fFactor);
    form->setScaleSkew(ScaleSkew);
    form->btnHelp->setVisible(ShowHelpButton);
}

void TZavAdvScaleDlg_base::InitDialog()
{
    TZavAdvBasePanelDlgNP::InitDialog();
    if (TdlgAdvScale_base *form = ScaleForm()) {
        form->setDualScales(DualScales);
        form->setXScale(XScale);
    }
}

int TZavAdvScaleDlg_base::RunDialog()
{
    // The qualified call reaches the base class's modal run. An unqualified one would dispatch to
    // the override here and recurse through run.
    const int result = TZavAdvBasePanelDlgNP::Execute_Int();
    if (result == rtl::mrOk) {
        TdlgAdvScale_base *form = ScaleForm();
        // The values are copied before OnChangeScale is raised, while the form still exists. After
        // any other result the stored values stay as they were.
        fScale = form->Scale();
        fUnits = form->Units();
        fFactor = form->Factor();
        ScaleSkew = form->ScaleSkew();
        if (OnChangeScale)
            OnChangeScale(this, fScale, fFactor, fUnits);
    }
    return result;
}

int TZavAdvScaleDlg_base::run(bool phase2)
{
    CreateScaleForm();
    // The guard frees the form on every way out, including an exception. The phase is set before
    // the run so that the model has it when the form shows.
    const auto freeForm = qScopeGuard([this] { FreeForm(); });
    PrepareDialog();
    ScaleForm()->setPhase_2(phase2);
    return RunDialog();
}

int TZavAdvScaleDlg_base::Execute_Int()
{
    return run(false);
}

int TZavAdvScaleDlg_base::Execute_2()
{
    return run(true);
}
