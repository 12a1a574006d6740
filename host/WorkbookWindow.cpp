#include "host/WorkbookWindow.h"

#include "host/HostSession.h"
#include "host/WorkbookFile.h"
#include "platform/rtl/MessageService.h"
#include "platform/rtl/NumberText.h"
#include "platform/shell/TopLevelWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

enum Column { ReferenceColumn, DescriptionColumn, QuantityColumn, KindColumn, ColumnCount };

const QString kWorkbookFilter = QStringLiteral("Workbooks (*.svwb);;All files (*)");
constexpr int kShownDigits = 10;

// A quantity as a spreadsheet cell of general format shows it: ten significant digits at most,
// no trailing zeros, so the rounding noise of a sum ("60.00000000000001") is not shown.
QString cellText(double quantity)
{
    if (!std::isfinite(quantity))
        return rtl::FloatToStr(quantity);
    QString text = QString::number(quantity, 'g', kShownDigits);
    if (text.contains(u'e'))
        return text;
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// A command's menu text: its title with the letter Alt reaches it by, one letter per command of
// its menu (the Takeoff menu or the Help menu).
QString menuText(HostCommand command, const char *title)
{
    static const std::pair<HostCommand, const char *> kTexts[] = {
        {HostCommand::Count, "&Count"},
        {HostCommand::SectionalLength, "&Sectional Length"},
        {HostCommand::ContinuousLength, "Con&tinuous Length"},
        {HostCommand::Area, "&Area"},
        {HostCommand::Scale, "Sca&le"},
        {HostCommand::OpenDrawing, "&Open Drawing"},
        {HostCommand::DrawingManager, "&Drawing Manager"},
        {HostCommand::Print, "&Print"},
        {HostCommand::Setup, "Set&up"},
        {HostCommand::ReplaceDrawing, "&Replace Drawing"},
        {HostCommand::ChangeScale, "C&hange Scale"},
        {HostCommand::ChangeStyle, "Change St&yle"},
        {HostCommand::UpdateCheck, "Check for &Updates"},
        {HostCommand::ProductPage, "&Product Page"},
        {HostCommand::ContactPage, "&Contact Page"},
        {HostCommand::JoinMeeting, "Join &Meeting"},
        {HostCommand::About, "&About"},
    };
    for (const auto &[known, text] : kTexts)
        if (known == command)
            return QCoreApplication::translate("WorkbookWindow", text);
    return QCoreApplication::translate("WorkbookWindow", title);
}

// Shown while a save waits for another session's save of the same workbook: a busy cursor, a
// status text and a box with Cancel. The event loop runs all the while, so the window is painted
// and the box answers; the box keeps input from the rest of the program, which must not change
// the workbook or start another save under the one waiting.
class SaveLockWaitBox
{
public:
    SaveLockWaitBox(QMainWindow *window, const QString &name) : m_window(window), m_name(name) { }
    ~SaveLockWaitBox() { close(); }
    SaveLockWaitBox(const SaveLockWaitBox &) = delete;
    SaveLockWaitBox &operator=(const SaveLockWaitBox &) = delete;

    // Lets the program answer for a moment; false once the estimator chose Cancel.
    bool keepWaiting()
    {
        if (!m_box) {
            const QString text =
                QCoreApplication::translate("WorkbookWindow", "Waiting for another session to finish saving \"%1\"...")
                    .arg(m_name);
            QApplication::setOverrideCursor(Qt::BusyCursor);
            m_window->statusBar()->showMessage(text);
            m_box = new QProgressDialog(text, QCoreApplication::translate("WorkbookWindow", "Cancel"), 0, 0, m_window);
            m_box->setObjectName(QStringLiteral("saveLockWait"));
            m_box->setWindowTitle(QCoreApplication::translate("WorkbookWindow", "Save Workbook"));
            m_box->setWindowModality(Qt::ApplicationModal);
            m_box->setAutoClose(false);
            m_box->setAutoReset(false);
            m_box->setMinimumDuration(0);
            m_box->show();
        }
        QEventLoop loop;
        QTimer::singleShot(WorkbookSaveLock::kPollMs, &loop, &QEventLoop::quit);
        loop.exec();
        return !m_box->wasCanceled();
    }
    // Takes the box, the status text and the busy cursor away.
    void close()
    {
        if (!m_box)
            return;
        delete m_box.data();
        QApplication::restoreOverrideCursor();
        m_window->statusBar()->clearMessage();
    }

private:
    QMainWindow *m_window;
    QString m_name;
    QPointer<QProgressDialog> m_box;
};

// Whether the cell keeps a measurement; what it holds is the control's to read.
QString storedMark(const QString &drawingData)
{
    return drawingData.isEmpty() ? QString() : QStringLiteral("stored");
}

// More of a text than any row can show: laying out a description of millions of characters to
// paint one row would take the window minutes and gigabytes.
constexpr qsizetype kShownCharacters = 2000;

QString shownPart(const QString &text)
{
    return text.size() <= kShownCharacters ? text : text.left(kShownCharacters) + QChar(0x2026);
}

// A description's cell: the row shows as much of the text as fits any row, while editing starts
// from, and gives back, the whole text.
class DescriptionItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;

    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole)
            return shownPart(QTableWidgetItem::data(Qt::EditRole).toString());
        return QTableWidgetItem::data(role);
    }
};

} // namespace

