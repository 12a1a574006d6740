/*
 * Draws the small widgets of the colour dialog and runs the panel that offers close named colours.
 * The grid and the picture box hand mouse and key input to their owner through callbacks that may
 * be left empty. The grid stores no colours but asks CellColor for them while it paints, so the
 * owner has to call update() when they change. In Tfrm_CloseColors, AddColor makes one radio
 * button per colour and SelectItem turns the chosen button into the alternate colour and name. The
 * colours should be added before the form is shown, because FormShow chooses the first one.
 */
#include "dialogs/SelectColorDlg.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ColorCellGrid::ColorCellGrid(int rows, QWidget *parent) : QWidget(parent), m_rows(rows)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kColumns * kCellSize, rows * kCellSize);
}

void ColorCellGrid::setRowCount(int rows)
{
    m_rows = rows;
    setFixedSize(kColumns * kCellSize, rows * kCellSize);
    update();
}

// An index outside the grid leaves the old selection in place. OnCellClick is not called from
// here, so code can move the selection without setting off the owner's click handling.
void ColorCellGrid::setSelected(int index)
{
    if (index < 0 || index >= m_rows * kColumns)
        return;
    m_selected = index;
    update();
}

QPoint ColorCellGrid::CellOrigin(int index) const
{
    // Index 10 is column 2 of row 1, so its origin is (48, 24).
    return QPoint(index % kColumns * kCellSize, index / kColumns * kCellSize);
}

int ColorCellGrid::CellAt(const QPoint &p) const
{
    // Negative points must be refused before the division: -5 / 24 is 0 in C++, which would count
    // as the first column.
    if (p.x() < 0 || p.y() < 0)
        return -1;
    const int column = p.x() / kCellSize, row = p.y() / kCellSize;
    if (column >= kColumns || row >= m_rows)
        return -1;
    return row * kColumns + column;
}

void ColorCellGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (int index = 0; index < m_rows * kColumns; ++index) {
        const QPoint origin = CellOrigin(index);
        if (const auto colour = CellColor ? CellColor(index) : std::nullopt) {
            const QRect inner(origin + QPoint(3, 3), QSize(kCellSize - 6, kCellSize - 6));
            painter.fillRect(inner, rtl::ToQColor(*colour));
            painter.setPen(Qt::black);
            // A one-pixel pen draws one pixel beyond the given width and height, so the rectangle
            // is made one smaller to keep the outline on the edge of the 18-pixel fill.
            painter.drawRect(inner.adjusted(0, 0, -1, -1));
        }
        if (index == m_selected) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, hasFocus() ? Qt::SolidLine : Qt::DotLine));
            painter.drawRect(QRect(origin, QSize(kCellSize - 1, kCellSize - 1)));
        }
    }
}

void ColorCellGrid::mousePressEvent(QMouseEvent *event)
{
    const int index = CellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || index < 0)
        return;
    setFocus();
    // The selection changes before the callback runs, so the owner already sees the new cell in
    // Selected().
    setSelected(index);
    if (OnCellClick)
        OnCellClick(index);
}

void ColorCellGrid::keyPressEvent(QKeyEvent *event)
{
    int next = m_selected;
    switch (event->key()) {
    case Qt::Key_Left:
        next -= 1;
        break;
    case Qt::Key_Right:
        next += 1;
        break;
    case Qt::Key_Up:
        next -= kColumns;
        break;
    case Qt::Key_Down:
        next += kColumns;
        break;
    // Space reports the current cell again without moving.
    case Qt::Key_Space:
        if (OnCellClick)
            OnCellClick(m_selected);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps work on the index, so Right from cell 7 goes to cell 8, the start of the next row. A
    // step off the grid, such as Up from cell 3 to -5, is dropped and not reported.
    if (next >= 0 && next < m_rows * kColumns) {
        setSelected(next);
        if (OnCellClick)
            OnCellClick(next);
    }
}

PictureBox::PictureBox(QSize size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), Picture);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (OnPress)
        OnPress(event->button(), event->position().toPoint());
}

// Qt keeps sending the mouse to the widget where the button went down, so the point reported here
// can lie outside the picture.
void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnRelease)
        OnRelease(event->button(), event->position().toPoint());
}

ColorSwatch::ColorSwatch(QSize size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size);
}

void ColorSwatch::setColor(rtl::TColor colour)
{
    m_color = colour;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), rtl::ToQColor(m_color));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

