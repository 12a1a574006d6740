// Invariants of the open dialog's Files... and Pages... while the project's current drawing is
// turned and a PDF or raster drawing has been shown in the session, with the takeoff window's
// preview of each file on and off:
// - every file of the chosen kind in the folder, or every page of the chosen file, that was no
//   drawing yet is added, the one the user selected (the one the dialog previewed) included, each
//   stored unturned;
// - each previewed file is shown as it is, not at the turn of the drawing current, and closing its
//   preview asks no question about saving another drawing;
// - every line the project held reads as before (the turned drawing keeps its turn), and every
//   stored room measures its true area afterwards.
// All through the control as the host makes it (class factory, IDispatch), the real open dialog
// answered by clicks where its list and buttons are drawn, and the takeoff window's own Close.
#include "HostSession.h"

#include "common/ClickWhereDrawn.h"
#include "common/ModalWait.h"
#include "common/PdfFixtures.h"
#include "display/ZavAdvVectorViewer.h"
#include "platform/ini/IniFile.h"
#include "workspace/scale/ZavAdvScale_Base.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QToolButton>

using namespace hostsession;

namespace {

// A turn of a quarter, in the hundredths of a degree a drawing line stores.
constexpr int kQuarterTurn = 9000;
// Value 6 of a drawing line (counted from 1 after the key) is its turn.
constexpr int kRotationValue = 5;

int rotationOf(const QString &line)
{
    return line.section(u'=', 1).split(u',').value(kRotationValue).toInt();
}

QString turned(const QString &line, int rotation)
{
    QStringList values = line.section(u'=', 1).split(u',');
    values[kRotationValue] = QString::number(rotation);
    return line.section(u'=', 0, 0) + u'=' + values.join(u',');
}

enum class Button { Files, Pages };

struct Row
{
    const char *name;
    int current; // the drawing turned and current: 0 plan.pdf, 1 scan.tif
    const char *chosen;
    Button button;
    bool preview;
    std::vector<const char *> added; // the keys added, in order
    bool turnEach = false; // each preview turned clockwise by the user before Close
};

// What the takeoff window showed while previewing one file.
struct Preview
{
    QString file;
    int page;
    int rotation;
};

// Answers the modal windows of one Files... or Pages...: each showing of the takeoff window (one
// preview per file) with a click on its Close button (after one on its clockwise turn when asked),
// a question about saving a drawing with No, a scale dialog with Cancel; each noted down.
class MultiLoadAnswers : public QObject
{
public:
    explicit MultiLoadAnswers(bool turnEach) : m_turnEach(turnEach)
    {
        qApp->installEventFilter(this);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(10);
    }
    ~MultiLoadAnswers() override { stop(); }

    // The windows shown from now on are answered by someone else.
    void stop()
    {
        m_poll.stop();
        qApp->removeEventFilter(this);
    }

    std::vector<Preview> previews;
    QStringList questions;
    int scales = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            m_pending.insert(watched);
        return false;
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_waiting.invalidate();
            return;
        }
        if (!m_pending.contains(modal)) {
            // A window nobody answers fails the test at the time limit and is closed.
            if (!m_waiting.isValid())
                m_waiting.start();
            else if (m_waiting.elapsed() > testsupport::WindowWaitMilliseconds) {
                ADD_FAILURE() << "nobody answered " << modal->metaObject()->className();
                m_waiting.invalidate();
                testsupport::CloseModalWindow();
            }
            return;
        }
        m_pending.remove(modal);
        m_waiting.invalidate();
        QPointer<QWidget> shown(modal);
        // The answer runs once this poll has returned, so a window the answer opens is answered too.
        QTimer::singleShot(0, this, [this, shown] {
            if (shown)
                respond(*shown);
        });
    }

    void respond(QWidget &modal)
    {
        if (auto *question = dynamic_cast<Tdlg_AdvSaveDrawing *>(&modal)) {
            questions << question->lblMessage->text();
            testsupport::ClickWhereDrawn(question->btnNo);
        } else if (auto *scale = dynamic_cast<TdlgAdvScale_base *>(&modal)) {
            ++scales;
            testsupport::ClickWhereDrawn(scale->btnCancel);
        } else if (auto *window = dynamic_cast<TfrmAdvOSTakeoffMulti *>(&modal)) {
            previews.push_back(
                {window->LEADViewer->FullFileName(), window->LEADViewer->PageNo(), window->LEADViewer->Rotation()});
            if (m_turnEach)
                clickButton(*window, window->actRotCW90);
            clickButton(*window, window->actClose);
        } else {
            m_pending.insert(&modal);
        }
    }

    static void clickButton(TfrmAdvOSTakeoffMulti &window, QAction *action)
    {
        for (QToolButton *button : window.findChildren<QToolButton *>())
            if (button->defaultAction() == action && button->isVisible()) {
                testsupport::ClickWhereDrawn(button);
                return;
            }
        ADD_FAILURE() << "the takeoff window shows no button for " << action->objectName().toStdString();
        window.close();
    }

    bool m_turnEach;
    QTimer m_poll;
    QElapsedTimer m_waiting;
    QSet<QObject *> m_pending;
};