WorkbookWindow::WorkbookWindow(HostSession &session, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_sheets(new QTabBar), m_table(new QTableWidget(0, ColumnCount))
{
    // The spreadsheet's main window is findable under its window class, so the update
    // downloader can ask it to close (and save) before it installs.
    new shell::WindowClassListener(
        QStringLiteral("XlMain"), [this] { close(); },
        [this] {
            raise();
            activateWindow();
        },
        this);
    m_table->setHorizontalHeaderLabels({tr("Cell"), tr("Description"), tr("Quantity"), tr("Takeoff")});
    m_table->horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_sheets);
    layout->addWidget(m_table);
    setCentralWidget(central);
    connect(m_sheets, &QTabBar::currentChanged, this, [this] { refresh(); });
    connect(m_table, &QTableWidget::cellChanged, this, &WorkbookWindow::descriptionEdited);
    buildMenus();
    resize(760, 480);
    refresh();
}

void WorkbookWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), QKeySequence::New, this, &WorkbookWindow::newWorkbook);
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &WorkbookWindow::openWorkbookAsked);
    file->addAction(tr("&Save"), QKeySequence::Save, this, &WorkbookWindow::saveAsked);
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, &WorkbookWindow::saveAsAsked);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu *sheet = menuBar()->addMenu(tr("&Sheet"));
    sheet->addAction(tr("Add &Sheet..."), this, &WorkbookWindow::addSheet);
    sheet->addAction(tr("Add &Cell"), this, &WorkbookWindow::addCell);

    QMenu *takeoff = menuBar()->addMenu(tr("&Takeoff"));
    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    takeoff->setObjectName(QStringLiteral("TakeoffMenu"));
    QToolBar *bar = addToolBar(tr("Takeoff"));
    bar->setObjectName(QStringLiteral("TakeoffBar"));
    for (const HostCommandInfo &info : HostCommands()) {
        QAction *action = new QAction(menuText(info.Command, info.Title), this);
        action->setObjectName(QLatin1String(info.ScriptWord));
        connect(action, &QAction::triggered, this, [this, command = info.Command] { runCommand(command); });
        // What works on no cell is the help's: the updates, the web pages and the about box.
        if (!info.OnCell) {
            if (info.Command == HostCommand::About)
                help->addSeparator();
            help->addAction(action);
            continue;
        }
        takeoff->addAction(action);
        if (info.Command == HostCommand::Area || info.Command == HostCommand::Setup)
            takeoff->addSeparator();
        if (info.Command <= HostCommand::Setup)
            bar->addAction(action);
    }
}

QString WorkbookWindow::currentSheet() const
{
    const int index = m_sheets->currentIndex();
    const auto &sheets = m_session.workbook().Sheets;
    return index >= 0 && index < int(sheets.size()) ? sheets[index].Name : QString();
}

