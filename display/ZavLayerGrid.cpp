/*
 * Shows a drawing's layers as table rows with a colour square, a visibility bulb, a freeze icon
 * for CAD and a name, and edits the texts that hold one character per layer. A caller picks the
 * column set with setCAD, makes the rows with setLayerRows and fills them with setRow; both setCAD
 * and setLayerRows drop the cells that were there. Colour, state and entry number are stored as
 * data on the cells, so they travel with their row when SortByName reorders the grid. After a sort
 * the row position no longer tells which layer is meant, and EntryOfRow gives the link back.
 */
#include "display/ZavLayerGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

// A text of exactly the layer count + 1 is left as it is. With 3 layers, "10" becomes "10111",
// five characters, while "1010" stays untouched.
void ExtendLayerText(QString &AText, int ALayerCount)
{
    if (AText.size() < ALayerCount + 1)
        AText += QString(ALayerCount + 2 - AText.size(), QLatin1Char('1'));
}

bool LayerVisible(const QString &AText, int AIndex)
{
    // The index counts from 0. An index the text does not reach, on either side, reads as visible,
    // so a short text hides no layer by being short.
    return AIndex < 0 || AIndex >= AText.size() || AText.at(AIndex) == QLatin1Char('1');
}

bool LayerFrozen(const QString &AText, int AIndex)
{
    return AIndex >= 0 && AIndex < AText.size() && AText.at(AIndex) == QLatin1Char('1');
}

void SetLayerChar(QString &AText, int AIndex, bool AOn)
{
    if (AIndex >= 0 && AIndex < AText.size())
        AText[AIndex] = AOn ? QLatin1Char('1') : QLatin1Char('0');
}

QPixmap LayerPicture(TLayerPicture APicture, int ASize)
{
    QPixmap pixmap(ASize, ASize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are given in a square of 20 by 20; a size of 40 doubles them.
    p.scale(ASize / 20.0, ASize / 20.0);
    switch (APicture) {
    case TLayerPicture::BulbOff:
    case TLayerPicture::BulbOn: {
        const bool on = APicture == TLayerPicture::BulbOn;
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.setBrush(on ? QColor(255, 222, 60) : QColor(200, 200, 200));
        p.drawEllipse(QRectF(4, 1.5, 12, 12));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(7, 13, 6, 5));
        break;
    }
    case TLayerPicture::Thawed:
    case TLayerPicture::Frozen: {
        const bool frozen = APicture == TLayerPicture::Frozen;
        const QColor colour = frozen ? QColor(40, 110, 220) : QColor(230, 150, 30);
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        if (frozen) {
            for (int i = 0; i < 3; ++i) {
                // Each stroke starts again from the unrotated painter; without save and restore
                // the shifts and turns would add up. The turns of 0, 60 and 120 degrees give a
                // star of six arms.
                p.save();
                p.translate(10, 10);
                p.rotate(60.0 * i);
                p.drawLine(QPointF(0, -8), QPointF(0, 8));
                p.restore();
            }
        } else {
            p.setBrush(colour);
            p.drawEllipse(QRectF(5, 5, 10, 10));
        }
        break;
    }
    case TLayerPicture::ClosePanel:
        p.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    }
    return pixmap;
}

namespace {

constexpr int EntryRole = Qt::UserRole + 1;
constexpr int StateRole = Qt::UserRole + 2;
constexpr int ColorRole = Qt::UserRole + 3;

// Names sort as users read them: without regard to letter case.
class NameItem : public QTableWidgetItem
{
public:
    // sortItems compares cells through this operator, so the order holds only for a column whose
    // cells are NameItem objects.
    bool operator<(const QTableWidgetItem &other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

QPixmap colourSquare(rtl::TColor color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // A size of 20 gives a side of 12 at offset 4; a very small size still gets a side of 4.
    const int side = std::max(4, size * 6 / 10);
    const int at = (size - side) / 2;
    p.fillRect(at, at, side, side, rtl::ToQColor(color));
    p.setPen(Qt::darkGray);
    // A one pixel outline covers one pixel more than the rectangle's width, so side - 1 keeps it
    // on the edge of the fill.
    p.drawRect(at, at, side - 1, side - 1);
    return pixmap;
}

} // namespace

TZavLayerGrid::TZavLayerGrid(QWidget *parent) : QTableWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setIconSize(QSize(m_rowHeight - 2, m_rowHeight - 2));
    setWordWrap(false);
    horizontalHeader()->setDefaultSectionSize(150);
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, rtl::ToQColor(HighlightColor));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    setCAD(false);
}

