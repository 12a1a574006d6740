// Invariants: the message box shows exactly the Yes, No, OK, Cancel and Help buttons of its set,
// placed right to left in the order Cancel, OK, No, Yes; each answers its modal result, the
// close button answers Cancel (2), Enter answers only a named default; the text is counted in
// lines of the available width (at least four) and the form only grows; Wide gives 750 at most;
// a change of the screen's logical resolution scales the shown form but not its buttons.
#include "common/ModalWait.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide, lines 13 high.
class FakeMeasure : public TextMeasure
{
public:
    int textHeight(const QString &) const override { return 13; }
    // At 10 a character, 22 characters fill the 220 pixels of the label exactly.
    int textWidth(const QString &text) const override { return 10 * static_cast<int>(text.size()); }
};

// Runs `action` on the message form once it is showing modally; a form that does not show in
// time fails the test.
void whenShown(std::function<void(TdlgAdvMessage *)> action)
{
    // Has to be called before ZavMessageDlg, which does not return until the form is answered; the
    // action then runs inside that call.
    testsupport::WhenModal<TdlgAdvMessage>(qApp, [action](TdlgAdvMessage &form) { action(&form); });
}

// Sends the key to the widget that has the focus, as a real keystroke would go, and falls back to
// the given widget when nothing has it. The event is delivered before the function returns.
void pressKey(QWidget *w, int key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

} // namespace

