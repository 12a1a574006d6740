// Invariants: the window shows the selected sheet's cells; a command run from its menu acts on
// the selected row's cell and shows the quantity the takeoff gave when it was done; without a
// selected cell it asks for one; a damaged workbook is refused with a message and the window
// keeps what it showed. File > Open and File > New over unsaved edits ask "Save the changes to the
// workbook?" in a real box first, also when the workbook chosen is the one open: Cancel keeps the
// edits and the file on disk, No drops them, Yes saves them before the other workbook comes. A
// read-only workbook is not saved over, and Save As saves it under another name. A save that
// waits for another session's save of the workbook keeps the window answering: a busy cursor, a
// status text and a box whose Cancel ends the wait with the file as it was.
#include "FakeControlFixture.h"

#include "host/HostSession.h"
#include "host/WorkbookFile.h"
#include "host/WorkbookWindow.h"
#include "platform/rtl/MessageService.h"
#include "platform/shell/TopLevelWindows.h"

#include "common/EventLoopWait.h"
#include "common/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

class WorkbookWindowTest : public FakeControlFixture
{
protected:
    void SetUp() override
    {
        FakeControlFixture::SetUp();
        session = std::make_unique<HostSession>(*control);
        session->NewWorkbook();
        session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description =
            QStringLiteral("Walls");
        session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B2")).Description =
            QStringLiteral("Slab");
        window = std::make_unique<WorkbookWindow>(*session);
        rtl::SetMessageService([this](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            messages << text;
            return static_cast<int>(rtl::mrOk);
        });
    }
    void TearDown() override
    {
        rtl::SetMessageService([](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            ADD_FAILURE() << "unexpected message box: " << text.toStdString();
            return static_cast<int>(rtl::mrOk);
        });
        window.reset();
        session.reset();
        FakeControlFixture::TearDown();
    }
    QString quantityShown(int row) const { return window->table()->item(row, 2)->text(); }
    void trigger(const char *name) { window->findChild<QAction *>(QLatin1String(name))->trigger(); }

    std::unique_ptr<HostSession> session;
    std::unique_ptr<WorkbookWindow> window;
    QStringList messages;
};

} // namespace

TEST_F(WorkbookWindowTest, AMenuCommandMeasuresTheSelectedCell)
{
    ASSERT_EQ(window->table()->rowCount(), 2);
    ASSERT_TRUE(window->selectCell(QStringLiteral("B2")));
    takeCalls();
    trigger("area");
    const QStringList calls = takeCalls();
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.at(0), QStringLiteral("setSRC(Takeoff!B2)"));
    EXPECT_EQ(calls.at(2), QStringLiteral("digitize_Area(0)"));
    EXPECT_EQ(quantityShown(1), QStringLiteral("100"));
    EXPECT_EQ(quantityShown(0), QString());
    EXPECT_EQ(window->table()->item(1, 3)->text(), QStringLiteral("stored"));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("New Workbook*")));
    EXPECT_TRUE(messages.isEmpty());
}

// A sheet opens on its first cell, so a command runs at once; a quantity shows as a spreadsheet
// cell of general format shows it, whole in its column and on one line.
TEST_F(WorkbookWindowTest, TheFirstCellIsSelectedAndQuantitiesShowAsTheCellRoundsThem)
{
    EXPECT_EQ(window->table()->currentRow(), 0);
    takeCalls();
    trigger("count");
    const QStringList calls = takeCalls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.at(0), QStringLiteral("setSRC(Takeoff!B1)"));
    EXPECT_TRUE(messages.isEmpty());

    struct Row
    {
        const char *name;
        double quantity;
        const char *shown;
    } rows[] = {{"a sum's rounding noise", 60.00000000000001, "60"},
                {"a third", 25.0 / 3, "8.333333333"},
                {"a large area", 123456.75, "123456.75"},
                {"below one", 0.125, "0.125"},
                {"negative", -12.5, "-12.5"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B2")).Quantity = row.quantity;
        window->refresh();
        EXPECT_EQ(quantityShown(1), QLatin1String(row.shown));
        const QTableWidget &table = *window->table();
        EXPECT_GE(table.columnWidth(2), table.fontMetrics().horizontalAdvance(quantityShown(1)))
            << "the column shows the whole quantity";
        EXPECT_FALSE(table.wordWrap());
    }
}

