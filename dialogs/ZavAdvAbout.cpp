#include "dialogs/ZavAdvAbout.h"

#include "platform/rtl/FileNames.h"

#include <QApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

namespace {

TZavAdvLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new TZavAdvLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// The build's word size, after the product version.
QString wordSizeNote()
{
    return sizeof(void *) == 4 ? QStringLiteral(" (32bit)") : QStringLiteral(" (64bit)");
}

// The kind of file the name shows, in upper case: a shared library's name carries its version
// after its extension (libScribvaneXL.so.1.0.0), and the kind is the extension before those numbers.
QString upperExtensionWithoutDot(const QString &path)
{
    QString name = path;
    QString extension = rtl::ExtractFileExt(name);
    static const QRegularExpression number(QStringLiteral("^\\.[0-9]+$"));
    // A name ending in .so.1.0.0 loses .0, .0 and .1 in turn; .so is no number, so the loop stops
    // and the result is SO. An empty extension does not match either, which ends the loop for a
    // name made of nothing else.
    while (number.match(extension).hasMatch()) {
        name.chop(extension.size());
        extension = rtl::ExtractFileExt(name);
    }
    return extension.mid(1).toUpper();
}

} // namespace

TZavAdvAbout_Base_Dlg::TZavAdvAbout_Base_Dlg(QWidget *parent) : TdlgAdvBaseNP(parent)
{
    setObjectName(QStringLiteral("ZavAdvAbout_Base_Dlg"));
    setWindowTitle(QStringLiteral("About"));
    resize(387, 323);
    PosSaver->DefaultWidth = 387;
    PosSaver->DefaultHeight = 323;
    PosSaver->DefaultCenter = true;
    setINISection(QStringLiteral("About Box"));

    Panel1 = new TZavAdvGroupBox(pnlDlgMain);
    ProgramIcon = new QLabel(Panel1);
    // An application without a window icon gives a null pixmap; the label then shows text in its
    // place.
    const QPixmap logo = QApplication::windowIcon().pixmap(64, 64);
    if (logo.isNull())
        ProgramIcon->setText(QStringLiteral("Scribvane XL"));
    else
        ProgramIcon->setPixmap(logo);
    ProgramIcon->adjustSize();
    // QLabel has no double-click signal, so the form watches the label's events in eventFilter.
    ProgramIcon->installEventFilter(this);
    boldLabel(QStringLiteral("Version:"), Panel1)->setGeometry(16, 96, 60, 16);
    labelVersion = new TZavAdvLabel(QString(), Panel1);
    labelVersion->setGeometry(80, 96, 220, 16);
    lblCopyright = boldLabel(QString(), Panel1);
    lblCopyright->setWordWrap(true);
    lblCopyright->setGeometry(16, 120, 290, 32);
    btnCancel->hide();
    layoutPanel();
}

void TZavAdvAbout_Base_Dlg::layoutPanel()
{
    const QSize main = pnlDlgMain->size();
    // At most 320 wide, with 8 free on either side: a main panel 387 wide gives 320 at x 33, one
    // 200 wide gives 184 at x 8. The lower bound of 0 keeps a very small form from asking for a
    // negative size.
    const int width = std::min(320, std::max(0, main.width() - 16));
    Panel1->setGeometry((main.width() - width) / 2, 8, width, std::max(0, main.height() - 60));
    // The logo takes the size of its picture, or of the product name in the font the form was
    // given after it was made.
    ProgramIcon->adjustSize();
    ProgramIcon->move(16, 16);
    const int top = main.height() - btnOK->height() - 8;
    // QRect::right() is the last column inside the rectangle, so 1 is added to reach the panel's
    // edge.
    btnCancel->move(Panel1->geometry().right() + 1 - btnCancel->width(), top);
    btnOK->move(Panel1->x() + Panel1->width() / 2 - btnOK->width() - 4, top);
}

void TZavAdvAbout_Base_Dlg::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBaseNP::resizeEvent(event);
    layoutPanel();
}

bool TZavAdvAbout_Base_Dlg::eventFilter(QObject *watched, QEvent *event)
{
    // The handler does not consume the event; it still goes on to the base filter.
    if (watched == ProgramIcon && event->type() == QEvent::MouseButtonDblClick && OnDoubleClick)
        OnDoubleClick(this);
    return TdlgAdvBaseNP::eventFilter(watched, event);
}

void TZavAdvAbout_Base_Dlg::ShowVersions()
{
    lblCopyright->setText(CopyRight);
    if (ExeName.isEmpty() || !GetVersionInfo1)
        return;
    // The reader holds one file at a time: name it, execute, then take the results before it is
    // pointed at another file.
    GetVersionInfo1->setFileName(ExeName);
    GetVersionInfo1->Execute();
    labelVersion->setText(GetVersionInfo1->ProdVerNum() + wordSizeNote());
}

void TZavAdvAbout_Base_Dlg::FormShow()
{
    try {
        ShowVersions();
    } catch (...) {
        // The failure cannot pass through the window's event loop: the run ends and the owner
        // raises it once the form is gone.
        Failure = std::current_exception();
        // The zero timer puts off closing until the event loop runs again, after this handler has
        // returned. With the form as context, the call is dropped if the form is destroyed first.
        QTimer::singleShot(0, this, [this] { done(rtl::mrCancel); });
    }
    TdlgAdvBaseNP::FormShow();
    layoutPanel();
}

