#pragma once
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControlsLabels.h"

// The fill-style picker shows every fill code as a cell of an 8 x 7 grid: cell 0 no fill (code
// 1), cells 1 to 52 the hatch codes 2 to 53, cell 53 solid (code 0); cells 54 and 55 hold none.
inline constexpr int kFillPickerColumns = 8;
inline constexpr int kFillPickerRows = 7;
// The fill code of a picker cell; -1 for a cell that holds none.
int FillCodeOfPickerCell(int cell);
// The picker cell of a fill code; -1 for a code the picker does not offer.
int PickerCellOfFillCode(int fillCode);
// The cell under a point of a grid of that size; -1 outside the eight columns and seven rows.
int FillPickerCellAt(const QPoint &p, const QSize &gridSize);
// Paints the whole grid: white, the black cell lines, each code's sample in black.
void PaintFillPickerGrid(QPainter &painter, const QSize &gridSize, const QColor &emptyCells);

class FillPatternGrid;

class TdlgAdvFillStyle : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgAdvFillStyle(QWidget *parent = nullptr);

    // The colour the chosen sample is drawn in.
    rtl::TColor LineColor = rtl::clBlack;
    int FillPattern() const { return m_fillPattern; }
    void setFillPattern(int code);

    QWidget *PaintBox1; // the grid
    QWidget *PaintBox2; // the chosen sample
    TZavAdvGroupBox *pnlSample;

    // A click on the grid at a point: chooses the cell's code, where it holds one.
    void ClickAt(const QPoint &p);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutSamplePanel();

    int m_fillPattern = 1;
    QPoint m_lastPointer;
};
