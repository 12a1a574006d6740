/*
 * Builds the save-changes prompt and keeps its two check boxes in step. The constructor swaps the
 * base dialog's OK and Cancel for Yes, No and Help, whose modal results end exec(). The caller
 * sets the drawing name and both settings before showing it and reads the check boxes afterwards.
 * Each change to the first box passes through updateAlwaysSave(), which enables or greys the
 * second.
 */
#include "workspace/prompts/dlgAdvSaveDrawing.h"

#include "workspace/FormHelp.h"
#include "workspace/FormLayout.h"

#include <QVBoxLayout>

// MessageFor() looks for the words "the drawing." in this text, which occur once. Rewording that
// sentence would silently drop the drawing's name from the question.
const QString Tdlg_AdvSaveDrawing::kMessage =
    QStringLiteral("You have rotated or resized the drawing. Would you like to save the changes? Saving the changes  "
                   "makes opening the file faster. Press Yes to save the file, No to skip saving the file.");

Tdlg_AdvSaveDrawing::Tdlg_AdvSaveDrawing(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlg_AdvSaveDrawing"));
    setWindowTitle(QStringLiteral("Save Drawing Changes"));
    setINISection(QStringLiteral("Save Changed Drawing Dialog"));

    auto *column = new QVBoxLayout;
    column->setContentsMargins(8, 8, 8, 8);
    ClientArea(pnlDlgMain, column);
    lblMessage = new TZavAdvLabel(kMessage);
    lblMessage->setWordWrap(true);
    cbDoNotShow = new TZavAdvOfficeCheckBox(QStringLiteral("Do not show this dialog again."));
    cbAlwaysSave = new TZavAdvOfficeCheckBox(QStringLiteral("Always save changed drawings."));
    column->addWidget(lblMessage, 1);
    column->addWidget(cbDoNotShow);
    column->addWidget(cbAlwaysSave);

    // The hidden OK button still supplies the size for the three buttons below.
    btnOK->hide();
    btnCancel->hide();
    btnYes = new TZavAdvGlowButton(QStringLiteral("&Yes"), pnlButtons);
    btnYes->ModalResult = rtl::mrYes;
    btnYes->setFixedSize(btnOK->size());
    btnYes->setDefault(true);
    btnNo = new TZavAdvGlowButton(QStringLiteral("&No"), pnlButtons);
    btnNo->ModalResult = rtl::mrNo;
    btnNo->setFixedSize(btnOK->size());
    btnHelp = new TZavAdvGlowButton(QStringLiteral("Help"), pnlButtons);
    btnHelp->setFixedSize(btnOK->size());
    // Centres the buttons in a column, 8 pixels apart. With buttons 25 high, Yes stands at 8, No
    // at 41 and Help at 74.
    const int left = (pnlButtons->width() - btnYes->width()) / 2;
    btnYes->move(left, 8);
    btnNo->move(left, 8 + btnYes->height() + 8);
    btnHelp->move(left, 8 + 2 * (btnYes->height() + 8));
    // Yes and No stand at the top of the panel beside each other when it is along the bottom.
    pnlButtons->OnResize = [this](QObject *) {
        // Any other alignment keeps the column set in the constructor. Along the bottom, Yes and
        // No go to the left and Help is held 8 pixels from the right edge.
        if (GetAlign(pnlButtons) == alBottom) {
            btnYes->move(8, 8);
            btnNo->move(16 + btnYes->width(), 8);
            btnHelp->move(pnlButtons->width() - btnHelp->width() - 8, 8);
        }
    };

    // clicked fires for the user's clicks but not for setChecked(), which is why setShowAgain()
    // calls updateAlwaysSave() itself.
    connect(cbDoNotShow, &QCheckBox::clicked, this, [this] { updateAlwaysSave(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { OpenFormHelp(*this, HelpContext); });
    updateAlwaysSave();
}

void Tdlg_AdvSaveDrawing::setShowAgain(bool value)
{
    cbDoNotShow->setChecked(!value);
    updateAlwaysSave();
}

QString Tdlg_AdvSaveDrawing::MessageFor(const QString &drawing)
{
    if (drawing.isEmpty())
        return kMessage;
    QString text = kMessage;
    // Puts the name in quotes before the full stop: for Plan.pdf the text reads: resized the
    // drawing "Plan.pdf". Works on a copy, as kMessage is shared.
    return text.replace(QStringLiteral("the drawing."), QStringLiteral("the drawing \"%1\".").arg(drawing));
}

void Tdlg_AdvSaveDrawing::setDrawingName(const QString &drawing)
{
    lblMessage->setText(MessageFor(drawing));
}

void Tdlg_AdvSaveDrawing::updateAlwaysSave()
{
    cbAlwaysSave->setEnabled(cbDoNotShow->isChecked());
}

void Tdlg_AdvSaveDrawing::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    updateAlwaysSave();
}