TEST(MessageDlg, ButtonSetOrderAndPlacement)
{
    using namespace rtl;
    struct Case
    {
        TMsgDlgButtons set;
        // In the order Yes, No, OK, Cancel, Help, with -1 for a button that is not in the set.
        std::array<int, 5> lefts;
    };
    // The rightmost button starts at 300 - 72 - 16 = 212 and the next ones 80 further left (72
    // plus a gap of 8): 132, then 52. A missing button leaves no gap, so OK alone also gets 212.
    // Help stands apart at 16 from the left.
    const Case cases[] = {
        {{mbYes, mbNo, mbCancel}, {52, 132, -1, 212, -1}},
        {{mbOK}, {-1, -1, 212, -1, -1}},
        {{mbOK, mbCancel, mbHelp}, {-1, -1, 132, 212, 16}},
        {{mbYes, mbNo, mbOK, mbCancel}, {-28, 52, 132, 212, -1}},
        {{mbAbort, mbRetry, mbIgnore, mbAll}, {-1, -1, -1, -1, -1}},
        {{}, {-1, -1, -1, -1, -1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LayoutMessageButtons(c.set, 300, 72), c.lefts) << c.set.bits();

    TdlgAdvMessage form(nullptr, std::make_shared<FakeMeasure>());
    form.setButtonSet({mbAbort, mbRetry, mbIgnore, mbAll, mbNo});
    // The form has not been shown, so isVisible would be false for all its buttons; isVisibleTo
    // tells whether a button would appear with the form.
    EXPECT_FALSE(form.btnYes->isVisibleTo(&form));
    EXPECT_TRUE(form.btnNo->isVisibleTo(&form));
    EXPECT_FALSE(form.btnOK->isVisibleTo(&form));
    EXPECT_FALSE(form.btnCancel->isVisibleTo(&form));
    EXPECT_FALSE(form.btnHelp->isVisibleTo(&form));
    EXPECT_EQ(form.btnNo->x(), 212);
}

TEST(MessageDlg, EachButtonAnswersItsModalResult)
{
    using namespace rtl;
    struct Case
    {
        const char *button;
        int expected;
    };
    const Case cases[] = {{"Yes", mrYes}, {"No", mrNo}, {"OK", mrOk}, {"Cancel", mrCancel}, {"close", mrCancel}};
    for (const Case &c : cases) {
        TZavAdvMessageDlg dlg(nullptr);
        dlg.Measure = std::make_shared<FakeMeasure>();
        const QString which = QString::fromLatin1(c.button);
        // Clicks by caption, or closes the window for the "close" row, which has no button of that
        // name.
        whenShown([which](TdlgAdvMessage *f) {
            if (which == QLatin1String("close"))
                f->close();
            else
                for (auto *b : {f->btnYes, f->btnNo, f->btnOK, f->btnCancel})
                    if (b->text() == which)
                        b->click();
        });
        EXPECT_EQ(dlg.ZavMessageDlg(QStringLiteral("Caption"), QStringLiteral("Text"), TMsgDlgType::mtConfirmation,
                                    {mbYes, mbNo, mbOK, mbCancel}, 0, mbOK),
                  c.expected)
            << c.button;
        EXPECT_EQ(dlg.Form(), nullptr); // freed after the message
    }
}

TEST(MessageDlg, EnterAnswersOnlyANamedDefault)
{
    using namespace rtl;
    TZavAdvMessageDlg dlg(nullptr);
    dlg.Measure = std::make_shared<FakeMeasure>();
    // Yes is named as the default below, so Return is enough to end the message.
    whenShown([](TdlgAdvMessage *f) {
        EXPECT_TRUE(f->btnYes->isDefault());
        pressKey(f, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.ZavMessageDlg(QString(), QStringLiteral("Replace?"), TMsgDlgType::mtConfirmation, mbYesNo, 0, mbYes),
              mrYes);

    // Set from inside the modal loop and checked after it, to prove that Return did not end the
    // message before No was clicked.
    bool stillOpen = false;
    whenShown([&stillOpen](TdlgAdvMessage *f) {
        for (auto *b : {f->btnYes, f->btnNo, f->btnOK, f->btnCancel})
            EXPECT_FALSE(b->isDefault());
        pressKey(f, Qt::Key_Return);
        // Lets a close that Return might have queued take effect before visibility is read.
        QApplication::processEvents();
        stillOpen = f->isVisible();
        f->btnNo->click();
    });
    // Without a last argument the default is mbClose, which has no button on this form, so none
    // becomes the default.
    EXPECT_EQ(dlg.ZavMessageDlg(QString(), QStringLiteral("Replace?"), TMsgDlgType::mtConfirmation, mbYesNo, 0), mrNo);
    EXPECT_TRUE(stillOpen);

    // With an empty set there is nothing to click, and closing the window is the way out.
    whenShown([](TdlgAdvMessage *f) { f->close(); });
    EXPECT_EQ(dlg.ZavMessageDlg(QString(), QStringLiteral("No buttons"), TMsgDlgType::mtInformation, {}, 0), mrCancel);
}

TEST(MessageDlg, LinesAreCountedInTheAvailableWidth)
{
    const FakeMeasure m;
    const int H = TdlgAdvMessage::kDesignHeight;
    struct Case
    {
        QString text;
        int lines;
        int formHeight;
        // Number of line breaks put in front of the text; they move a one-line text down inside
        // its four-line label.
        int padding;
    };
    // The expected count is one more than the lines the text takes, and at least four: five lines
    // give 6, three give 4. The form has room for a label of 76 pixels, so 5 * 13 = 65 leaves its
    // height alone, 6 * 13 = 78 adds 2 and 8 * 13 = 104 adds 28. An empty line counts as a line,
    // and 45 characters wrap into 22, 22 and 1.
    const Case cases[] = {
        {QStringLiteral("One line"), 4, H, 2},
        {QStringLiteral("a\nb\nc\nd"), 5, H, 0},
        {QStringLiteral("a\nb\nc\nd\ne"), 6, H + 2, 0},
        {QStringLiteral("a\nb\nc\nd\ne\nf\ng"), 8, H + 2 * 13 + 2, 0},
        {QStringLiteral("a\n\nb"), 4, H, 0},
        {QString(22, u'x'), 4, H, 2}, // exactly the width (220): one line
        {QString(45, u'x'), 4, H, 0}, // 450 wide: three lines
    };
    for (const Case &c : cases) {
        const auto l = LayoutMessage(c.text, m, H, 300, 64);
        EXPECT_EQ(l.lineCount, c.lines) << c.text.toStdString();
        EXPECT_EQ(l.formHeight, c.formHeight) << c.text.toStdString();
        EXPECT_EQ(l.labelWidth, 220);
        EXPECT_EQ(l.labelHeight, 13 * c.lines);
        EXPECT_EQ(l.text, QString(c.padding, u'\n') + c.text);
    }
}

TEST(MessageDlg, FormSizeFollowsWideAndText)
{
    // The metrics are shared by the whole process, so the previous ones are kept and put back at
    // the end.
    auto previous = shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(96, QRect(0, 0, 1024, 768)));
    TdlgAdvMessage form(nullptr, std::make_shared<FakeMeasure>());
    form.setButtonSet({rtl::mbOK});
    form.setWide(false);
    EXPECT_EQ(form.width(), 300);
    form.setWide(true);
    EXPECT_EQ(form.width(), 750);
    // The buttons are laid out again for the new width, keeping their 16 pixels from the right
    // edge.
    EXPECT_EQ(form.btnOK->x(), 750 - 72 - 16);
    form.setWide(false);
    form.setMessage(QStringLiteral("a\nb\nc\nd\ne\nf\ng"));
    EXPECT_EQ(form.height(), TdlgAdvMessage::kDesignHeight + 2 * 13 + 2);
    EXPECT_EQ(form.LineCount(), 8);
    // The smaller screen takes effect when setWide next works out the width: 640 is less than 750,
    // so the form takes the width of the screen.
    shell::SetScreenMetrics(std::make_shared<shell::FixedScreenMetrics>(96, QRect(0, 0, 640, 480)));
    form.setWide(true);
    EXPECT_EQ(form.width(), 640);
    shell::SetScreenMetrics(previous);
}

TEST(MessageDlg, IconFollowsTheDialogType)
{
    TdlgAdvMessage form(nullptr, std::make_shared<FakeMeasure>());
    using T = rtl::TMsgDlgType;
    // Confirmation and custom messages share the symbol of the information message.
    const std::pair<T, int> cases[] = {
        {T::mtError, 0}, {T::mtWarning, 1}, {T::mtInformation, 2}, {T::mtConfirmation, 2}, {T::mtCustom, 2}};
    for (const auto &[type, symbol] : cases) {
        form.setDialogType(type);
        EXPECT_EQ(form.ShownSymbol(), symbol);
    }
}

TEST(MessageDlg, HelpRaisesOnHelpNeverSystemHelp)
{
    TZavAdvMessageDlg dlg(nullptr);
    dlg.Measure = std::make_shared<FakeMeasure>();
    QList<int> contexts;
    dlg.OnHelp = [&](int context, QObject *sender) {
        contexts << context;
        EXPECT_NE(qobject_cast<TdlgAdvMessage *>(sender), nullptr);
    };
    // The button and F1 both lead to OnHelp and leave the form open, so OK is still needed to end
    // the message; two calls with the same context are expected.
    whenShown([](TdlgAdvMessage *f) {
        f->btnHelp->click();
        pressKey(f, Qt::Key_F1);
        f->btnOK->click();
    });
    dlg.ZavMessageDlg(QString(), QStringLiteral("x"), rtl::TMsgDlgType::mtInformation, {rtl::mbOK, rtl::mbHelp}, 4711);
    EXPECT_EQ(contexts, (QList<int>{4711, 4711}));
}

TEST(MessageDlg, ScriptedServiceAnswersWithoutAWindow)
{
    QList<TMessageRequest> seen;
    // The script answers in place of the form, so no whenShown is needed. It is static and refers
    // to the local list, and must therefore be replaced before this test returns.
    auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &r) {
        seen << r;
        return int(rtl::mrNo);
    });
    TZavAdvMessageDlg dlg(nullptr);
    EXPECT_EQ(dlg.ZavMessageDlg(QStringLiteral("C"), QStringLiteral("M"), rtl::TMsgDlgType::mtWarning, rtl::mbYesNo, 3),
              rtl::mrNo);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].caption, QStringLiteral("C"));
    // A call that names no default reaches the script as mbClose.
    EXPECT_EQ(seen[0].defaultButton, rtl::mbClose);
    TZavAdvMessageDlg::SetMessageScript(previous);
}

