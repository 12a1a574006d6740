// Invariants: the window shows the selected sheet's cells; a command run from its menu acts on
// the selected row's cell and shows the quantity the takeoff gave when it was done; without a
// selected cell it asks for one; a damaged workbook is refused with a message and the window
// keeps what it showed.
#include "FakeControlFixture.h"

#include "host/HostSession.h"
#include "host/WorkbookFile.h"
#include "host/WorkbookWindow.h"
#include "platform/rtl/MessageService.h"
#include "platform/shell/TopLevelWindows.h"

#include "common/TestFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTabBar>
#include <QTableWidget>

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

// Every command has its action, reached from its menu by a letter of its own.
TEST_F(WorkbookWindowTest, EveryCommandHasItsAction)
{
    QMap<QChar, QString> letters;
    for (const HostCommandInfo &info : HostCommands()) {
        SCOPED_TRACE(info.Title);
        auto *action = window->findChild<QAction *>(QLatin1String(info.ScriptWord));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(QString(action->text()).remove(u'&'), QLatin1String(info.Title));
        const qsizetype amp = action->text().indexOf(u'&');
        ASSERT_GE(amp, 0) << "no Alt letter";
        const QChar letter = action->text().at(amp + 1).toLower();
        if (info.Command != HostCommand::About) {
            EXPECT_FALSE(letters.contains(letter)) << "the letter of " << letters.value(letter).toStdString();
            letters.insert(letter, QLatin1String(info.Title));
        }
    }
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
