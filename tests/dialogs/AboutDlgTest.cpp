// Invariants: the about box shows the library's product version and the versions of the add-in
// and of the library, as the version reader gives them, the add-in program's version from its
// owner without reading any file; a file that cannot be read ends the run and the error reaches
// the caller once the form is gone; the credits show the current lines and leave no form.
#include "TestSupport.h"
#include "dialogs/ZavAdvAbout.h"
#include "dialogs/ZavAdvCredits.h"
#include "platform/rtl/RtlException.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// Runs the about box and the credits dialog modally and checks what they show and what is left
// when they close. Each whenModal handler is set before Execute, runs while the form is open,
// reads its widgets and clicks OK so that Execute can return. The fake reader's table decides
// which versions are shown and which files fail, and its Read list gives the order of the reads.
// The component is checked again after Execute, when its form must be gone.
RTL_DECLARE_EXCEPTION(eFakeVersionError, rtl::Exception)

// Answers with fixed versions per file and records which files it read.
class FakeVersionReader : public VersionReader
{
public:
    QMap<QString, QPair<QString, QString>> Files; // file: file version, product version
    QStringList Read;
    void setFileName(const QString &fileName) override { m_file = fileName; }
    // An unknown file throws before Read and m_current change, so Read lists successful reads only
    // and the getters keep answering for the file read before.
    void Execute() override
    {
        if (!Files.contains(m_file))
            throw eFakeVersionError(QStringLiteral("File does not exist: ") + m_file);
        Read << m_file;
        m_current = Files.value(m_file);
    }
    QString FileVerNum() const override { return m_current.first; }
    QString ProdVerNum() const override { return m_current.second; }
    QString InstanceVerNum() const override { return QStringLiteral("9.8.7.6"); }

private:
    QString m_file;
    QPair<QString, QString> m_current;
};

} // namespace

TEST(AboutBox, ShowsTheVersionsFromTheReader)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    // The labels are expected to show just "ScribvaneXL.ocx" and "Scribvane.xlam", so the dialog
    // has to cut these names at backslashes on whatever platform the test runs.
    const QString library = QStringLiteral("C:\\Program Files\\Brennaveld\\ScribvaneXL.ocx");
    const QString addIn = QStringLiteral("C:\\Addins\\Scribvane.xlam");
    FakeVersionReader reader;
    reader.Files = {{library, {"2.1.0.5", "2.1"}}, {addIn, {"3.0.0.1", "3.0"}}};
    // The suffix follows the pointer size of the running program: 4 bytes give " (32bit)",
    // anything else " (64bit)".
    const QString bits = sizeof(void *) == 4 ? QStringLiteral(" (32bit)") : QStringLiteral(" (64bit)");
    struct Row
    {
        const char *name;
        QString xlaName;
        QStringList labels; // add-in name, add-in version, library name, library version; "-" hidden
        QStringList read;
    };
    // The library is read first and again last in each row. An add-in file adds one read between
    // the two, while an .exe adds none, because its version is taken from XLAVersion.
    const Row rows[] = {
        {"no add-in: the library row names its extension",
         QString(),
         {"-", "-", "OCX Version:", "9.8.7.6"},
         {library, library}},
        {"an add-in program: its version from the owner",
         QStringLiteral("C:\\Excel\\Host.exe"),
         {"EXE Version:", "5.5", "OCX Version:", "9.8.7.6"},
         {library, library}},
        {"an add-in file: read, and both rows name their files",
         addIn,
         {"Scribvane.xlam Ver:", "3.0.0.1", "ScribvaneXL.ocx Ver:", "9.8.7.6"},
         {library, addIn, library}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TQyxAdvAboutBox about(nullptr);
        about.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
        about.Versions = &reader;
        about.ExeName = library;
        about.XLAName = row.xlaName;
        about.XLAVersion = QStringLiteral("5.5");
        about.CopyRight = QStringLiteral("Copyright Brennaveld");
        // The rows share one reader, so the reads of the previous row have to go before this row's
        // order is compared.
        reader.Read.clear();
        const QStringList expected = row.labels;
        whenModal<TQyxAdvAbout_Dlg>([expected, bits](TQyxAdvAbout_Dlg *f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("About"));
            EXPECT_EQ(f->labelVersion->text(), QStringLiteral("2.1") + bits);
            EXPECT_EQ(f->lblCopyright->text(), QStringLiteral("Copyright Brennaveld"));
            const TZavAdvLabel *labels[] = {f->lblP1, f->lblV1, f->lblP2, f->lblV2};
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                if (expected[i] == QLatin1String("-")) {
                    EXPECT_TRUE(labels[i]->isHidden());
                } else {
                    EXPECT_FALSE(labels[i]->isHidden());
                    EXPECT_EQ(labels[i]->text(), expected[i]);
                }
            }
            EXPECT_TRUE(f->btnCancel->isHidden());
            f->btnOK->click();
        });
        EXPECT_TRUE(about.Execute());
        EXPECT_EQ(reader.Read, row.read);
        EXPECT_EQ(about.Form(), nullptr);
    }
}

TEST(AboutBox, AFileThatCannotBeReadReachesTheCaller)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    FakeVersionReader reader;
    reader.Files = {{QStringLiteral("lib.ocx"), {"1", "1"}}};
    TQyxAdvAboutBox about(nullptr);
    about.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
    about.Versions = &reader;
    about.ExeName = QStringLiteral("lib.ocx");
    // The library is in the table and the add-in is not, so the failure comes from the add-in's
    // read. No whenModal handler is set, which means the error must come out before the form waits
    // for a button.
    about.XLAName = QStringLiteral("missing.xlam");
    try {
        about.Execute();
        ADD_FAILURE() << "no error";
    } catch (const eFakeVersionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("File does not exist: missing.xlam"));
    }
    EXPECT_EQ(about.Form(), nullptr) << "the form is gone first";
}

TEST(AboutBox, DoubleClickingTheLogoRaisesTheEvent)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    TQyxAdvAboutBox about(nullptr);
    about.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
    QObject *sender = nullptr;
    // The expected sender is the component, not the form or the icon. The pointer starts as null,
    // so an event that is not raised fails the test.
    about.OnDoubleClick = [&](QObject *s) { sender = s; };
    whenModal<TQyxAdvAbout_Dlg>([](TQyxAdvAbout_Dlg *f) {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers the double click before it returns, so the event has been handled by
        // the time OK closes the form.
        QApplication::sendEvent(f->ProgramIcon, &click);
        f->btnOK->click();
    });
    about.Execute();
    EXPECT_EQ(sender, &about);
}

TEST(Credits, EachRunShowsTheCurrentLines)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    TZavAdvCreditsDlg credits(nullptr);
    credits.setINIFile(dir.filePath(QStringLiteral("settings.ini")));
    // The second list is shorter than the first, so lines left over from the first run would show
    // up in the comparison.
    for (const QStringList &lines : {QStringList{"Qt", "poppler"}, QStringList{"qpdf"}}) {
        credits.Credits = lines;
        QString shown;
        whenModal<Tdlg_AdvCredits>([&](Tdlg_AdvCredits *f) {
            shown = f->memCredits->toPlainText();
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Credits"));
            EXPECT_TRUE(f->btnCancel->isHidden());
            f->btnOK->click();
        });
        // The expected result is False even though OK was clicked, in contrast to the about box,
        // so callers cannot tell from it how the credits were closed.
        EXPECT_FALSE(credits.Execute());
        EXPECT_EQ(shown, lines.join(u'\n'));
        EXPECT_EQ(credits.Form(), nullptr);
    }
}
