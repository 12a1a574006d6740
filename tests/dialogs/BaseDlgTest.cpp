// Invariants: a dialog pair's Execute is True exactly when its form closed with OK, and the
// owner's values change only then; the component's settings, caption and message route reach
// the form; a fixed-border dialog reopens at its design size scaled to the screen while a
// resizable one keeps its stored size; closing writes the window keys plus "Height Adjusted"
// and "Last Screen Pixels per Inch"; a dialog without a settings file fails to the caller; F1
// opens the dialog's help context (0: the table of contents) in the desktop's help; a change of
// the screen's logical resolution rescales a shown dialog and its controls.
#include "TestSupport.h"
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "platform/ini/IniFile.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/DesktopUrl.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

namespace {

// Tests the base dialog classes through a small pair of types: a form with one edit box, and a
// component that creates the form, fills it, runs it and takes the text back after OK. The modal
// tests point the component at a settings path in a temporary directory, set a whenModal handler
// and call Execute. Layout, the help route and resolution changes are also tested on forms used
// directly, without a component. Tests that replace the help router or the URL opener put the
// previous one back, since both outlive the test.
class TdlgTest : public TdlgAdvBasePanelNP
{
public:
    explicit TdlgTest(QWidget *parent) : TdlgAdvBasePanelNP(parent)
    {
        // The object name is also the settings section used when no other is set, and it opens the
        // message of the missing settings file error. The tests below rely on "dlgTest" in both
        // places.
        setObjectName(QStringLiteral("dlgTest"));
        resize(340, 360);
        // The design size at 96 pixels per inch, to which a fixed-border dialog returns whatever
        // its settings file holds.
        PosSaver->DefaultWidth = 340;
        PosSaver->DefaultHeight = 360;
        edit = new QLineEdit(pnlDlgMain);
    }
    QLineEdit *edit;
};

class TTestDlg : public TZavAdvBasePanelDlgNP
{
public:
    using TZavAdvBasePanelDlgNP::TZavAdvBasePanelDlgNP;
    QString Value = QStringLiteral("old");
    TFormBorderStyle Border = bsDialog;
    std::function<void(TdlgTest *)> BeforeRun;

