#pragma once
// The layer list shared by the layer panel and the layers dialog, and the layer texts both keep.
//
// A visibility text holds one character per layer, "1" visible and anything else hidden; a
// frozen text "1" frozen. The character of CAD layer k (from 0), or of PDF layer number k, is at
// position k + 1. A position beyond the end of a text counts as visible (not frozen for a frozen
// text read with LayerFrozen).
#include "model/FileKinds.h"
#include "platform/rtl/Color.h"

#include <QPixmap>
#include <QTableWidget>

// Extends a text shorter than the layer count + 1 with "1" to the layer count + 2 characters.
void ExtendLayerText(QString &AText, int ALayerCount);
// The visibility of a layer index in a visibility text.
bool LayerVisible(const QString &AText, int AIndex);
// Whether a frozen text marks a layer index frozen.
bool LayerFrozen(const QString &AText, int AIndex);
// Writes a layer's character ("1" or "0"); a position beyond the text is left alone.
void SetLayerChar(QString &AText, int AIndex, bool AOn);

// The pictures of the layer controls, drawn for the size asked.
enum class TLayerPicture { BulbOff, BulbOn, Thawed, Frozen, ClosePanel };
QPixmap LayerPicture(TLayerPicture APicture, int ASize);

// Columns: 0 the layer's colour, 1 the visibility bulb, 2 the freeze icon (CAD only), then the
// name. Each row remembers the row-mapping entry it shows, so a sorted grid still finds it.
class TZavLayerGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TZavLayerGrid(QWidget *parent = nullptr);

    // The highlight colour of the selected name cell.
    static constexpr rtl::TColor HighlightColor = 15570276;

    void setCAD(bool AIsCAD);
    bool IsCAD() const { return m_cad; }
    int NameColumn() const { return m_cad ? 3 : 2; }
    // Row height; the icons are two pixels smaller.
    void setLayerRowHeight(int AHeight);
    int LayerRowHeight() const { return m_rowHeight; }

    void setLayerRows(int ACount);
    void setRow(int ARow, int AEntry, const QString &AName, rtl::TColor AColor, bool AVisible, bool AFrozen);
    void setBulb(int ARow, bool AOn);
    bool Bulb(int ARow) const;
    void setFreezeIcon(int ARow, bool AFrozen);
    bool FreezeIcon(int ARow) const;
    QString Name(int ARow) const;
    rtl::TColor Color(int ARow) const;
    // The row-mapping entry a shown row stands for; -1 for a row that shows none.
    int EntryOfRow(int ARow) const;
    int RowOfEntry(int AEntry) const;
    void SortByName();
    // Selects the row's name cell, the only cell that shows the selection.
    void SelectRow(int ARow);
    // The name column takes the width left beside the icon columns, at least AMinimum.
    void SizeNameColumn(int AMinimum = 0);
    // The grid's width that shows every row's name whole beside the icon columns (with the
    // vertical scroll bar when the rows need it).
    int WidthForNames() const;

    // The style of the grid, as the panel style maps to it: 0 to 16 with 1 and 2 exchanged,
    // 17 to 19 and 21 to 26 themselves, anything else 20.
    static int GridStyleOf(int APanelStyle);
    void SetStyle(int APanelStyle);
    int GridStyle() const { return m_style; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableWidgetItem *cell(int ARow, int AColumn);
    bool m_cad = false;
    int m_rowHeight = 22;
    int m_style = 20;
};
