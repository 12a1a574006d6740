#pragma once
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvStyleSet.h"
#include "dialogs/ZavStyleExample.h"

#include <QPointer>
#include <QScrollArea>

class TZavCustomCellList;
class QVBoxLayout;

// The styles a legend adds for cells with these style indexes: each index not shown yet, in the
// order first met; `shown` records them.
QList<int> NewLegendStyles(const QList<int> &cellStyles, QList<int> &shown);

// The legend window: one row per style, its sample and its name, in the order first met.
class TdlgAdvStyleLegend : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvStyleLegend(QWidget *parent = nullptr);

    QPointer<TZavAdvStyleSet> Styleset;
    // Raised by the Close button; without a handler the button closes the form.
    TNotifyEvent OnCloseDialog;
    QString RegistryKey() const { return RegKey(); }
    void setRegistryKey(const QString &key) { setRegKey(key); }

    QScrollArea *sbStyles;

    // Adds a row for each style of the cells not shown yet.
    void RefreshStyles(TZavCustomCellList *cellList);
    // Removes every row and forgets which styles are shown.
    void Clear();
    // The rows from the top: each one's style index.
    QList<int> RowStyles() const;
    // The row of a style: its sample and its name label.
    TZavStyleExample *RowSample(int row) const;
    QString RowName(int row) const;

private:
    void addRow(int styleIndex);

    QWidget *m_rows;
    QVBoxLayout *m_rowLayout;
    QList<int> m_shown;
};

// The legend beside the drawing: a window kept open without a modal run, filled from a cell
// list and the style sets, refreshed when styles change and closed on request.
class TAdvStyleLegendDlg : public TZavAdvBasePanelDlgNP
{
    Q_OBJECT
public:
    explicit TAdvStyleLegendDlg(QObject *owner);
    ~TAdvStyleLegendDlg() override;

    QPointer<TZavAdvStyleSet> Styleset;
    TNotifyEvent OnDialogClose;
    bool LegendVisible() const { return m_legend != nullptr; }
    TdlgAdvStyleLegend *Legend() const { return m_legend; }

    // Creates and shows the legend (owned by AOwner, else by this component) unless it exists.
    void StyleLegendOpen(TZavCustomCellList *cellList, QWidget *aOwner = nullptr);
    void StyleLegendRefresh(TZavCustomCellList *cellList);
    void StyleLegendClear();
    // Closes and frees the legend.
    void StyleLegendHide();
    // Closes the legend and forgets it; its owner frees it.
    void StyleLegendClose();
    void StyleLegendRestore();
    void InitDialog() override;

private:
    QPointer<TdlgAdvStyleLegend> m_legend;
    std::unique_ptr<TdlgAdvStyleLegend> m_ownLegend;
};