TEST_F(WorkbookWindowTest, ATakeoffNotDoneLeavesTheCellEmpty)
{
    ASSERT_TRUE(window->selectCell(QStringLiteral("B1")));
    fake->IntResult = 2;
    trigger("count");
    EXPECT_EQ(quantityShown(0), QString());
}

// Every command the add-in offers has its action in the Takeoff or the Help menu, reached there by
// a letter of its own.
TEST_F(WorkbookWindowTest, EveryCommandHasItsAction)
{
    QMap<QMenu *, QMap<QChar, QString>> letters;
    for (const HostCommandInfo &info : HostCommands()) {
        SCOPED_TRACE(info.Title);
        auto *action = window->findChild<QAction *>(QLatin1String(info.ScriptWord));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(QString(action->text()).remove(u'&'), QLatin1String(info.Title));
        const qsizetype amp = action->text().indexOf(u'&');
        ASSERT_GE(amp, 0) << "no Alt letter";
        const QChar letter = action->text().at(amp + 1).toLower();
        QMenu *menu = nullptr;
        for (QMenu *candidate : window->menuBar()->findChildren<QMenu *>())
            if (candidate->actions().contains(action))
                menu = candidate;
        ASSERT_NE(menu, nullptr) << "in no menu";
        EXPECT_EQ(menu->title(), info.OnCell ? QStringLiteral("&Takeoff") : QStringLiteral("&Help"));
        EXPECT_FALSE(letters[menu].contains(letter)) << "the letter of " << letters[menu].value(letter).toStdString();
        letters[menu].insert(letter, QLatin1String(info.Title));
    }
}

// What needs no cell (the update check, the web pages) runs without one; what works on a cell's
// takeoff says why it cannot when the cell has none.
TEST_F(WorkbookWindowTest, CommandsOnNoCellRunWithoutOneAndARescaleNeedsATakeoff)
{
    window->table()->clearSelection();
    window->table()->setCurrentCell(-1, -1);
    takeCalls();
    trigger("product-page");
    trigger("update-check");
    EXPECT_EQ(takeCalls(), (QStringList{QStringLiteral("ShellToWeb(1)"), QStringLiteral("UpdateCheck()")}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    ASSERT_TRUE(window->selectCell(QStringLiteral("B2")));
    trigger("change-scale");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Takeoff!B2 holds no takeoff to measure again at another scale.")});
    for (const QString &call : takeCalls())
        EXPECT_FALSE(call.startsWith(QStringLiteral("digitize_"))) << call.toStdString();
}

// Change Style asks for the style, starting from the cell's own, with real keys through the menu.
TEST_F(WorkbookWindowTest, ChangeStyleFromTheMenuAsksTheStyleAndGivesItToTheCell)
{
    ASSERT_TRUE(window->selectCell(QStringLiteral("B1")));
    fake->Values[QStringLiteral("CellStyle")] = 3;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QString asked;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        answer.stop();
        asked = dialog->labelText() + u' ' + QString::number(dialog->intValue());
        auto *field = dialog->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("7"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    answer.start();
    takeCalls();
    // Alt+T opens the Takeoff menu, Y its Change Style.
    QTest::keyClick(window.get(), Qt::Key_T, Qt::AltModifier);
    QMenu *menu = window->findChild<QMenu *>(QStringLiteral("TakeoffMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return menu->isVisible(); }));
    // With SCRIBVANE_SCREENSHOTS naming a folder, the window with its menu open is saved there.
    if (const QString folder = qEnvironmentVariable("SCRIBVANE_SCREENSHOTS"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(QStringLiteral("workbook-window.png")));
        menu->grab().save(QDir(folder).filePath(QStringLiteral("workbook-takeoff-menu.png")));
    }
    QTest::keyClick(menu, Qt::Key_Y);
    ASSERT_TRUE(testsupport::WaitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked, QStringLiteral("Style number for Takeoff!B1: 3"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return fake->Calls.contains(QStringLiteral("digitize_ChangeStyle(7)")); }))
        << fake->Calls.join(u' ').toStdString();
    EXPECT_TRUE(messages.isEmpty());
    window->hide();
}

TEST_F(WorkbookWindowTest, ACommandWithoutASelectedCellAsksForOne)
{
    window->table()->clearSelection();
    window->table()->setCurrentCell(-1, -1);
    takeCalls();
    trigger("setup");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Select the cell to work on first.")});
    EXPECT_TRUE(takeCalls().isEmpty());
}

TEST_F(WorkbookWindowTest, ADamagedWorkbookIsRefusedAndTheWindowKeepsItsCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.svwb"));
    const QByteArray damaged = "Scribvane Host Workbook\nVersion\t1\nHeader\t\n";
    ASSERT_TRUE(testsupport::WriteFileBytes(path, damaged));
    EXPECT_FALSE(window->openWorkbook(path));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("The workbook \"bad.svwb\" is damaged (line 4:")))
        << messages.front().toStdString();
    EXPECT_EQ(testsupport::ReadFileBytes(path), damaged);
    EXPECT_EQ(window->table()->rowCount(), 2);
    EXPECT_EQ(window->table()->item(1, 1)->text(), QStringLiteral("Slab"));
}

TEST_F(WorkbookWindowTest, ASavedWorkbookOpensWithItsSheetsAndQuantities)
{
    ASSERT_TRUE(window->selectCell(QStringLiteral("B1")));
    trigger("continuous-length");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.svwb"));
    ASSERT_TRUE(window->saveWorkbook(path));
    session->NewWorkbook();
    window->refresh();
    EXPECT_EQ(window->table()->rowCount(), 0);
    ASSERT_TRUE(window->openWorkbook(path));
    EXPECT_EQ(window->sheetTabs()->tabText(0), QStringLiteral("Takeoff"));
    ASSERT_EQ(window->table()->rowCount(), 2);
    EXPECT_EQ(quantityShown(0), QStringLiteral("100"));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("job.svwb - ")));
}