    // The guard frees the form on every way out, including an exception from the base run, which
    // is why Form() is null after a failure. It acts only when the method ends, so the edit box
    // still exists when its text is read.
    bool Execute() override
    {
        auto *form = CreateForm<TdlgTest>();
        const auto free = qScopeGuard([this] { FreeForm(); });
        form->setBorderStyle(Border);
        form->edit->setText(Value);
        if (BeforeRun)
            BeforeRun(form);
        // The qualified name calls the base version directly. A plain Execute() would be a virtual
        // call back into this method.
        const bool ok = TZavAdvBaseDlgNP::Execute();
        if (ok)
            Value = form->edit->text();
        return ok;
    }
};

// Opening with WriteOnly empties an existing file, so the result holds just the given text. The
// file is closed when f goes out of scope, before the caller uses the path.
QString writeIni(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("dialogs.ini"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

} // namespace

TEST(BaseDlg, ExecuteIsTrueOnlyForOK)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    TTestDlg dlg(nullptr);
    dlg.setINIFile(writeIni(dir, ""));
    struct Case
    {
        const char *how;
        bool expected;
        const char *value;
    };
    const Case cases[] = {{"OK", true, "typed"}, {"Cancel", false, "typed"}, {"close", false, "typed"}};
    for (const Case &c : cases) {
        // The component is reused for each case, so the text accepted in the OK case has to be put
        // back before the next run.
        dlg.Value = QStringLiteral("old");
        const QString how = QString::fromLatin1(c.how);
        whenModal<TdlgTest>([how](TdlgTest *f) {
            // The same text is typed in each case, so only the way of closing decides whether
            // Value becomes "typed" or stays "old".
            f->edit->setText(QStringLiteral("typed"));
            if (how == QLatin1String("OK"))
                f->btnOK->click();
            else if (how == QLatin1String("Cancel"))
                f->btnCancel->click();
            else
                f->close();
        });
        EXPECT_EQ(dlg.Execute(), c.expected) << c.how;
        EXPECT_EQ(dlg.Value, c.expected ? QStringLiteral("typed") : QStringLiteral("old")) << c.how;
        EXPECT_EQ(dlg.Form(), nullptr);
    }
    EXPECT_EQ(dlg.Execute_Int(), 2); // no form outside a run
}

TEST(BaseDlg, SettingsCaptionAndMessagesReachTheForm)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    TTestDlg dlg(nullptr);
    dlg.setINIFile(writeIni(dir, ""));
    dlg.setINISection(QStringLiteral("Test Dialog"));
    dlg.HelpFile = QStringLiteral("help.chm");
    dlg.HelpContext = 42;
    QList<QObject *> senders;
    dlg.OnMessageEvent = [&](const QString &, const QString &message, rtl::TMsgDlgType, rtl::TMsgDlgButtons, int,
                             rtl::TMsgDlgBtn, int &result, QObject *sender) {
        senders << sender;
        // Only "Sure?" gets Yes, so the answer checked below also proves that the message text
        // arrived unchanged.
        result = message == QLatin1String("Sure?") ? rtl::mrYes : rtl::mrNo;
    };
    int answer = -1;
    whenModal<TdlgTest>([&](TdlgTest *f) {
        EXPECT_EQ(f->windowTitle(), QString()); // an empty caption gives an empty title
        EXPECT_EQ(f->PosSaver->IniName, dlg.INIFile());
        EXPECT_EQ(f->PosSaver->IniSection, QStringLiteral("Test Dialog"));
        EXPECT_TRUE(f->UseINI());
        EXPECT_EQ(f->HelpContext, 42);
        answer = f->DoMessageEvent(QStringLiteral("C"), QStringLiteral("Sure?"), rtl::TMsgDlgType::mtConfirmation,
                                   rtl::mbYesNo, 0, rtl::mbYes);
        f->btnOK->click();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(answer, rtl::mrYes);
    ASSERT_EQ(senders.size(), 1);
    // The message was sent by the form, but the handler must see the component as its sender.
    EXPECT_EQ(senders[0], &dlg);

    // Without a handler the form's question returns 0 at once, which is none of the buttons
    // offered.
    dlg.OnMessageEvent = nullptr;
    whenModal<TdlgTest>([&](TdlgTest *f) {
        answer =
            f->DoMessageEvent(QString(), QStringLiteral("x"), rtl::TMsgDlgType::mtError, {rtl::mbOK}, 0, rtl::mbOK);
        f->btnCancel->click();
    });
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ(answer, 0);
}

TEST(BaseDlg, FixedBorderDialogsReopenAtDesignSize)
{
    struct Case
    {
        int ppi;
        TFormBorderStyle border;
        QSize expected;
    };
    // Sizes scale by ppi / 96. At 120 the factor is 1.25, so 340 by 360 becomes 425 by 450 and the
    // stored 500 by 600 becomes 625 by 750. At 144 it is 1.5, which gives 510 by 540.
    const Case cases[] = {
        {96, bsDialog, QSize(340, 360)},   {120, bsDialog, QSize(425, 450)},   {144, bsDialog, QSize(510, 540)},
        {96, bsSizeable, QSize(500, 600)}, {120, bsSizeable, QSize(625, 750)}, // the stored size, scaled
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        ScopedScreen screen(c.ppi);
        TTestDlg dlg(nullptr);
        dlg.Border = c.border;
        // The stored size differs from the design size so that the two kinds of border can be told
        // apart. No "Last Screen Pixels per Inch" is given, and the expected sizes treat the
        // stored numbers as being for 96.
        dlg.setINIFile(
            writeIni(dir, "[dlgTest]\r\nTop=100\r\nLeft=100\r\nWidth=500\r\nHeight=600\r\nWindowState=0\r\n"));
        QRect shown;
        whenModal<TdlgTest>([&](TdlgTest *f) {
            shown = f->geometry();
            f->btnCancel->click();
        });
        dlg.Execute();
        EXPECT_EQ(shown.size(), c.expected) << c.ppi;
    }
}

TEST(BaseDlg, ClosingWritesTheWindowKeys)
{
    QTemporaryDir dir;
    ScopedScreen screen(120);
    TTestDlg dlg(nullptr);
    dlg.setINIFile(writeIni(dir, ""));
    whenModal<TdlgTest>([](TdlgTest *f) { f->btnOK->click(); });
    dlg.Execute();
    ini::IniFile f(dlg.INIFile());
    // The lists are compared in order, so the keys have to be written in this sequence as well as
    // be present.
    EXPECT_EQ(f.readSection(QStringLiteral("dlgTest")),
              (QStringList{"Top", "Left", "Width", "Height", "WindowState", "Height Adjusted",
                           "Last Screen Pixels per Inch"}));
    // On this screen the form is 340 * 1.25 = 425 wide, yet 340 is stored. The file keeps sizes
    // for 96 pixels per inch, and the screen's own 120 goes into a separate key.
    EXPECT_EQ(f.readInteger(QStringLiteral("dlgTest"), QStringLiteral("Width"), 0), 340);
    EXPECT_EQ(f.readInteger(QStringLiteral("dlgTest"), QStringLiteral("Height"), 0), 360);
    EXPECT_EQ(f.readString(QStringLiteral("dlgTest"), QStringLiteral("Height Adjusted"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(f.readInteger(QStringLiteral("dlgTest"), QStringLiteral("Last Screen Pixels per Inch"), 0), 120);
}

TEST(BaseDlg, WithoutASettingsFileTheRunFails)
{
    ScopedScreen screen(96);
    TTestDlg dlg(nullptr);
    try {
        dlg.Execute();
        ADD_FAILURE() << "no failure";
    } catch (const ePosSaverException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("dlgTest - INI file not assigned."));
    }
    // The error passes through Execute, whose guard has freed the form by the time it is caught
    // here.
    EXPECT_EQ(dlg.Form(), nullptr);
}

TEST(BaseDlg, UnwritableSettingsReachTheOwnersMessageRoute)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    // A plain file stands where the settings path needs a directory, so the write fails whatever
    // rights the user running the test has.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TTestDlg dlg(nullptr);
    dlg.setINIFile(dir.filePath(QStringLiteral("blocker/dialogs.ini")));
    QStringList captions;
    dlg.OnMessageEvent = [&](const QString &caption, const QString &, rtl::TMsgDlgType, rtl::TMsgDlgButtons, int,
                             rtl::TMsgDlgBtn, int &, QObject *) { captions << caption; };
    whenModal<TdlgTest>([](TdlgTest *f) { f->btnOK->click(); });
    // The failed save does not change the result of OK. It is reported once for the whole save and
    // not once for each key.
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(captions, QStringList{QStringLiteral("Save Settings")});
}

TEST(BaseDlg, HelpOnlyWithAHelpFile)
{
    QList<QPair<QString, int>> calls;
    // The router is shared by all forms and the call returns the one it replaces, which is put
    // back at the end so that later tests are not affected.
    auto previous = TdlgAdvBaseNP::SetHelpRouter([&](const QString &file, int context) {
        calls.append({file, context});
    });
    TdlgAdvBaseNP form;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // No help file is set yet, so F1 must not reach the router. Once a file is set, a context of 0
    // is passed on as it is.
    QApplication::sendEvent(&form, &f1);
    EXPECT_TRUE(calls.isEmpty());
    form.HelpFile = QStringLiteral("scribvane.chm");
    QApplication::sendEvent(&form, &f1);
    form.HelpContext = 5500;
    QApplication::sendEvent(&form, &f1);
    EXPECT_EQ(
        calls,
        (QList<QPair<QString, int>>{{QStringLiteral("scribvane.chm"), 0}, {QStringLiteral("scribvane.chm"), 5500}}));
    TdlgAdvBaseNP::SetHelpRouter(previous);
}

TEST(BaseDlg, PanelButtonsLayout)
{
    // The buttons keep 8 pixels from the edges and from each other. In the right-hand panel Cancel
    // is at 8 + 33 + 8 = 49. In the bottom panel it is at 300 - 8 - 72 = 220, and OK at 220 - 8 -
    // 72 = 140.
    const auto right = LayoutPanelButtons(false, QSize(88, 300), QSize(72, 33), QSize(72, 33));
    EXPECT_EQ(right.ok, QPoint(8, 8));
    EXPECT_EQ(right.cancel, QPoint(8, 49));
    const auto bottom = LayoutPanelButtons(true, QSize(300, 49), QSize(72, 33), QSize(72, 33));
    EXPECT_EQ(bottom.ok, QPoint(140, 8));
    EXPECT_EQ(bottom.cancel, QPoint(220, 8));

    TdlgAdvBasePanelNP form;
    EXPECT_EQ(form.btnOK->parentWidget(), form.pnlButtons);
    EXPECT_EQ(form.btnCancel->parentWidget(), form.pnlButtons);
    EXPECT_EQ(form.btnOK->pos(), QPoint(8, 8));
    form.setButtonsAtBottom(true);
    form.resize(400, 300);
    form.show();
    // Lets the resize and show events lay out the panel before the positions are read. The 80
    // below is one button and its gap, 72 + 8, and the 160 is two of them.
    QApplication::processEvents();
    EXPECT_EQ(form.btnCancel->pos(), QPoint(form.pnlButtons->width() - 80, 8));
    EXPECT_EQ(form.btnOK->pos(), QPoint(form.pnlButtons->width() - 160, 8));
    form.hide();
}

TEST(BaseDlg, ResolutionChangeScalesConstraintsAndTakesTheSuggestedRectangle)
{
    ScopedScreen screen(96);
    TdlgAdvBaseNP form;
    form.setMinimumSize(100, 80);
    form.setMaximumSize(400, 300);
    // The limits grow by 144 / 96 = 1.5, but the rectangle is taken as given. Its 525 by 375 is
    // more than the old maximum of 400 by 300, so the limits have to be scaled before the geometry
    // is set or Qt would cut it down.
    form.ResolutionChanged(144, QRect(10, 20, 525, 375));
    EXPECT_EQ(form.minimumSize(), QSize(150, 120));
    EXPECT_EQ(form.maximumSize(), QSize(600, 450));
    EXPECT_EQ(form.geometry(), QRect(10, 20, 525, 375));
}

TEST(BaseDlg, F1OpensTheDialogsHelpContextInTheDesktopHelp)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    const QString book = dir.filePath(QStringLiteral("help/ScribvaneXL.help"));
    QDir().mkpath(dir.filePath(QStringLiteral("help")));
    // The book is an ini-style text that names a contents page and maps context numbers to pages.
    // Its page names are found relative to the book's own directory.
    for (const auto &[name, text] :
         {std::pair{"help/ScribvaneXL.help",
                    QByteArray("[Help]\r\nContents=index.html\r\n"
                               "[Contexts]\r\n5500=margins.html\r\n")},
          std::pair{"help/index.html", QByteArray("<html/>")}, std::pair{"help/margins.html", QByteArray("<html/>")}}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QList<QUrl> opened;
    // Collects the addresses and reports success, so no browser is started by the test.
    auto previous = shell::SetUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    TTestDlg dlg(nullptr);
    dlg.setINIFile(writeIni(dir, ""));
    dlg.HelpFile = book;
    dlg.HelpContext = 5500;
    whenModal<TdlgTest>([](TdlgTest *f) {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        f->edit->setFocus();
        // F1 goes to the edit box when it has the focus and reaches the form through Qt, which
        // passes an unhandled key press on to the parent. Where no window is active there is no
        // focus widget, and the form gets the key directly.
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : f, &f1);
        // With context 0 the second F1 has to open the contents page, index.html, in place of
        // margins.html.
        f->HelpContext = 0;
        QApplication::sendEvent(f, &f1);
        f->btnCancel->click();
    });
    dlg.Execute();
    shell::SetUrlOpener(previous);
    EXPECT_EQ(opened,
              (QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("help/margins.html"))),
                           QUrl::fromLocalFile(dir.filePath(QStringLiteral("help/index.html")))}));
}

