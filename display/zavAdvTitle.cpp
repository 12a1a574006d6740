/*
 * Builds and runs the dialog that asks for three title lines. TAdvTitleDlg holds the values
 * between runs; Execute_Int creates the form, copies captions and values into it, runs it through
 * the base class and copies the values back only on OK. The form places its controls by hand,
 * checks the project line before it accepts, and keeps its "Use Previous Values" choice through
 * PosSaver.
 */
#include "display/zavAdvTitle.h"

#include <QFontMetrics>
#include <algorithm>

TfrmAdvTitle::TfrmAdvTitle(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("frmAdvTitle"));
    resize(440, 230);
    setMinimumSize(420, 230);
    PosSaver->DefaultWidth = 440;
    PosSaver->DefaultHeight = 230;

    auto label = [this](const QString &text) { return new TZavAdvLabel(text, pnlDlgMain); };
    lblProject = label(QStringLiteral("Project:"));
    lblLocation = label(QStringLiteral("Location:"));
    lblMeasurement = label(QStringLiteral("Measurement:"));
    edtProject = new TZavAdvEdit(pnlDlgMain);
    edtLocation = new TZavAdvEdit(pnlDlgMain);
    edtMeasurement = new TZavAdvEdit(pnlDlgMain);
    cbOnlyShowNew = new TZavAdvOfficeCheckBox(QStringLiteral("Only Show for New Projects"), pnlDlgMain);
    cbOnlyShowNew->setChecked(true);
    cbUsePrevious = new TZavAdvOfficeCheckBox(QStringLiteral("Use Previous Values"), pnlDlgMain);
    cbUsePrevious->setChecked(true);
    btnHelp = new TZavAdvGlowButton(QStringLiteral("Help"), pnlDlgMain);
    btnHelp->setFixedSize(btnOK->size());
    connect(btnHelp, &QPushButton::clicked, this, [this] { OpenHelp(HelpFile, HelpContext); });
    ZavMessageDlg = new TZavAdvMessageDlg(this);

    // OK checks the project line first.
    btnOK->ModalResult = 0;
    btnOK->setDefault(true);
    btnCancel->setDefault(false);
    // With ModalResult at 0, btnOKClick decides whether the dialog closes, so a refused project
    // line leaves it open.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    setTabOrder(edtProject, edtLocation);
    setTabOrder(edtLocation, edtMeasurement);
    pnlDlgMain->OnResize = [this](QObject *) { layoutControls(); };
    layoutControls();
}

bool TfrmAdvTitle::OnlyShowNew() const
{
    return cbOnlyShowNew->isChecked();
}

void TfrmAdvTitle::setOnlyShowNew(bool value)
{
    cbOnlyShowNew->setChecked(value);
}

// Places everything from the panel's current size and the widest caption, so it must run again
// when either changes. With a client width of 440 and a widest caption of 80, the edits start at 8
// + 80 + 11 = 99 and are 440 - 8 - 99 = 333 wide.
void TfrmAdvTitle::layoutControls()
{
    const int client = pnlDlgMain->width();
    const QFontMetrics fm(font());
    int widest = 0;
    for (const TZavAdvLabel *l : {lblProject, lblLocation, lblMeasurement})
        widest = std::max(widest, fm.horizontalAdvance(l->text()));
    const int labelLeft = 8;
    const int editLeft = labelLeft + widest + 11;
    const int editWidth = std::max(40, client - 8 - editLeft);
    const int rowHeight = std::max(edtProject->sizeHint().height(), 21);
    int top = 12;
    for (auto [l, e] : {std::pair{lblProject, edtProject}, std::pair{lblLocation, edtLocation},
                        std::pair{lblMeasurement, edtMeasurement}}) {
        l->setGeometry(labelLeft, top, widest + 4, rowHeight);
        e->setGeometry(editLeft, top, editWidth, rowHeight);
        // With rows 21 high the tops are 12, 41 and 70; top ends at 99, which puts the check boxes
        // at 103.
        top += rowHeight + 8;
    }
    const int middle = client / 2;
    const int boxHeight = cbUsePrevious->sizeHint().height();
    cbOnlyShowNew->setGeometry(labelLeft, top + 4, std::max(20, middle - 16 - labelLeft), boxHeight);
    cbUsePrevious->setGeometry(middle, top + 4, std::max(20, client - 8 - middle), boxHeight);
    const int bottom = pnlDlgMain->height() - 8;
    btnCancel->move(client - 8 - btnCancel->width(), bottom - btnCancel->height());
    // OK is placed from Cancel's new position, so Cancel has to be moved first.
    btnOK->move(btnCancel->x() - 8 - btnOK->width(), bottom - btnOK->height());
    btnHelp->move(labelLeft, bottom - btnHelp->height());
}

