/*
 * Shows drawing styles in a four-column table whose last two columns hold the row kind and style
 * index as text. Sets and styles are appended as rows in display order, so a style belongs to the
 * nearest set row above it. Once the rows are in, CompleteGroups folds the table to the set in row
 * 0 and hides the two bookkeeping columns. Clicks go through ClickRow, which either unfolds
 * another set or reports the picked style. Folding works by hiding rows, and the list of hidden
 * row numbers has to match the table for them to be shown again.
 */
#include "dialogs/ZavAdvStylePalette.h"

#include "dialogs/ZavStyleExample.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString kGroupKind = QStringLiteral("G");
const QString kStyleKind = QStringLiteral("S");

// Grows and shrinks the caption column with the grid.
class GridResizeWatch : public QObject
{
public:
    // Being a child of the grid, the watch is freed with it, so nobody has to keep the pointer.
    GridResizeWatch(QTableWidget *grid) : QObject(grid), m_grid(grid) { grid->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid && event->type() == QEvent::Resize) {
            const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            // Room for the scroll bar is left even while it is not shown. With a grid 300 wide, a
            // sample column of 64 and a bar of 17, the caption gets 219; a very narrow grid gives
            // 0 instead of a negative width.
            m_grid->setColumnWidth(
                TZavADVStylePalette::ColCaption,
                std::max(0, m_grid->width() - m_grid->columnWidth(TZavADVStylePalette::ColSample) - scrollBar));
        }
        // The event is only observed; returning true would keep the resize from the grid itself.
        return false;
    }

private:
    QTableWidget *m_grid;
};

} // namespace

TZavADVStylePalette::TZavADVStylePalette(QWidget *parent) : QWidget(parent)
{
    const int ppi = shell::ScreenMetrics().pixelsPerInch();
    // Sizes are given for 96 pixels per inch and scaled from there: at 144 the 36 becomes 54.
    m_buttonHeight = rtl::RoundToInt(ppi * 36 / 96.0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(this);
    layout->addWidget(m_grid);
    m_grid->setCursor(Qt::ArrowCursor);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setShowGrid(false);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultSectionSize(rtl::RoundToInt(ppi * 64 / 96.0));
    m_grid->verticalHeader()->setDefaultSectionSize(m_buttonHeight);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setFont(font());
    QPalette highlight = m_grid->palette();
    highlight.setColor(QPalette::Highlight, QColor(100, 149, 237));
    m_grid->setPalette(highlight);
    m_grid->setColumnCount(4);
    m_grid->setRowCount(1);
    new GridResizeWatch(m_grid);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { ClickRow(row); });
}

TZavADVStylePalette::~TZavADVStylePalette()
{
    showAllRowsAndColumns();
    m_grid->clear();
}

void TZavADVStylePalette::setButtonHeight(int value)
{
    if (value != m_buttonHeight)
        m_buttonHeight = value;
}