TEST(BaseDlg, AChangeOfTheScreensResolutionRescalesTheShownDialog)
{
    QTemporaryDir dir;
    ScopedScreen screen(96);
    TdlgAdvBasePanelNP form;
    form.setINIFile(writeIni(dir, ""));
    form.setBorderStyle(bsSizeable);
    form.setMinimumSize(200, 150);
    auto *label = new TZavCustomLabel(QStringLiteral("Scale"), form.pnlDlgMain);
    const int labelFont = label->RememberedFontHeight();
    form.show();
    QApplication::processEvents();
    // The size is set after show, so any size that showing gives the form does not affect the
    // figures below.
    form.resize(400, 300);
    QApplication::processEvents();
    // The window handle exists only once the form has a native window, which is another reason to
    // show it first.
    QScreen *shownOn = form.windowHandle()->screen();
    ASSERT_NE(shownOn, nullptr);
    const qreal before = shownOn->logicalDotsPerInch();
    // The figures below are worked out from 96, so the test stops if the platform reports another
    // resolution.
    ASSERT_EQ(qRound(before), 96);
    struct Step
    {
        const char *name;
        qreal dpi;
        QSize form, minimum, button;
        int buttonPanel, font;
    };
    // At 1.5 times the button is 108 by 49.5, rounded to 50, and its panel 88 * 1.5 = 132. The way
    // back has to give exactly the first sizes, 50 / 1.5 = 33.3 becoming 33, so a round trip
    // leaves no drift.
    const Step steps[] = {
        {"to 144", 144, QSize(600, 450), QSize(300, 225), QSize(108, 50), 132, rtl::RoundToInt(labelFont * 1.5)},
        {"back to 96", before, QSize(400, 300), QSize(200, 150), QSize(72, 33), 88, labelFont},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The platform announces the change as a monitor's scale setting would.
        emit shownOn->logicalDotsPerInchChanged(step.dpi);
        QApplication::processEvents();
        EXPECT_EQ(form.LastPixelsPerInch(), qRound(step.dpi));
        EXPECT_EQ(form.size(), step.form);
        EXPECT_EQ(form.minimumSize(), step.minimum);
        EXPECT_EQ(form.btnOK->size(), step.button);
        EXPECT_EQ(form.pnlButtons->width(), step.buttonPanel);
        EXPECT_EQ(label->RememberedFontHeight(), step.font);
    }
    form.hide();
}