void TfrmAdvTitle::FormShow()
{
    TdlgAdvBaseNP::FormShow();
    // Execute_Int sets the captions after the constructor's layout, so the label column is
    // measured again here.
    layoutControls();
    // The user starts from blank lines unless the previous ones are wanted.
    if (!cbUsePrevious->isChecked()) {
        // This empties only the edits Execute_Int filled; the component's own strings survive, and
        // a cancelled run leaves them as they were.
        edtProject->clear();
        edtLocation->clear();
        edtMeasurement->clear();
    }
}

void TfrmAdvTitle::btnOKClick()
{
    // Only the project line is checked. Returning before done() keeps the dialog open, with the
    // focus on the line to correct.
    if (edtProject->text().contains(QLatin1Char('|'))) {
        ZavMessageDlg->ZavMessageDlg(QStringLiteral("Title Error"),
                                     QStringLiteral("The drawing title can not contain the \"|\" character."),
                                     rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0, rtl::mbOK);
        edtProject->setFocus();
        return;
    }
    done(rtl::mrOk);
}

void TfrmAdvTitle::PosSaverRestoring(QObject *sender)
{
    TdlgAdvBaseNP::PosSaverRestoring(sender);
    // The other check box is not stored here: its state travels through the component's
    // OnlyShowNew.
    cbUsePrevious->setChecked(PosSaver->restoreBool(QStringLiteral("Use Previous Values"), true));
}

void TfrmAdvTitle::PosSaverSaving(QObject *sender)
{
    TdlgAdvBaseNP::PosSaverSaving(sender);
    PosSaver->saveBool(QStringLiteral("Use Previous Values"), cbUsePrevious->isChecked());
}

TAdvTitleDlg::TAdvTitleDlg(QObject *owner) : TZavAdvBaseDlgNP(owner) { }

int TAdvTitleDlg::Execute_Int()
{
    TfrmAdvTitle *form = CreateForm<TfrmAdvTitle>();
    // Frees the form on every way out, exceptions included. The destructor runs after the results
    // are copied below, so the form is still there when its edits are read.
    struct FreeAtEnd
    {
        TAdvTitleDlg *dlg;
        ~FreeAtEnd() { dlg->FreeForm(); }
    } freeAtEnd{this};
    InitDialog();
    form->lblProject->setText(ProjectCaption);
    form->lblLocation->setText(LocationCaption);
    form->lblMeasurement->setText(MeasurementCaption);
    form->edtProject->setText(Project);
    form->edtLocation->setText(Location);
    form->edtMeasurement->setText(Measurement);
    form->btnHelp->setVisible(ShowHelpButton);
    form->setOnlyShowNew(OnlyShowNew);
    // The qualified call runs the base class's version; unqualified, it would call this override
    // again.
    const int result = TZavAdvBaseDlgNP::Execute_Int();
    // On any other result the component keeps the values it had before the run.
    if (result == rtl::mrOk) {
        Project = form->edtProject->text();
        Location = form->edtLocation->text();
        Measurement = form->edtMeasurement->text();
        OnlyShowNew = form->OnlyShowNew();
    }
    return result;
}