void TZavLayerGrid::setCAD(bool AIsCAD)
{
    // Set first, because NameColumn reads it in the lines below. The old rows have to go, as
    // column 2 changes its meaning between the name and the freeze icon.
    m_cad = AIsCAD;
    clearContents();
    setRowCount(0);
    setColumnCount(AIsCAD ? 4 : 3);
    for (int c = 0; c < NameColumn(); ++c)
        setColumnWidth(c, m_rowHeight);
    SizeNameColumn();
}

// Pictures are drawn for the row height in force when a cell is set, so the height belongs before
// the filling of the rows; cells already set keep their old pixmaps.
void TZavLayerGrid::setLayerRowHeight(int AHeight)
{
    m_rowHeight = AHeight;
    setIconSize(QSize(AHeight - 2, AHeight - 2));
    verticalHeader()->setDefaultSectionSize(AHeight);
    // The header holds rows at its minimum size or above, so the minimum is lowered to let small
    // heights through; a height of 3 lowers it to 3.
    verticalHeader()->setMinimumSectionSize(std::min(AHeight, 4));
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, AHeight);
    for (int c = 0; c < NameColumn(); ++c)
        setColumnWidth(c, AHeight);
    SizeNameColumn();
}

void TZavLayerGrid::setLayerRows(int ACount)
{
    clearContents();
    setRowCount(std::max(0, ACount));
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, m_rowHeight);
}

// Cells are made on first use, and the table owns them once setItem has taken them. Only the name
// cell is selectable, which keeps the highlight off the icon cells.
QTableWidgetItem *TZavLayerGrid::cell(int ARow, int AColumn)
{
    QTableWidgetItem *it = item(ARow, AColumn);
    if (!it) {
        it = AColumn == NameColumn() ? new NameItem : new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | (AColumn == NameColumn() ? Qt::ItemIsSelectable : Qt::NoItemFlags));
        setItem(ARow, AColumn, it);
    }
    return it;
}

void TZavLayerGrid::setRow(int ARow, int AEntry, const QString &AName, rtl::TColor AColor, bool AVisible, bool AFrozen)
{
    if (ARow < 0 || ARow >= rowCount())
        return;
    QTableWidgetItem *name = cell(ARow, NameColumn());
    name->setText(AName);
    name->setToolTip(AName);
    name->setData(EntryRole, AEntry);
    QTableWidgetItem *colour = cell(ARow, 0);
    colour->setData(ColorRole, qint64(AColor));
    colour->setData(Qt::DecorationRole, colourSquare(AColor, m_rowHeight - 2));
    colour->setTextAlignment(Qt::AlignCenter);
    setBulb(ARow, AVisible);
    if (m_cad)
        setFreezeIcon(ARow, AFrozen);
}

void TZavLayerGrid::setBulb(int ARow, bool AOn)
{
    if (ARow < 0 || ARow >= rowCount())
        return;
    QTableWidgetItem *it = cell(ARow, 1);
    // The state is kept beside the picture, since Bulb could not tell from a pixmap which one it
    // shows.
    it->setData(StateRole, AOn);
    it->setData(Qt::DecorationRole,
                LayerPicture(AOn ? TLayerPicture::BulbOn : TLayerPicture::BulbOff, m_rowHeight - 2));
}

bool TZavLayerGrid::Bulb(int ARow) const
{
    const QTableWidgetItem *it = item(ARow, 1);
    return it && it->data(StateRole).toBool();
}

