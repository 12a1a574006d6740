/*
 * Asks what to do about a referenced file that cannot be found. The owner fills FFileName and
 * FBasePath before showing; FormShow splits the name and writes the prompt. Browse runs the open
 * dialog in lookup mode and, on a match, puts the new name into FFileName and closes with mrOk.
 * Ignore All closes with mrCancel, so FIgnoreAll has to be read to know that further files are to
 * be skipped too.
 */
#include "display/dlg_Resolve.h"

#include "display/dlg_ShellOpenAdv.h"
#include "platform/rtl/FileNames.h"

#include <QDir>
#include <QLabel>

TdlgResolve::TdlgResolve(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgResolve"));
    setBorderStyle(bsSizeable);
    setMinimumSize(380, 209);
    resize(362, 168);
    PosSaver->DefaultWidth = 380;
    PosSaver->DefaultHeight = 209;
    setINISection(QStringLiteral("DWG Resolve Dialog"));

    pnlDlgMain->alignLayout()->setContentsMargins(8, 16, 8, 8);
    Label1 = new QLabel(pnlDlgMain);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetAlign(Label1, alClient);

    setButtonsAtBottom(true);
    btnOK->setText(QStringLiteral("Browse..."));
    // Without a modal result of its own the button leaves closing to BrowseClick, which does so
    // only after a matching file was chosen.
    btnOK->ModalResult = 0;
    btnCancel->setText(QStringLiteral("Ignore"));
    btnCancel->setDefault(false);
    btnIgnoreAll = new TZavAdvGlowButton(QStringLiteral("Ignore All"), pnlButtons);
    btnIgnoreAll->setFixedSize(btnOK->size());
    btnIgnoreAll->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { BrowseClick(); });
    connect(btnIgnoreAll, &QPushButton::clicked, this, [this] {
        FIgnoreAll = true;
        done(rtl::mrCancel);
    });
    pnlButtons->OnResize = [this](QObject *) { layoutButtons(); };
    layoutButtons();
}

void TdlgResolve::layoutButtons()
{
    const int width = pnlButtons->contentsRect().width();
    const int top = (pnlButtons->contentsRect().height() - btnOK->height()) / 2;
    // The 16 is the two gaps of 8 between three buttons: with a width of 400 and buttons of 80
    // they start at 72, 160 and 248, leaving 72 on both sides.
    int left = (width - btnOK->width() - btnCancel->width() - btnIgnoreAll->width() - 16) / 2;
    for (TZavAdvGlowButton *b : {btnOK, btnCancel, btnIgnoreAll}) {
        b->move(left, top);
        left += b->width() + 8;
    }
}

void TdlgResolve::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // BrowseClick uses FName for its title, its filter and the comparison, so it has to be set
    // before the user can press Browse.
    FName = rtl::ExtractFileName(FFileName);
    FPath = rtl::ExtractFilePath(FFileName);
    setWindowTitle(QStringLiteral("Missing External Reference - ") + FName);
    Label1->setText(QStringLiteral("The referenced file ") + FName + QStringLiteral(" cannot be located.") +
                    QStringLiteral("\n\n") + QStringLiteral("  Press Browse to locate the file.") + QLatin1Char('\n') +
                    QStringLiteral("  Press Ignore to skip the file.") + QLatin1Char('\n') +
                    QStringLiteral("  Press Ignore All to skip all references."));
    layoutButtons();
}

QString TdlgResolve::FilterFor(const QString &AFileName)
{
    const QString ext = rtl::ExtractFileExt(AFileName).toLower();
    if (ext == QLatin1String(".dwg"))
        return QStringLiteral("AutoCAD DWG|*.dwg|");
    if (ext == QLatin1String(".dwf"))
        return QStringLiteral("AutoCAD DWF|*.dwf|");
    if (ext == QLatin1String(".pdf"))
        return QStringLiteral("Acrobat Portable Document|*.pdf|");
    // Any other type is offered by its own extension: plan.PNG gives "Image file|*.png|", a
    // description and a pattern each closed by a bar, as setFilter of the open dialog reads them.
    return QStringLiteral("Image file|*") + ext + QLatin1Char('|');
}

QString TdlgResolve::StoredName(const QString &AChosen, const QString &ABasePath)
{
    const QString full = QDir::cleanPath(AChosen);
    if (ABasePath.isEmpty())
        return full;
    // With the base /home/u/proj, the file /home/u/proj/refs/a.dwg becomes .\refs\a.dwg, 12
    // characters against 23, and is kept. If there is no relative way, as between Windows drives,
    // Qt returns the full path; the added prefix makes it longer, so the full name wins.
    QString relative = QDir(rtl::ToLocalPath(ABasePath)).relativeFilePath(full);
    relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    relative = QStringLiteral(".\\") + relative;
    return relative.size() < full.size() ? relative : full;
}

void TdlgResolve::BrowseClick()
{
    TdlgShellOpenAdv browse(this);
    browse.setAppColor(AppColor());
    browse.setStyle(Theme());
    browse.setSingleFileMode(true);
    browse.setWindowTitle(QStringLiteral("Locate ") + FName);
    browse.setUseINI(UseINI());
    browse.setINISection(QStringLiteral("DWG Resolve Open Dialog"));
    browse.setINIFile(INIFile());
    browse.HelpFile = HelpFile;
    browse.HelpContext = HelpContext;
    browse.setFilter(FilterFor(FName));
    // Comes after setFilter, because an index outside the current list is ignored.
    browse.setFilterIndex(0);
    browse.setInitialPath(FBasePath);
    browse.setLookupFile(FName);
    browse.setIsLookup(true);
    if (!browse.Execute())
        return;
    const QString chosen = browse.FileName();
    // Only a file of the same name, apart from case, is accepted; otherwise the prompt stays open
    // with FFileName unchanged, just as after a cancelled browse.
    if (rtl::ExtractFileName(chosen).compare(FName, Qt::CaseInsensitive) != 0)
        return;
    FFileName = StoredName(chosen, FBasePath);
    done(rtl::mrOk);
}