Tfrm_CloseColors::Tfrm_CloseColors(QWidget *parent) : TdlgAdvBasePanelNP(parent)
{
    setObjectName(QStringLiteral("frm_CloseColors"));
    setBorderStyle(bsSizeable);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumSize(261, 255);
    setMaximumSize(400, 300);
    resize(261, 255);
    PosSaver->DefaultWidth = 261;
    PosSaver->DefaultHeight = 255;
    setButtonsAtBottom(true);

    m_captions[0] = new TZavAdvLabel(QStringLiteral("Selected Color:"), pnlDlgMain);
    lblSelectedName = new TZavAdvLabel(QString(), pnlDlgMain);
    swSelected = new ColorSwatch(QSize(40, 20), pnlDlgMain);
    m_captions[1] = new TZavAdvLabel(QStringLiteral("Alternate Color:"), pnlDlgMain);
    lblAlternateName = new TZavAdvLabel(QString(), pnlDlgMain);
    swAlternate = new ColorSwatch(QSize(40, 20), pnlDlgMain);
    rgAlternate = new TZavAdvOfficeRadioGroup(pnlDlgMain);
    rgAlternate->Caption = QStringLiteral("Alternate Colors");
    m_itemArea = new QWidget(rgAlternate);
    SetAlign(m_itemArea, alClient);
    rgAlternate->setContentsMargins(8, 16, 8, 4);
    new QGridLayout(m_itemArea);
    // This has to come last, since layoutRows places the labels, swatches and radio group made
    // above.
    layoutRows();
}

void Tfrm_CloseColors::layoutRows()
{
    const int width = pnlDlgMain->width();
    // Each row: its caption, the colour's name, and the swatch kept 28 pixels from the right.
    for (int row = 0; row < 2; ++row) {
        // The rows start at 8 and 36. The name label ends 72 pixels from the right edge, which
        // leaves a gap of 4 before the swatch; the lower limit of 0 keeps a narrow panel from
        // giving a negative width.
        const int top = 8 + row * 28;
        m_captions[row]->setGeometry(8, top + 2, 90, 16);
        (row == 0 ? lblSelectedName : lblAlternateName)
            ->setGeometry(100, top + 2, std::max(0, width - 100 - 40 - 32), 16);
        (row == 0 ? swSelected : swAlternate)->move(width - 28 - 40, top);
    }
    rgAlternate->setGeometry(8, 64, std::max(0, width - 16), std::max(0, pnlDlgMain->height() - 72));
}

void Tfrm_CloseColors::resizeEvent(QResizeEvent *event)
{
    TdlgAdvBasePanelNP::resizeEvent(event);
    layoutRows();
}

void Tfrm_CloseColors::setSelectedColor(rtl::TColor colour)
{
    m_selected = colour;
    swSelected->setColor(colour);
}

void Tfrm_CloseColors::setSelectedColorName(const QString &name)
{
    lblSelectedName->setText(name);
}

void Tfrm_CloseColors::AddColor(rtl::TColor colour, const QString &name)
{
    auto *button = new QRadioButton(name, m_itemArea);
    // The cast relies on the constructor having given m_itemArea a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(m_itemArea->layout());
    const int index = static_cast<int>(m_items.size());
    // Buttons fill two columns row by row: item 3 goes to row 1, column 1.
    grid->addWidget(button, index / 2, index % 2);
    m_items.append({button, colour});
    // The captured index is the item's place in m_items, so it stays right as long as items are
    // only appended. The button being switched off also sends toggled, which is ignored.
    connect(button, &QRadioButton::toggled, this, [this, index](bool on) {
        if (on)
            SelectItem(index);
    });
}

void Tfrm_CloseColors::SelectItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    const Item &item = m_items[index];
    // Checking the button sends toggled, which calls SelectItem again for the same index. That
    // inner call finds the button checked and goes no deeper; both calls then store the same
    // values.
    if (!item.button->isChecked())
        item.button->setChecked(true);
    m_alternate = item.color;
    m_alternateName = item.button->text();
    lblAlternateName->setText(m_alternateName);
    swAlternate->setColor(m_alternate);
}

void Tfrm_CloseColors::FormShow()
{
    TdlgAdvBasePanelNP::FormShow();
    // With no items this does nothing, and the alternate colour stays black with an empty name.
    SelectItem(0);
}
