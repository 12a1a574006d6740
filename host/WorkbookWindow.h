#pragma once
#include "host/HostCommands.h"

#include <QMainWindow>

class HostSession;
class QTabBar;
class QTableWidget;

// The workbook as the estimator sees it: one tab per sheet, one row per cell (reference,
// description, quantity, the kind of takeoff stored), and the add-in's commands, each run on
// the selected row's cell. A takeoff writes its quantity into the cell only when it was done.
class WorkbookWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit WorkbookWindow(HostSession &session, QWidget *parent = nullptr);

    // Runs the command on the selected cell as its menu item does; false when no cell is selected.
    bool runCommand(HostCommand command);
    bool openWorkbook(const QString &path);
    bool saveWorkbook(const QString &path);
    // Shows the current sheet's cells again.
    void refresh();
    QTableWidget *table() const { return m_table; }
    QTabBar *sheetTabs() const { return m_sheets; }
    // Selects a cell of the current sheet by reference; false when it has none.
    bool selectCell(const QString &reference);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    // Unsaved edits are never dropped without a question: true when they were saved or the
    // estimator chose to leave them; false on Cancel or when the save did not happen.
    bool editsSettled();
    void newWorkbook();
    void openWorkbookAsked();
    bool saveAsked();
    bool saveAsAsked();
    void addSheet();
    void addCell();
    void showError(const QString &text);
    void updateTitle();
    void descriptionEdited(int row, int column);
    QString currentSheet() const;

    HostSession &m_session;
    QTabBar *m_sheets;
    QTableWidget *m_table;
    bool m_filling = false;
};