QString TZavADVStylePalette::cellText(int row, int column) const
{
    // A cell that was never filled has no item and reads as empty, which is how AddStyle
    // recognises the blank first row.
    const QTableWidgetItem *item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

void TZavADVStylePalette::setCell(int row, int column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (column == ColCaption)
        item->setToolTip(text.trimmed());
    // The grid takes ownership of the item and deletes the one it replaces.
    m_grid->setItem(row, column, item);
}

bool TZavADVStylePalette::isGroupRow(int row) const
{
    return cellText(row, ColKind) == kGroupKind;
}

void TZavADVStylePalette::showAllRowsAndColumns()
{
    m_grid->setColumnHidden(ColKind, false);
    m_grid->setColumnHidden(ColIndex, false);
    // The stored numbers stay valid because new rows are only appended; Clear calls this before it
    // drops the rows.
    for (int row : std::as_const(m_hiddenRows))
        m_grid->setRowHidden(row, false);
    m_hiddenRows.clear();
}

void TZavADVStylePalette::hideKindAndIndex()
{
    m_grid->setColumnHidden(ColKind, true);
    m_grid->setColumnHidden(ColIndex, true);
}

void TZavADVStylePalette::Clear()
{
    showAllRowsAndColumns();
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    // One blank row stays, as after construction, and the first set or style added fills it.
    m_grid->setRowCount(1);
    m_firstSet = true;
    m_shownGroup = -1;
    m_lastClicked = 0;
}

void TZavADVStylePalette::AddGroup(const QString &buttonCaption, int)
{
    // Rows and columns stay unhidden after this, so CompleteGroups or ShowGroup has to follow the
    // last addition.
    showAllRowsAndColumns();
    int row;
    if (m_firstSet && m_grid->rowCount() == 1) {
        row = 0;
        m_shownGroup = 0;
    } else {
        row = m_grid->rowCount();
        m_grid->insertRow(row);
    }
    m_firstSet = false;
    setCell(row, ColCaption, buttonCaption);
    setCell(row, ColKind, kGroupKind);
    setCell(row, ColIndex, QString());
    // A set has no sample, so its caption takes the sample column as well.
    m_grid->setSpan(row, ColCaption, 1, 2);
}

void TZavADVStylePalette::AddStyle(const QString &styleCaption, const TZavStyleInfo &styleInfo)
{
    int row;
    if (m_firstSet && m_grid->rowCount() == 1 && cellText(0, ColKind).isEmpty()) {
        row = 0;
    } else {
        row = m_grid->rowCount();
        m_grid->insertRow(row);
    }
    m_firstSet = false;
    setCell(row, ColCaption, styleCaption);
    setCell(row, ColKind, kStyleKind);
    setCell(row, ColIndex, rtl::IntToStr(styleInfo.StyleIndex));

    const int width = m_grid->columnWidth(ColSample), height = m_grid->rowHeight(row);
    // The picture leaves 4 pixels of the cell free in both directions: a 64 by 36 cell gives 60 by
    // 32. The rectangle below ends at 59, 31 because its corner points are inclusive.
    QImage picture(std::max(1, width - 4), std::max(1, height - 4), QImage::Format_RGB888);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the image is turned into a pixmap.
        QPainter painter(&picture);
        paint::TCanvas canvas(&painter);
        canvas.Font = CanvasFontOf(m_grid->font());
        PaintStyleSample(canvas, QRect(QPoint(0, 0), QPoint(width - 5, height - 5)), styleInfo);
    }
    auto *sample = new QLabel;
    sample->setAlignment(Qt::AlignCenter);
    sample->setPixmap(QPixmap::fromImage(picture));
    // Lets clicks on the sample through to the grid, which would otherwise not report them as cell
    // clicks.
    sample->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_grid->setCellWidget(row, ColSample, sample);
}

void TZavADVStylePalette::CompleteGroups()
{
    ShowGroup(0);
}

void TZavADVStylePalette::ShowGroup(int row)
{
    showAllRowsAndColumns();
    int set = -1;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // The set row last passed owns the rows after it. With sets in rows 0 and 3 and styles in
        // 1, 2 and 4, ShowGroup(3) hides 1 and 2. Set rows are never hidden, nor are styles above
        // the first set.
        if (isGroupRow(r))
            set = r;
        else if (set >= 0 && set != row)
            m_hiddenRows.append(r);
    }
    for (int r : std::as_const(m_hiddenRows))
        m_grid->setRowHidden(r, true);
    hideKindAndIndex();
}

void TZavADVStylePalette::ClickRow(int row)
{
    // A repeated click on the same row raises no second event.
    if (row == m_lastClicked || row < 0 || row >= m_grid->rowCount())
        return;
    if (isGroupRow(row)) {
        // Painting is held back so that unhiding and hiding rows appears as one change.
        setUpdatesEnabled(false);
        ShowGroup(row);
        m_shownGroup = row;
        if (OnGroupSelect)
            OnGroupSelect(this);
        setUpdatesEnabled(true);
    } else if (cellText(row, ColKind) == kStyleKind) {
        m_selectedStyle = rtl::StrToIntDef(cellText(row, ColIndex), 0);
        if (OnStyleSelect)
            OnStyleSelect(m_selectedStyle, this);
    }
    m_lastClicked = row;
}

void TZavADVStylePalette::setSelectedStyle(int index)
{
    m_selectedStyle = index;
    setUpdatesEnabled(false);
    showAllRowsAndColumns();
    const QString wanted = rtl::IntToStr(index);
    int set = -1, found = -1;
    // Stops at the first row with the wanted index, leaving its set row in set; a duplicate
    // further down is not reached.
    for (int r = 0; r < m_grid->rowCount() && found < 0; ++r) {
        if (isGroupRow(r))
            set = r;
        else if (cellText(r, ColKind) == kStyleKind && cellText(r, ColIndex) == wanted)
            found = r;
    }
    if (found >= 0) {
        m_shownGroup = set;
        ShowGroup(set);
        // Moving the current cell from code does not emit cellClicked, so no select event follows.
        m_grid->setCurrentCell(found, ColCaption);
    } else {
        ShowGroup(m_shownGroup);
    }
    setUpdatesEnabled(true);
}

QStringList TZavADVStylePalette::VisibleCaptions() const
{
    QStringList captions;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!m_grid->isRowHidden(r))
            captions << cellText(r, ColCaption);
    return captions;
}

#include "moc_ZavAdvStylePalette.cpp"