void TZavLayerGrid::setFreezeIcon(int ARow, bool AFrozen)
{
    if (!m_cad || ARow < 0 || ARow >= rowCount())
        return;
    QTableWidgetItem *it = cell(ARow, 2);
    it->setData(StateRole, AFrozen);
    it->setData(Qt::DecorationRole,
                LayerPicture(AFrozen ? TLayerPicture::Frozen : TLayerPicture::Thawed, m_rowHeight - 2));
}

bool TZavLayerGrid::FreezeIcon(int ARow) const
{
    const QTableWidgetItem *it = m_cad ? item(ARow, 2) : nullptr;
    return it && it->data(StateRole).toBool();
}

QString TZavLayerGrid::Name(int ARow) const
{
    const QTableWidgetItem *it = item(ARow, NameColumn());
    return it ? it->text() : QString();
}

rtl::TColor TZavLayerGrid::Color(int ARow) const
{
    const QTableWidgetItem *it = item(ARow, 0);
    return it ? rtl::TColor(it->data(ColorRole).toLongLong()) : rtl::TColor(0);
}

int TZavLayerGrid::EntryOfRow(int ARow) const
{
    const QTableWidgetItem *it = item(ARow, NameColumn());
    return it ? it->data(EntryRole).toInt() : -1;
}

int TZavLayerGrid::RowOfEntry(int AEntry) const
{
    // Sorting breaks any fixed relation between entry and row, so the rows are searched from the
    // top and the first match wins.
    for (int r = 0; r < rowCount(); ++r)
        if (EntryOfRow(r) == AEntry)
            return r;
    return -1;
}

void TZavLayerGrid::SortByName()
{
    sortItems(NameColumn(), Qt::AscendingOrder);
}

void TZavLayerGrid::SelectRow(int ARow)
{
    if (ARow >= 0 && ARow < rowCount())
        setCurrentCell(ARow, NameColumn());
}

// With a widest name of 60 pixels, a style margin of 2 and three icon columns of 22, the sum is 60
// + 6 + 8 + 66 = 140, to which a needed scroll bar and the frame are added.
int TZavLayerGrid::WidthForNames() const
{
    int widest = 0;
    const QFontMetrics metrics(font());
    for (int r = 0; r < rowCount(); ++r)
        widest = std::max(widest, metrics.horizontalAdvance(Name(r)));
    // The name cell's own margins on both sides.
    int width = widest + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
    for (int c = 0; c < NameColumn(); ++c)
        width += columnWidth(c);
    if (rowCount() * m_rowHeight > viewport()->height())
        width += verticalScrollBar()->sizeHint().width();
    return width + 2 * frameWidth();
}

// A visible scroll bar has already narrowed the viewport, so its width is taken off only while it
// is still to come. A viewport of 200 with two icon columns of 22 and a coming bar of 15 leaves
// 141 for the name. The column does not go below 20, even when the icons use up the width.
void TZavLayerGrid::SizeNameColumn(int AMinimum)
{
    int width = viewport()->width();
    for (int c = 0; c < NameColumn(); ++c)
        width -= columnWidth(c);
    // Rows that do not all fit bring the vertical scroll bar, whose width the name gives up.
    if (rowCount() * m_rowHeight > viewport()->height() && !verticalScrollBar()->isVisible())
        width -= verticalScrollBar()->sizeHint().width();
    setColumnWidth(NameColumn(), std::max({AMinimum, width, 20}));
}

int TZavLayerGrid::GridStyleOf(int APanelStyle)
{
    if (APanelStyle == 1)
        return 2;
    if (APanelStyle == 2)
        return 1;
    // The value 20 is in neither range but still comes out as 20 from the last return, as do -1
    // and 27.
    if ((APanelStyle >= 0 && APanelStyle <= 19) || (APanelStyle >= 21 && APanelStyle <= 26))
        return APanelStyle;
    return 20;
}

void TZavLayerGrid::SetStyle(int APanelStyle)
{
    m_style = GridStyleOf(APanelStyle);
    viewport()->update();
}

void TZavLayerGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    SizeNameColumn();
}
