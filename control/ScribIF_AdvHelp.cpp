#include "control/ScribIF_Adv.h"
#include "control/getVer.h"
#include "dialogs/ZavAdvAbout.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "platform/shell/CursorGuard.h"
#include "platform/shell/Help.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

namespace {

// The about box reads the versions of the library and the add-in through the version reader.
class ControlVersionReader : public VersionReader
{
public:
    void setFileName(const QString &fileName) override { m_info.FileName = fileName; }
    void Execute() override { m_info.Execute(); }
    QString FileVerNum() const override { return m_info.FileVerNum(); }
    QString ProdVerNum() const override { return m_info.ProdVerNum(); }
    QString InstanceVerNum() const override { return m_info.InstanceVerNum(); }

private:
    TZavGetVersionInfo m_info;
};

const QString kAboutYears = QStringLiteral("2001-2026");

} // namespace

void TScrib_IF_Adv::digitize_HelpAbout()
{
    ShowAboutBox();
}

void TScrib_IF_Adv::ShowAboutBox()
{
    const shell::CursorGuard busy(Qt::WaitCursor);
    if (!AboutBox) {
        AboutBox = new TQyxAdvAboutBox(this);
        AboutBox->OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                          rtl::TMsgDlgButtons buttons, int helpContext, rtl::TMsgDlgBtn defaultButton,
                                          int &result, QObject *) {
            TitleDlgMessageEvent(caption, text, type, buttons, helpContext, defaultButton, result);
        };
        AboutBox->Versions = new ControlVersionReader;
        connect(AboutBox, &QObject::destroyed, [versions = AboutBox->Versions] { delete versions; });
        AboutBox->OnDoubleClick = [this](QObject *) { AboutBoxDblClick(); };
        AboutBox->FormStyler = afsMain;
    }
    AboutBox->setINIFile(fSettingsFile);
    AboutBox->SetFont(font());
    AboutBox->ExeName = fAppFile;
    AboutBox->CopyRight = kAboutYears;
    // A host whose add-in is built in has no add-in file next to the library: the box then shows
    // the library's row alone instead of failing on a file that was never installed.
    AboutBox->XLAName = QFileInfo::exists(fAboutAddInFile) ? fAboutAddInFile : QString();
    AboutBox->XLAVersion = fAboutHostVersion;
    AboutBox->Caption = QStringLiteral("About Scribvane XL");
    if (Runs.AboutBox)
        Runs.AboutBox(*AboutBox);
    else
        AboutBox->Execute();
}

// The help goes where every other help request of the control goes, so a host or a test that
// routes help sees these too.
void TScrib_IF_Adv::HelpContents()
{
    TdlgAdvBaseNP::OpenHelp(fHelpFile, 0);
}

void TScrib_IF_Adv::HelpIndex()
{
    // A help book has no index of its own: its contents page is where the user searches.
    TdlgAdvBaseNP::OpenHelp(fHelpFile, 0);
}

void TScrib_IF_Adv::FillImageList()
{
    // The add-in's buttons take their pictures from here: drawn as vector pictures, they are
    // made at the toolbar's size.
    ImageList1.clear();
    for (int i = 0; i < kToolbarImages; ++i) {
        QImageReader picture(QStringLiteral(":/toolbar/BITMAP_%1.svg").arg(i));
        picture.setScaledSize(QSize(16, 16));
        ImageList1.append(picture.read());
    }
}

void TScrib_IF_Adv::CopyImage(int ImageIndex)
{
    const QImage image = ImageIndex >= 0 && ImageIndex < ImageList1.size() ? ImageList1.at(ImageIndex) : QImage();
    QGuiApplication::clipboard()->setImage(image);
}
