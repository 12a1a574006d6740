/*
 * Builds the window that shows a found update's text and asks when to install it. The constructor
 * creates the label and three radio buttons, and ReLayout places them by hand, once at the end of
 * construction and again on each panel resize or text change. The caller sets the text, runs the
 * dialog and reads the choice back through UpdateRequest.
 */
#include "control/dlg_UpdateQuery.h"

#include <QRadioButton>

namespace {
constexpr int kMargin = 16;
constexpr int kGroupHeight = 57;
constexpr int kButtonArea = 49;
} // namespace

TfrmUpdateQuery::TfrmUpdateQuery(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setWindowTitle(QStringLiteral("Update Available"));
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);

    LabelUpdate = new TZavAdvLabel(QString(), pnlDlgMain);
    LabelUpdate->setObjectName(QStringLiteral("LabelUpdate"));
    LabelUpdate->setWordWrap(true);
    LabelUpdate->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    rgUpdate = new TZavAdvOfficeRadioGroup(pnlDlgMain);
    rgUpdate->setObjectName(QStringLiteral("rgUpdate"));
    rgUpdate->Caption = QStringLiteral("Update");
    // The order must match TUpdateRequest, because the index of a button is the answer
    // UpdateRequest returns.
    const char *items[] = {"Now", "When Workbook Closes", "Next Time"};
    for (int i = 0; i < 3; ++i) {
        rgUpdateItems[i] = new TZavAdvOfficeRadioButton(QString::fromLatin1(items[i]), rgUpdate);
        rgUpdateItems[i]->setObjectName(QStringLiteral("rgUpdateItem%1").arg(i));
    }
    // One item is checked from the start, so an untouched dialog answers urNow.
    rgUpdateItems[urNow]->setChecked(true);

    btnCancel->hide();
    btnOK->setDefault(true);

    setINISection(QStringLiteral("Update Query"));
    PosSaver->ApplicationCenter = true;
    PosSaver->DefaultCenter = false;
    // The default size is the whole window's, so the frame is added to the client size: 378 + 8 =
    // 386 wide, 238 + 31 = 269 high.
    PosSaver->DefaultWidth = kClientWidth + 8;
    PosSaver->DefaultHeight = kClientHeight + 31;
    pnlDlgMain->OnResize = [this](QObject *) { ReLayout(); };
    ReLayout();
}

void TfrmUpdateQuery::setUpdateText(const QString &text)
{
    LabelUpdate->setText(text);
    ReLayout();
}

int TfrmUpdateQuery::UpdateRequest() const
{
    for (int i = 0; i < 3; ++i)
        if (rgUpdateItems[i]->isChecked())
            return i;
    return -1;
}

void TfrmUpdateQuery::setUpdateRequest(int index)
{
    if (index >= 0 && index < 3)
        rgUpdateItems[index]->setChecked(true);
}

void TfrmUpdateQuery::ReLayout()
{
    const QRect client = pnlDlgMain->contentsRect();
    const int groupWidth = std::max(0, client.width() - 2 * kMargin);
    // The group sits just above the button strip: a client height of 238 gives 238 - 49 - 57 =
    // 132. The lower bound of 40 keeps it from sliding over the top margin in a very low window.
    const int groupTop = std::max(kMargin + 24, client.height() - kButtonArea - kGroupHeight);
    rgUpdate->setGeometry(kMargin, groupTop, groupWidth, kGroupHeight);
    // With a client width of 378 the group is 346 wide and a column 115, so the buttons start at
    // 8, 123 and 238.
    const int column = groupWidth / 3;
    for (int i = 0; i < 3; ++i)
        rgUpdateItems[i]->setGeometry(8 + i * column, 24, std::max(0, column - 8), 24);
    LabelUpdate->setGeometry(kMargin, kMargin, groupWidth, std::max(0, groupTop - 24 - kMargin));
    btnOK->move((rgUpdate->contentsRect().width() + btnOK->width()) / 2,
                client.height() - kButtonArea + (kButtonArea - btnOK->height()) / 2);
}