class FilesAndPages : public RealControlSessionTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealControlSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(copySamplePlans());
        // Two A3 sheets in one file, and a 300 pixels-per-inch PNG of 3000 x 2000 pixels.
        QFile sheets(plans.filePath(QStringLiteral("sheets.pdf")));
        ASSERT_TRUE(sheets.open(QIODevice::WriteOnly));
        sheets.write(pdffixtures::TwoSheets());
        sheets.close();
        QImage photo(3000, 2000, QImage::Format_Grayscale8);
        photo.fill(255);
        for (int x = 300; x < 2700; ++x)
            photo.setPixel(x, 1000, qRgb(0, 0, 0));
        photo.setDotsPerMeterX(qRound(300 / 0.0254));
        photo.setDotsPerMeterY(qRound(300 / 0.0254));
        ASSERT_TRUE(photo.save(plans.filePath(QStringLiteral("photo.png"))));
    }

    // The open dialog as the user answers it: a click on the file where the list draws it, and once
    // the dialog has previewed it (every page counted for Pages...), a click on the button.
    void choose(TdlgShellOpenAdv &open, const Row &row)
    {
        TZavShellFileList *list = open.JamShellList1;
        ASSERT_EQ(QDir::cleanPath(list->Path()), QDir::cleanPath(plans.path())) << "the dialog lists another folder";
        const QString path = plans.filePath(QLatin1String(row.chosen));
        int at = -1;
        for (int i = 0; i < list->Count(); ++i)
            if (QDir::cleanPath(list->ItemPath(i)) == QDir::cleanPath(path))
                at = i;
        ASSERT_GE(at, 0) << "the dialog does not list " << row.chosen;
        list->scrollTo(list->model()->index(at, 0));
        ASSERT_TRUE(
            testsupport::ClickWhereDrawn(list->viewport(), list->visualRect(list->model()->index(at, 0)).center()));
        QAbstractButton *button = row.button == Button::Files ? open.OpenFilesBtn : open.OpenPagesBtn;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return button->isEnabled() && (row.button == Button::Files || open.PageCount() == 2); }, 15000))
            << "the file was not previewed";
        ASSERT_EQ(QDir::cleanPath(list->SelectedPath()), QDir::cleanPath(path));
        // The button closes the dialog; the click is made once this answer has returned.
        QTimer::singleShot(0, button, [button] { testsupport::ClickWhereDrawn(button); });
    }
};

} // namespace