TEST(MessageDlg, AChangeOfTheScreensResolutionScalesTheFormButNotItsButtons)
{
    TdlgAdvMessage form(nullptr, std::make_shared<FakeMeasure>());
    form.setButtonSet({rtl::mbOK});
    // A form has no window handle to ask for its screen until it has been shown.
    form.show();
    QApplication::processEvents();
    QScreen *shownOn = form.windowHandle()->screen();
    ASSERT_NE(shownOn, nullptr);
    const qreal before = shownOn->logicalDotsPerInch();
    ASSERT_EQ(qRound(before), form.LastPixelsPerInch());
    const QSize size = form.size();
    // Raises the screen's signal by hand, as a change of the display settings would, while the
    // real resolution stays the same.
    emit shownOn->logicalDotsPerInchChanged(before * 1.5);
    QApplication::processEvents();
    // 300 * 1.5 = 450 and 197 * 1.5 = 295.5, rounded to 296.
    EXPECT_EQ(form.minimumSize(), QSize(450, 296));
    EXPECT_EQ(form.size(), QSize(rtl::RoundToInt(size.width() * 1.5), rtl::RoundToInt(size.height() * 1.5)));
    EXPECT_EQ(form.btnOK->size(), QSize(72, 33));
    // Going back must not add up rounding errors: the minimum height returns from 296 to 197 and
    // the form to its exact first size.
    emit shownOn->logicalDotsPerInchChanged(before);
    QApplication::processEvents();
    EXPECT_EQ(form.minimumSize(), QSize(300, 197));
    EXPECT_EQ(form.size(), size);
    form.hide();
}