// The workbook's window is found under the spreadsheet's window class, and a close request
// (the update downloader's, before it installs) closes it as its close box would.
TEST_F(WorkbookWindowTest, TheUpdaterFindsTheWorkbookAndAsksItToClose)
{
    window->show();
    shell::ListeningTopLevelWindows windows;
    EXPECT_TRUE(windows.FindWindow(QStringLiteral("XlMain")));
    EXPECT_TRUE(windows.PostCloseMessage(QStringLiteral("XlMain")));
    QElapsedTimer waited;
    waited.start();
    while (window->isVisible() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window->isVisible());
}

namespace {

enum class FileStep { Open, New };

// Answers the windows File > Open and File > New show, as the estimator would: the file dialog
// takes the workbook's name typed and a click on Open, a question is answered by a click on its button.
class ModalAnswers
{
public:
    ModalAnswers(QString file, QMessageBox::StandardButton button) : m_file(std::move(file)), m_answer(button)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(10);
    }
    QStringList questions;
    int fileDialogs = 0;

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            ++fileDialogs;
            // The name pasted into its name field (typing would open the name completer's list over
            // the button), then its Open button clicked.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            const auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
            if (!name || !open)
                return;
            name->setText(m_file);
            QTest::mouseClick(open, Qt::LeftButton);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions << box->text();
            if (QAbstractButton *button = box->button(m_answer))
                QTest::mouseClick(button, Qt::LeftButton);
            else
                box->reject();
        }
    }
    QString m_file;
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};

} // namespace

