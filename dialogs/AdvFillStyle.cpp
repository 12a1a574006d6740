/*
 * Lets the user pick a fill code from a grid of painted samples and shows the choice in a second
 * box. Painting and clicking share the same cell arithmetic, and two mapping functions translate
 * between cells and codes. Both boxes are plain widgets whose events arrive in the form's
 * eventFilter; a click there becomes a cell, then a code, then a repaint of the sample.
 */
#include "dialogs/AdvFillStyle.h"

#include "model/DrawingHelpers.h"
#include "model/ZavStyleExample.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The last cell that holds a code: row 6, column 5, as 6 * 8 + 5 = 53.
constexpr int kSolidCell = 53;

} // namespace

int FillCodeOfPickerCell(int cell)
{
    if (cell == 0)
        return 1;
    if (cell == kSolidCell)
        return 0;
    if (cell >= 1 && cell <= 52)
        return cell + 1;
    // Covers cells 54 and 55 and also the -1 of FillPickerCellAt, so the two calls can be chained
    // without a check between them.
    return -1;
}

int PickerCellOfFillCode(int fillCode)
{
    if (fillCode == 1)
        return 0;
    if (fillCode == 0)
        return kSolidCell;
    // Cell and code numbers overlap here: code 53 is in cell 52, while cell 53 stands for code 0.
    if (fillCode >= 2 && fillCode <= 53)
        return fillCode - 1;
    return -1;
}

int FillPickerCellAt(const QPoint &p, const QSize &gridSize)
{
    // Whole-number division leaves a strip at the right and bottom. A grid 420 wide has columns of
    // 52, so x = 417 gives column 8, which is refused below.
    const int a = gridSize.width() / kFillPickerColumns;
    const int h = gridSize.height() / kFillPickerRows;
    // Negative points must go before the division, which rounds towards zero and would put x = -3
    // in column 0. The size check prevents a division by zero.
    if (a <= 0 || h <= 0 || p.x() < 0 || p.y() < 0)
        return -1;
    const int column = p.x() / a, row = p.y() / h;
    if (column >= kFillPickerColumns || row >= kFillPickerRows)
        return -1;
    return row * kFillPickerColumns + column;
}

void PaintFillPickerGrid(QPainter &painter, const QSize &gridSize, const QColor &emptyCells)
{
    const int a = gridSize.width() / kFillPickerColumns;
    const int h = gridSize.height() / kFillPickerRows;
    painter.fillRect(QRect(QPoint(0, 0), gridSize), Qt::white);
    // With a step of 0 the line loops below would never end.
    if (a <= 0 || h <= 0)
        return;
    paint::Graphics graphics(&painter);
    const QPen black = paint::GraphicsPen(Qt::black, 1);
    for (int y = h; y < gridSize.height(); y += h)
        graphics.DrawLine(black, QPointF(0, y), QPointF(kFillPickerColumns * a, y));
    // The line between the last two columns stops above the bottom row, where cells 54 and 55 form
    // one empty block.
    for (int x = a; x < gridSize.width(); x += a)
        graphics.DrawLine(black, QPointF(x, 0), QPointF(x, x == 7 * a ? 6 * h - 1 : kFillPickerRows * h));
    // Starts at 1 because cell 0, no fill, simply stays white.
    for (int cell = 1; cell <= kSolidCell; ++cell) {
        // Keeps each sample one pixel clear of the lines. With cells of 52 by 30, cell 10 is
        // column 2, row 1, and is filled from (105, 31) at 50 by 28.
        const QRect inside(a * (cell % kFillPickerColumns) + 1, h * (cell / kFillPickerColumns) + 1, a - 2, h - 2);
        graphics.FillRectangle(FillStyleBrush(rtl::clBlack, FillCodeOfPickerCell(cell)), inside);
    }
    // Comes last, to cover the cell lines that run into the empty block.
    graphics.FillRectangle(QBrush(emptyCells), QRect(6 * a, 6 * h, 2 * a, h));
}

namespace {

// A widget painted and clicked through its owner's event filter.
QWidget *paintBox(QWidget *parent, QObject *filter)
{
    auto *box = new QWidget(parent);
    box->setMouseTracking(true);
    box->installEventFilter(filter);
    return box;
}

} // namespace

TdlgAdvFillStyle::TdlgAdvFillStyle(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("dlgAdvFillStyle"));
    setWindowTitle(QStringLiteral("Select Fill Pattern"));
    resize(420, 296);
    PosSaver->DefaultWidth = 420;
    PosSaver->DefaultHeight = 296;
    setINISection(QStringLiteral("Fill Style Dialog"));
    setUseINI(true);

    PaintBox1 = paintBox(pnlDlgMain, this);
    SetAlign(PaintBox1, alClient);
    pnlSample = new TZavAdvGroupBox(pnlButtons);
    pnlSample->setBorderWidth(1);
    auto *caption = new TZavAdvLabel(QStringLiteral("Selected:"), pnlSample);
    caption->resize(caption->sizeHint());
    SetAlign(caption, alTop);
    PaintBox2 = paintBox(pnlSample, this);
    SetAlign(PaintBox2, alClient);
    pnlButtons->installEventFilter(this);
    layoutSamplePanel();
}

void TdlgAdvFillStyle::layoutSamplePanel()
{
    // QRect's bottom is the last row inside, hence the + 1. A button at y = 40 with height 26 has
    // bottom 65, so the sample starts at 82.
    const int top = btnCancel->geometry().bottom() + 1 + 16;
    pnlSample->setGeometry(8, top, std::max(0, pnlButtons->width() - 16), std::max(0, pnlButtons->height() - 16 - top));
}

void TdlgAdvFillStyle::setFillPattern(int code)
{
    // Any code is stored as given; one outside 0 to 53 leaves the sample box without a sample.
    m_fillPattern = code;
    PaintBox2->update();
}

void TdlgAdvFillStyle::ClickAt(const QPoint &p)
{
    const int code = FillCodeOfPickerCell(FillPickerCellAt(p, PaintBox1->size()));
    // Code 0 is a real choice, solid, so only -1 is turned away, and a click on an empty cell
    // keeps the current pattern.
    if (code >= 0)
        setFillPattern(code);
}

bool TdlgAdvFillStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnlButtons && event->type() == QEvent::Resize) {
        // The buttons are arranged first, because layoutSamplePanel measures from where Cancel
        // ends up.
        pnlButtonsResize(pnlButtons);
        layoutSamplePanel();
    } else if (watched == PaintBox1) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(PaintBox1);
            PaintFillPickerGrid(painter, PaintBox1->size(), pnlButtons->palette().color(QPalette::Window));
            return true;
        }
        case QEvent::MouseMove:
            m_lastPointer = static_cast<QMouseEvent *>(event)->position().toPoint();
            break;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_lastPointer = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton)
                ClickAt(m_lastPointer);
            break;
        }
        default:
            break;
        }
    } else if (watched == PaintBox2 && event->type() == QEvent::Paint) {
        if (m_fillPattern >= 0 && m_fillPattern <= 53) {
            QPainter painter(PaintBox2);
            PaintFillSample(painter, QRect(QPoint(0, 0), QPoint(PaintBox2->width(), PaintBox2->height())),
                            m_fillPattern, LineColor);
        }
        return true;
    }
    return TdlgAdvBasePanelNP::eventFilter(watched, event);
}

#include "moc_AdvFillStyle.cpp"
