/*
 * Lists a drawing's external references in a grid and copies them to the clipboard as
 * tab-separated text. The grid and the text both take their cells from cellsOf(), so they show the
 * same values. XRefCollection must be filled before the dialog is shown, because FormShow() builds
 * the rows from it. The Copy button and the copy key both end in CopyGrid(), which reads the
 * collection and not the grid.
 */
#include "workspace/prompts/dlgXRefs.h"

#include "workspace/FormLayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order here must match the cells cellsOf() returns, and the grid is created with this many
// columns.
const QStringList kHeader = {QStringLiteral("Filename"), QStringLiteral("Loaded"), QStringLiteral("Path")};

QStringList cellsOf(const ExternalReference &reference)
{
    // The folder is given only for a loaded reference; otherwise the path cell is empty.
    return {reference.FileName, reference.Loaded ? QStringLiteral("Yes") : QStringLiteral("No"),
            reference.Loaded ? reference.Folder : QString()};
}

} // namespace

QString ExternalReferencesText(const QList<ExternalReference> &references)
{
    // The header is always the first row, so an empty list gives the header alone. An unloaded
    // a.dwg becomes a.dwg, tab, No, tab, with the empty path kept so that the columns line up when
    // pasted.
    QStringList rows{kHeader.join(u'\t')};
    for (const ExternalReference &reference : references)
        rows.append(cellsOf(reference).join(u'\t'));
    return rows.join(u'\n');
}

Tdlg_XRefs::Tdlg_XRefs(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgXRefs"));
    setINISection(QStringLiteral("External References Dialog"));
    setBorderStyle(bsSizeable);

    auto *column = new QVBoxLayout;
    ClientArea(pnlDlgMain, column);
    Grid = new QTableWidget(1, 3);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(kHeader);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid->setColumnWidth(0, 107);
    Grid->setColumnWidth(1, 64);
    Grid->setColumnWidth(2, 259);
    // Key presses go to the grid when it has the focus, so the dialog has to filter them to catch
    // the copy key.
    Grid->installEventFilter(this);
    column->addWidget(Grid);

    btnCancel->hide();
    btnCopy = new TZavAdvGlowButton(QStringLiteral("Copy"), pnlButtons);
    btnCopy->setFixedSize(btnOK->size());
    const auto placeCopy = [this](QObject *sender) {
        // The base layout places OK first, since Copy is positioned from it. With OK at y 8 and 25
        // high, Copy lands at 8 + 37 = 45, half a button's height below OK.
        pnlButtonsResize(sender);
        btnCopy->move(btnOK->x(), btnOK->y() + btnOK->height() * 3 / 2);
    };
    pnlButtons->OnResize = placeCopy;
    // Run once by hand so that Copy has its place before the first resize.
    placeCopy(pnlButtons);
    connect(btnCopy, &QPushButton::clicked, this, [this] { CopyGrid(); });
}

void Tdlg_XRefs::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // Replaces the single row made in the constructor; with no references the grid shows only its
    // header.
    Grid->setRowCount(static_cast<int>(XRefCollection.size()));
    QFont cellFont = Grid->font();
    cellFont.setPointSize(font().pointSize());
    for (int row = 0; row < XRefCollection.size(); ++row) {
        const QStringList cells = cellsOf(XRefCollection.at(row));
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            item->setFont(cellFont);
            // The grid takes ownership of the item and deletes the one it replaces, so showing the
            // dialog again does not leak.
            Grid->setItem(row, column, item);
        }
    }
}

void Tdlg_XRefs::CopyGrid()
{
    QGuiApplication::clipboard()->setText(ExternalReferencesText(XRefCollection));
}

bool Tdlg_XRefs::eventFilter(QObject *watched, QEvent *event)
{
    // The grid's own copy request is always allowed, and copies the whole grid.
    if (watched == Grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        CopyGrid();
        // Returning true ends the event here, so the table does not handle the key as well.
        return true;
    }
    return TdlgAdvBasePanelNP::eventFilter(watched, event);
}

void Tdlg_XRefs::PosSaverRestoring(QObject *sender)
{
    TdlgAdvBasePanelNP::PosSaverRestoring(sender);
    // The current width is the fallback, so without a stored value the columns keep the
    // constructor's 107 and 64. The Path column's width is not stored and starts at 259 in each
    // new dialog.
    Grid->setColumnWidth(0, PosSaver->restoreInteger(QStringLiteral("Grid Col 0 Width"), Grid->columnWidth(0)));
    Grid->setColumnWidth(1, PosSaver->restoreInteger(QStringLiteral("Grid Col 1 Width"), Grid->columnWidth(1)));
}

void Tdlg_XRefs::PosSaverSaving(QObject *sender)
{
    TdlgAdvBasePanelNP::PosSaverSaving(sender);
    // These key names must stay the same as those in PosSaverRestoring(), or the saved widths
    // would not be found.
    PosSaver->saveInteger(QStringLiteral("Grid Col 0 Width"), Grid->columnWidth(0));
    PosSaver->saveInteger(QStringLiteral("Grid Col 1 Width"), Grid->columnWidth(1));
}