TEST_F(WorkbookWindowTest, OpenAndNewAskBeforeUnsavedEditsAreDropped)
{
    QTemporaryDir dir;
    const QString job = dir.filePath(QStringLiteral("job.svwb"));
    const QString other = dir.filePath(QStringLiteral("other.svwb"));
    Workbook otherBook;
    otherBook.Sheets.push_back({QStringLiteral("Other"), {{QStringLiteral("C7"), QStringLiteral("Roof"), 3.5, {}}}});
    SaveWorkbookFile(other, otherBook);
    const QString kAsked = QStringLiteral("Save the changes to the workbook?");

    struct Row
    {
        const char *name;
        FileStep step;
        bool sameWorkbook;
        QMessageBox::StandardButton answer;
        bool editKept; // still shown, unsaved
        bool editSaved; // in job.svwb afterwards
        QString sheetShown;
    };
    const Row rows[] = {
        {"Open another, Cancel", FileStep::Open, false, QMessageBox::Cancel, true, false, QStringLiteral("Takeoff")},
        {"Open another, No", FileStep::Open, false, QMessageBox::No, false, false, QStringLiteral("Other")},
        {"Open another, Yes", FileStep::Open, false, QMessageBox::Yes, false, true, QStringLiteral("Other")},
        {"Open the same again, Cancel", FileStep::Open, true, QMessageBox::Cancel, true, false,
         QStringLiteral("Takeoff")},
        {"Open the same again, No", FileStep::Open, true, QMessageBox::No, false, false, QStringLiteral("Takeoff")},
        {"Open the same again, Yes", FileStep::Open, true, QMessageBox::Yes, false, true, QStringLiteral("Takeoff")},
        {"New, Cancel", FileStep::New, false, QMessageBox::Cancel, true, false, QStringLiteral("Takeoff")},
        {"New, No", FileStep::New, false, QMessageBox::No, false, false, QStringLiteral("Takeoff")},
    };
    window->show();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        session->NewWorkbook();
        session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description =
            QStringLiteral("Walls");
        ASSERT_TRUE(window->saveWorkbook(job));
        const QByteArray saved = testsupport::ReadFileBytes(job);
        ASSERT_TRUE(window->selectCell(QStringLiteral("B1")));
        window->table()->item(0, 1)->setText(QStringLiteral("Walls, edited"));
        ASSERT_TRUE(session->isModified());
        ASSERT_TRUE(window->windowTitle().startsWith(QStringLiteral("job.svwb*")));

        rtl::SetMessageService(nullptr); // the real box, answered by a click
        {
            ModalAnswers answers(row.sameWorkbook ? job : other, row.answer);
            QApplication::setActiveWindow(window.get());
            QTest::keyClick(window.get(), row.step == FileStep::Open ? Qt::Key_O : Qt::Key_N, Qt::ControlModifier);
            EXPECT_EQ(answers.fileDialogs, row.step == FileStep::Open ? 1 : 0);
            EXPECT_EQ(answers.questions, QStringList{kAsked});
        }
        rtl::SetMessageService([this](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            messages << text;
            return static_cast<int>(rtl::mrOk);
        });

        EXPECT_EQ(window->sheetTabs()->tabText(window->sheetTabs()->currentIndex()), row.sheetShown);
        const bool editShown =
            window->table()->rowCount() > 0 && window->table()->item(0, 1)->text() == QStringLiteral("Walls, edited");
        EXPECT_EQ(editShown, row.editKept || (row.editSaved && row.sameWorkbook));
        EXPECT_EQ(session->isModified(), row.editKept);
        Workbook onDisk = OpenWorkbookFile(job);
        EXPECT_EQ(onDisk.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description,
                  row.editSaved ? QStringLiteral("Walls, edited") : QStringLiteral("Walls"));
        if (!row.editSaved) {
            EXPECT_EQ(testsupport::ReadFileBytes(job), saved);
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        messages.clear();
    }
}

TEST_F(WorkbookWindowTest, AReadOnlyWorkbookIsRefusedAndSaveAsStillSaves)
{
    QTemporaryDir dir;
    const QString job = dir.filePath(QStringLiteral("job.svwb"));
    const QString copy = dir.filePath(QStringLiteral("copy.svwb"));
    ASSERT_TRUE(window->saveWorkbook(job));
    ASSERT_TRUE(QFile::setPermissions(job, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = testsupport::ReadFileBytes(job);
    window->table()->item(0, 1)->setText(QStringLiteral("Walls, edited"));

    EXPECT_FALSE(window->saveWorkbook(job));
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("The workbook \"job.svwb\" is read-only. It was not saved; the file "
                                         "on disk is as it was. Save As can save the workbook under another "
                                         "name.")});
    EXPECT_EQ(testsupport::ReadFileBytes(job), before);
    EXPECT_TRUE(session->isModified());
    messages.clear();

    EXPECT_TRUE(window->saveWorkbook(copy));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("copy.svwb - ")));
    EXPECT_EQ(OpenWorkbookFile(copy).CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description,
              QStringLiteral("Walls, edited"));
}
namespace {

// A key pressed and let go on the widget, as the keyboard sends it.
void PressKey(QWidget *widget, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        PressKey(widget, c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), QString(c));
}

} // namespace