void WorkbookWindow::refresh()
{
    const Workbook &workbook = m_session.workbook();
    m_filling = true;
    const int wanted = m_sheets->currentIndex();
    const QSignalBlocker blockTabs(m_sheets);
    while (m_sheets->count() > 0)
        m_sheets->removeTab(0);
    for (const WorkbookSheet &sheet : workbook.Sheets)
        m_sheets->addTab(sheet.Name);
    m_sheets->setCurrentIndex(std::clamp(wanted, 0, std::max(0, m_sheets->count() - 1)));
    const int row = m_table->currentRow();
    m_table->setRowCount(0);
    if (const WorkbookSheet *sheet = m_session.workbook().FindSheet(currentSheet())) {
        m_table->setRowCount(int(sheet->Cells.size()));
        // Each item set would tell the view and this window of a change; with a sheet of many
        // cells that costs more than the items, so the view is told once, when all are set.
        const QSignalBlocker quietModel(m_table->model());
        for (int r = 0; r < int(sheet->Cells.size()); ++r) {
            const WorkbookCell &cell = sheet->Cells[r];
            auto fixed = [](const QString &text) {
                auto *item = new QTableWidgetItem(text);
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                return item;
            };
            m_table->setItem(r, ReferenceColumn, fixed(cell.Reference));
            m_table->setItem(r, DescriptionColumn, new DescriptionItem(cell.Description));
            QTableWidgetItem *quantity = fixed(cell.Quantity ? cellText(*cell.Quantity) : QString());
            quantity->setToolTip(cell.Quantity ? rtl::FloatToStr(*cell.Quantity) : QString());
            quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, QuantityColumn, quantity);
            QTableWidgetItem *kind = fixed(storedMark(cell.DrawingData));
            kind->setToolTip(shownPart(cell.DrawingData));
            m_table->setItem(r, KindColumn, kind);
        }
        m_table->viewport()->update();
        // The cell worked on last stays selected; a sheet opened afresh starts on its first cell,
        // so a command can run at once.
        if (m_table->rowCount() > 0)
            m_table->selectRow(row >= 0 && row < m_table->rowCount() ? row : 0);
        m_table->resizeColumnToContents(QuantityColumn);
    }
    m_filling = false;
    updateTitle();
}

bool WorkbookWindow::selectCell(const QString &reference)
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (m_table->item(r, ReferenceColumn)->text() == reference) {
            m_table->selectRow(r);
            return true;
        }
    }
    return false;
}

void WorkbookWindow::descriptionEdited(int row, int column)
{
    if (m_filling || column != DescriptionColumn)
        return;
    WorkbookSheet *sheet = m_session.workbook().FindSheet(currentSheet());
    if (!sheet || row < 0 || row >= int(sheet->Cells.size()))
        return;
    sheet->Cells[row].Description = m_table->item(row, column)->data(Qt::EditRole).toString();
    m_session.setModified(true);
    updateTitle();
}

bool WorkbookWindow::runCommand(HostCommand command)
{
    const HostCommandInfo &info = CommandInfo(command);
    const int row = m_table->currentRow();
    const QString sheet = currentSheet();
    if (info.OnCell && (row < 0 || sheet.isEmpty())) {
        showError(tr("Select the cell to work on first."));
        return false;
    }
    const QString reference = info.OnCell ? m_table->item(row, ReferenceColumn)->text() : QString();
    try {
        std::optional<int> style;
        if (info.Shape == CommandShape::Restyle) {
            bool chosen = false;
            const int style0 = m_session.CellStyle(sheet, reference);
            const int picked = QInputDialog::getInt(this, tr("Change Style"),
                                                    tr("Style number for %1:").arg(CellSource(sheet, reference)),
                                                    style0, 0, 9999, 1, &chosen);
            if (!chosen)
                return false;
            style = picked;
        }
        const CommandOutcome outcome = m_session.Run(command, sheet, reference, style);
        if (info.OnCell)
            statusBar()->showMessage(
                tr("%1 on %2: result %3").arg(tr(info.Title), CellSource(sheet, reference)).arg(outcome.Result));
        else
            statusBar()->showMessage(tr(info.Title));
    } catch (const rtl::Exception &error) {
        showError(error.message());
    }
    refresh();
    return true;
}