TEST_F(FilesAndPages, TheChosenFileOrPageIsAddedAsItIsAndNoOtherDrawingChanges)
{
    const Row rows[] = {
        {"every PDF, previewed, the plan turned", 0, "sheets.pdf", Button::Files, true, {"sheets.pdf,1,0"}},
        {"every PDF, not previewed, the plan turned", 0, "sheets.pdf", Button::Files, false, {"sheets.pdf,1,0"}},
        {"every page, previewed, the plan turned",
         0,
         "sheets.pdf",
         Button::Pages,
         true,
         {"sheets.pdf,1,0", "sheets.pdf,2,0"}},
        {"every page, not previewed, the plan turned",
         0,
         "sheets.pdf",
         Button::Pages,
         false,
         {"sheets.pdf,1,0", "sheets.pdf,2,0"}},
        {"every PNG, previewed, the scan turned", 1, "photo.png", Button::Files, true, {"photo.png,1,0"}},
        {"every PNG, not previewed, the scan turned", 1, "photo.png", Button::Files, false, {"photo.png,1,0"}},
        // A picture is turned in the preview by the user: its own line takes the turn, no other.
        {"every PNG, previewed and turned by the user, the scan turned",
         1,
         "photo.png",
         Button::Files,
         true,
         {"photo.png,1,0"},
         true},
    };
    const WorkbookTexts measured = measuredWorkbook();
    ASSERT_EQ(measured.drawings.size(), 4);
    ASSERT_TRUE(said.isEmpty());

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        {
            ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
            settings.writeBool(QStringLiteral("Main"), QStringLiteral("Multiiple Drawing Preview"), row.preview);
            ASSERT_TRUE(settings.updateFile());
        }
        WorkbookTexts texts = measured;
        texts.drawings[row.current] = turned(texts.drawings[row.current], kQuarterTurn);
        HostSession session(texts);
        // The turned drawing is shown first: its room measured there.
        const auto room = std::find_if(SampleRooms().begin(), SampleRooms().end(),
                                       [&](const SampleRoom &r) { return r.drawing == row.current; });
        ASSERT_NE(room, SampleRooms().end());
        EXPECT_NEAR(session.area(cellOf(*room), row.current, {key(Qt::Key_End)}), room->area, room->tolerance);
        const QStringList before = session.saved().drawings;
        ASSERT_EQ(rotationOf(before[row.current]), kQuarterTurn);

        // Files... or Pages... from the host's Open Drawing on a cell of no takeoff.
        session.put(QStringLiteral("SRC"), {String(QStringLiteral("Takeoff!B30"))});
        session.put(QStringLiteral("DrawingData"), {String(QString())});
        bool chosen = false;
        whenShown<TdlgShellOpenAdv>([&](TdlgShellOpenAdv &open) {
            chosen = true;
            choose(open, row);
        });
        MultiLoadAnswers answers(row.turnEach);
        Call call;
        Invoke(call, session.dispatch(), IdOf(session.dispatch(), QStringLiteral("digitize_OpenDwgFile")),
               DISPATCH_METHOD, {});
        answers.stop();
        EXPECT_EQ(call.hr, S_OK) << FromBstr(call.exception.bstrDescription).toStdString();
        EXPECT_TRUE(chosen) << "the open dialog did not show";
        EXPECT_TRUE(call.result.vt == VT_BOOL && call.result.boolVal == VARIANT_TRUE);

        // Each file shown in the preview is the file itself, unturned; closing it asks nothing.
        EXPECT_TRUE(answers.questions.isEmpty()) << answers.questions.join(u'\n').toStdString();
        EXPECT_EQ(answers.previews.size(), row.preview ? row.added.size() : 0u);
        for (size_t i = 0; i < answers.previews.size() && i < row.added.size(); ++i) {
            const QString key = QLatin1String(row.added[i]);
            EXPECT_EQ(QDir::cleanPath(answers.previews[i].file),
                      QDir::cleanPath(plans.filePath(key.section(u',', 0, 0))))
                << "preview " << i;
            EXPECT_EQ(answers.previews[i].page, key.section(u',', 1, 1).toInt()) << "preview " << i;
            EXPECT_EQ(answers.previews[i].rotation, 0) << "preview " << i << " shown turned";
        }

        // Every drawing the project held keeps its line, the turned one its turn; the chosen file
        // or page and every other one that was no drawing yet follow, in order, unturned.
        const QStringList after = session.saved().drawings;
        if (after.size() != before.size() + qsizetype(row.added.size())) {
            ADD_FAILURE() << "drawings added or left out: " << after.join(u'\n').toStdString();
            said.clear();
            continue;
        }
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(withoutView(after[i]).toStdString(), withoutView(before[i]).toStdString()) << "drawing " << i;
        for (size_t k = 0; k < row.added.size(); ++k) {
            const QString &line = after[before.size() + qsizetype(k)];
            EXPECT_EQ(line.section(u'=', 0, 0), QLatin1String(row.added[k]));
            // A preview the user turned is stored at the user's turn, clockwise a quarter.
            EXPECT_EQ(rotationOf(line), row.turnEach ? -kQuarterTurn : 0) << row.added[k] << " stored turned";
        }

        // Every stored room still measures its true area.
        for (const SampleRoom &sample : SampleRooms()) {
            SCOPED_TRACE(sample.name);
            EXPECT_NEAR(session.area(cellOf(sample), sample.drawing, {key(Qt::Key_End)}), sample.area,
                        sample.tolerance);
        }
        // A drawing shown without a scale is told to set one from a known dimension.
        said.removeIf([](const QString &m) { return m.startsWith(QStringLiteral("AutoScale: ")); });
        for (const QString &message : said)
            ADD_FAILURE() << "unexpected message: " << message.toStdString();
        said.clear();
    }
}