// A description typed into the workbook is a change like a takeoff: the title shows it, and
// closing the window asks before the change is lost; each answer does what it says.
TEST_F(WorkbookWindowTest, ADescriptionTypedInTheWorkbookIsAskedAboutWhenTheWindowCloses)
{
    struct Row
    {
        const char *name;
        int answer;
        bool closes;
        QString saved;
    };
    const Row rows[] = {
        {"Cancel keeps the window and the edit", rtl::mrCancel, false, QStringLiteral("Walls")},
        {"No closes without saving", rtl::mrNo, true, QStringLiteral("Walls")},
        {"Yes saves the edit, then closes", rtl::mrYes, true, QStringLiteral("Walls north")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        session->NewWorkbook();
        session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description =
            QStringLiteral("Walls");
        window = std::make_unique<WorkbookWindow>(*session);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("job.svwb"));
        ASSERT_TRUE(window->saveWorkbook(path));
        window->show();
        window->activateWindow();
        QCoreApplication::processEvents();

        QTableWidget *table = window->table();
        table->setCurrentCell(0, 1);
        table->setFocus();
        table->editItem(table->item(0, 1));
        auto *editor = table->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << "no editor opened on the description";
        PressKey(editor, Qt::Key_End);
        Type(editor, QStringLiteral(" north"));
        PressKey(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the edit is handed back to the cell once the key is done
        EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Walls north"));
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("job.svwb*")))
            << window->windowTitle().toStdString();

        messages.clear();
        rtl::SetMessageService([&](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            messages << text;
            return row.answer;
        });
        EXPECT_EQ(window->close(), row.closes);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Save the changes to the workbook?")});
        if (!row.closes) {
            EXPECT_EQ(session->workbook().CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description,
                      QStringLiteral("Walls north"));
        }

        Workbook saved = OpenWorkbookFile(path);
        EXPECT_EQ(saved.CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description, row.saved);
        rtl::SetMessageService([this](const QString &, const QString &text, rtl::TMsgDlgType, rtl::TMsgDlgButtons) {
            messages << text;
            return static_cast<int>(rtl::mrOk);
        });
        window.reset();
    }
}

// The other session's save is a lock held here; the window's save waits for it. What is checked
// while it waits runs from the event loop the waiting save keeps turning, so a save that blocked
// the window would see none of it and time out.
TEST_F(WorkbookWindowTest, ASaveWaitingForAnotherSessionKeepsTheWindowAnswering)
{
    struct Row
    {
        const char *name;
        bool cancel;
        bool saved;
    };
    const Row rows[] = {{"Cancel is clicked", true, false}, {"the other session's save ends", false, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("job.svwb"));
        ASSERT_TRUE(window->saveWorkbook(path));
        const QByteArray before = testsupport::ReadFileBytes(path);
        window->table()->item(0, 1)->setText(QString::fromLatin1(row.name));
        messages.clear();

        auto otherSave = std::make_unique<WorkbookSaveLock>(path);
        QString status;
        int cursor = -1;
        bool answered = false;
        QTimer look;
        look.setInterval(5);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *box = window->findChild<QProgressDialog *>(QStringLiteral("saveLockWait"));
            if (answered || !box || !box->isVisible())
                return;
            answered = true;
            status = window->statusBar()->currentMessage();
            cursor = QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
            if (row.cancel) {
                auto *cancel = box->findChild<QPushButton *>();
                ASSERT_NE(cancel, nullptr);
                QTest::mouseClick(cancel, Qt::LeftButton);
            } else {
                otherSave.reset();
            }
        });
        look.start();
        EXPECT_EQ(window->saveWorkbook(path), row.saved);
        look.stop();
        otherSave.reset();

        EXPECT_TRUE(answered) << "the window answered while the save waited";
        EXPECT_EQ(status, QStringLiteral("Waiting for another session to finish saving \"job.svwb\"..."));
        EXPECT_EQ(cursor, int(Qt::BusyCursor));
        EXPECT_EQ(window->findChild<QProgressDialog *>(QStringLiteral("saveLockWait")), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(window->statusBar()->currentMessage(), QString());
        if (row.saved) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            EXPECT_EQ(OpenWorkbookFile(path).CellAt(QStringLiteral("Takeoff"), QStringLiteral("B1")).Description,
                      QString::fromLatin1(row.name));
            EXPECT_FALSE(session->isModified());
        } else {
            EXPECT_EQ(messages,
                      QStringList{QStringLiteral("The workbook \"job.svwb\" was not saved: the wait for "
                                                 "another session's save of it was cancelled. The file on "
                                                 "disk is as it was.")});
            EXPECT_EQ(testsupport::ReadFileBytes(path), before);
            EXPECT_TRUE(session->isModified());
        }
    }
}