void WorkbookWindow::showError(const QString &text)
{
    rtl::ShowMessageBox(windowTitle(), text, rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK});
}

void WorkbookWindow::updateTitle()
{
    const QString name =
        m_session.fileName().isEmpty() ? tr("New Workbook") : QFileInfo(m_session.fileName()).fileName();
    setWindowTitle(name + (m_session.isModified() ? QStringLiteral("*") : QString()) +
                   QStringLiteral(" - Scribvane Host"));
}

bool WorkbookWindow::editsSettled()
{
    if (!m_session.isModified())
        return true;
    const int answer =
        rtl::ShowMessageBox(windowTitle(), tr("Save the changes to the workbook?"), rtl::TMsgDlgType::mtConfirmation,
                            rtl::TMsgDlgButtons{rtl::mbYes, rtl::mbNo, rtl::mbCancel});
    return answer == rtl::mrNo || (answer == rtl::mrYes && saveAsked());
}

void WorkbookWindow::newWorkbook()
{
    if (!editsSettled())
        return;
    try {
        m_session.NewWorkbook();
    } catch (const rtl::Exception &error) {
        showError(error.message());
    }
    refresh();
}

bool WorkbookWindow::openWorkbook(const QString &path)
{
    try {
        m_session.OpenWorkbook(path);
    } catch (const rtl::Exception &error) {
        showError(error.message());
        return false;
    }
    m_sheets->setCurrentIndex(0);
    refresh();
    return true;
}

void WorkbookWindow::openWorkbookAsked()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Workbook"), QString(), kWorkbookFilter);
    // Asked once the workbook is chosen, also when it is this one again: opening it anew drops the
    // edits as surely as opening another.
    if (!path.isEmpty() && editsSettled())
        openWorkbook(path);
}

bool WorkbookWindow::saveWorkbook(const QString &path)
{
    {
        SaveLockWaitBox waiting(this, QFileInfo(path).fileName());
        m_session.setLockWait([&waiting] { return waiting.keepWaiting(); });
        try {
            m_session.SaveWorkbook(path);
        } catch (const rtl::Exception &error) {
            m_session.setLockWait({});
            waiting.close();
            showError(error.message());
            return false;
        }
        m_session.setLockWait({});
    }
    refresh();
    return true;
}

bool WorkbookWindow::saveAsked()
{
    return m_session.fileName().isEmpty() ? saveAsAsked() : saveWorkbook(m_session.fileName());
}

bool WorkbookWindow::saveAsAsked()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save Workbook"), m_session.fileName(), kWorkbookFilter);
    return !path.isEmpty() && saveWorkbook(path);
}

void WorkbookWindow::addSheet()
{
    const QString name = QInputDialog::getText(this, tr("Add Sheet"), tr("Sheet name:")).trimmed();
    if (name.isEmpty())
        return;
    if (!IsValidSheetName(name) || m_session.workbook().FindSheet(name)) {
        showError(tr("\"%1\" cannot be a sheet name here: use up to 31 characters without \"!\", and a name no other "
                     "sheet has.")
                      .arg(name));
        return;
    }
    m_session.workbook().Sheets.push_back({name, {}});
    m_session.setModified(true);
    m_sheets->addTab(name);
    m_sheets->setCurrentIndex(m_sheets->count() - 1);
    refresh();
}

void WorkbookWindow::addCell()
{
    WorkbookSheet *sheet = m_session.workbook().FindSheet(currentSheet());
    if (!sheet)
        return;
    sheet->Cells.push_back({NextCellReference(*sheet), {}, std::nullopt, {}});
    m_session.setModified(true);
    refresh();
    m_table->selectRow(m_table->rowCount() - 1);
}

void WorkbookWindow::closeEvent(QCloseEvent *event)
{
    if (!editsSettled()) {
        event->ignore();
        return;
    }
    event->accept();
}
