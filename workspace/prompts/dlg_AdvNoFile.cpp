/*
 * Builds the prompt for a missing drawing file and gives its buttons their modal results. Browse
 * takes over mrOk from the hidden OK button and Blank answers mrIgnore, so the result alone tells
 * the caller what was chosen. Blank and the text that mentions it are switched together, so the
 * text does not offer a button that is hidden.
 */
#include "workspace/prompts/dlg_AdvNoFile.h"

#include "workspace/FormLayout.h"

#include <QVBoxLayout>

const QString TdlgAdvNoFile::kTextWithBlank = QStringLiteral(
    "The drawing file does not exist. Press Browse to locate the file manually. Press Blank to load an empty drawing "
    "file. Press Cancel to abort.");
const QString TdlgAdvNoFile::kTextWithoutBlank =
    QStringLiteral("The drawing file does not exist. Press Browse to locate the file manually. Press Cancel to abort.");

TdlgAdvNoFile::TdlgAdvNoFile(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvNoFile"));
    setWindowTitle(QStringLiteral("File Does Not Exist"));
    setButtonsAtBottom(true);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(16, 16, 16, 4);
    column->setSpacing(12);
    ClientArea(pnlDlgMain, column);
    lblFileName = new TZavAdvLabel;
    lblFileName->setWordWrap(true);
    lblText = new TZavAdvLabel(kTextWithBlank);
    lblText->setWordWrap(true);
    column->addWidget(lblFileName);
    column->addWidget(lblText, 1);

    btnOK->hide();
    btnBrowse = new TZavAdvGlowButton(QStringLiteral("Browse"), pnlButtons);
    btnBrowse->ModalResult = rtl::mrOk;
    btnBrowse->setFixedSize(btnOK->size());
    btnBlank = new TZavAdvGlowButton(QStringLiteral("Blank"), pnlButtons);
    btnBlank->ModalResult = rtl::mrIgnore;
    btnBlank->setFixedSize(btnOK->size());
    // Runs pnlButtonsResize first, then puts the two added buttons at the left end, centred
    // vertically. With buttons 80 wide, Browse starts at 8 and Blank at 8 + 80 + 8 = 96.
    const auto placeLeft = [this](QObject *sender) {
        pnlButtonsResize(sender);
        const int top = (pnlButtons->height() - btnBrowse->height()) / 2;
        btnBrowse->move(8, top);
        btnBlank->move(btnBrowse->x() + btnBrowse->width() + 8, top);
    };
    pnlButtons->OnResize = placeLeft;
    // Assigning the handler does not run it, so the first placing is done here.
    placeLeft(pnlButtons);
}

void TdlgAdvNoFile::setFileName(const QString &value)
{
    lblFileName->setText(value);
    lblFileName->adjustSize();
}

void TdlgAdvNoFile::setShowBlank(bool value)
{
    fShowBlank = value;
    btnBlank->setVisible(value);
    lblText->setText(value ? kTextWithBlank : kTextWithoutBlank);
}