void TZavAdvAbout_Base_Dlg::FormActivate()
{
    PosSaver->SetWindowState(wsNormal);
    TdlgAdvBaseNP::FormActivate();
}

TQyxAdvAbout_Dlg::TQyxAdvAbout_Dlg(QWidget *parent) : TZavAdvAbout_Base_Dlg(parent)
{
    setObjectName(QStringLiteral("QyxAdvAbout_Dlg"));
    setMinimumSize(367, 503);
    // The base constructor has already run, so this size and the saver's defaults below replace
    // its 387 by 323.
    resize(367, 503);
    PosSaver->DefaultWidth = 367;
    PosSaver->DefaultHeight = 503;
    lblP1 = new TZavAdvLabel(QString(), Panel1);
    lblV1 = new TZavAdvLabel(QString(), Panel1);
    lblP2 = new TZavAdvLabel(QString(), Panel1);
    lblV2 = new TZavAdvLabel(QString(), Panel1);
    lblP1->setGeometry(16, 170, 140, 16);
    lblV1->setGeometry(160, 170, 140, 16);
    lblP2->setGeometry(16, 192, 140, 16);
    lblV2->setGeometry(160, 192, 140, 16);
    // Both rows start hidden; ShowVersions shows a row only when its file name is set.
    for (TZavAdvLabel *label : {lblP1, lblV1, lblP2, lblV2})
        label->hide();
}

void TQyxAdvAbout_Dlg::ShowVersions()
{
    TZavAdvAbout_Base_Dlg::ShowVersions();
    bool addInByName = false;
    if (!XLAName.isEmpty()) {
        // Compared in upper case, so .exe matches too. For such a file the version text comes from
        // XLAVersion and the file is not read; the label becomes "EXE Version:".
        if (rtl::ExtractFileExt(XLAName).toUpper() == QLatin1String(".EXE")) {
            lblV1->setText(XLAVersion);
            lblP1->setText(upperExtensionWithoutDot(XLAName) + QStringLiteral(" Version:"));
        } else if (GetVersionInfo1) {
            GetVersionInfo1->setFileName(XLAName);
            GetVersionInfo1->Execute();
            lblV1->setText(GetVersionInfo1->FileVerNum());
            lblP1->setText(rtl::ExtractFileName(XLAName) + QStringLiteral(" Ver:"));
            // Once the first row is labelled by file name, the second is too; otherwise the second
            // shows its kind of file.
            addInByName = true;
        }
        lblP1->show();
        lblV1->show();
    }
    if (!ExeName.isEmpty() && GetVersionInfo1) {
        // Named again because the first row may have left the reader on XLAName.
        GetVersionInfo1->setFileName(ExeName);
        GetVersionInfo1->Execute();
        lblV2->setText(GetVersionInfo1->InstanceVerNum());
        lblP2->setText(addInByName ? rtl::ExtractFileName(ExeName) + QStringLiteral(" Ver:")
                                   : upperExtensionWithoutDot(ExeName) + QStringLiteral(" Version:"));
        lblP2->show();
        lblV2->show();
    }
}

TZavAdvAboutBox_Base::TZavAdvAboutBox_Base(QObject *owner) : TZavAdvBaseDlgNP(owner)
{
    Caption = QStringLiteral("About");
    setINISection(QStringLiteral("About Box"));
}

TQyxAdvAboutBox::TQyxAdvAboutBox(QObject *owner) : TZavAdvAboutBox_Base(owner) { }

void TQyxAdvAboutBox::InitDialog()
{
    TZavAdvAboutBox_Base::InitDialog();
    // The cast relies on Execute having created the form as this type. The fields have to be in
    // place before the form is shown, since ShowVersions reads them then.
    auto *form = static_cast<TQyxAdvAbout_Dlg *>(Form());
    form->ExeName = ExeName;
    form->XLAName = XLAName;
    form->XLAVersion = XLAVersion;
    form->CopyRight = CopyRight;
    form->GetVersionInfo1 = Versions;
    // The handler is looked up at the time of the click, and it receives the box as sender instead
    // of the form.
    form->OnDoubleClick = [this](QObject *) {
        if (OnDoubleClick)
            OnDoubleClick(this);
    };
}

bool TQyxAdvAboutBox::Execute()
{
    auto *form = CreateForm<TQyxAdvAbout_Dlg>();
    std::exception_ptr failure;
    {
        // Frees the form on leaving the block, also when the base Execute throws.
        const auto free = qScopeGuard([this] { FreeForm(); });
        TZavAdvBaseDlgNP::Execute();
        // Copied out while the form still exists, as the guard frees it at the end of this block.
        failure = form->Failure;
    }
    if (failure)
        std::rethrow_exception(failure);
    // The base's result is not used: closing the box either way gives true, and a failure leaves
    // by exception.
    return true;
}

#include "moc_ZavAdvAbout.cpp"
