#pragma once
#include "dialogs/ZavAdvControls.h"
#include "model/ZavStyleInfo.h"
#include "platform/rtl/RtlException.h"

#include <QPointer>
#include <QTableWidget>
#include <functional>

// A number in a style line that should be one is not.
RTL_DECLARE_EXCEPTION(EConvertError, rtl::Exception)

using TZavStyleSelectEvent = std::function<void(int styleIndex, QObject *sender)>;

// The style palette beside the drawing: a grid with one row per style set and one per style,
// showing the styles of one set at a time. Clicking a set row shows that set's styles; clicking
// a style row picks the style.
class TZavADVStylePalette : public QWidget
{
    Q_OBJECT
public:
    // The grid's columns: caption, sample picture, row kind ("G" set, "S" style), style index.
    enum Column { ColCaption, ColSample, ColKind, ColIndex };

    explicit TZavADVStylePalette(QWidget *parent = nullptr);
    ~TZavADVStylePalette() override;

    TZavStyleSelectEvent OnStyleSelect;
    TNotifyEvent OnGroupSelect;
    // For the owner; the palette never raises it.
    TNotifyEvent OnHelpClick;
    QPointer<TImageList> ImageList;

    int ButtonHeight() const { return m_buttonHeight; }
    void setButtonHeight(int value);
    int ButtonWidth = 0;
    int SelectedStyle() const { return m_selectedStyle; }
    // Shows the set holding that style and selects its row; an index no row has shows the set
    // shown before. Raises no event.
    void setSelectedStyle(int index);
    void SetComponentStyle(TTMSStyle style) { m_style = style; }

    void Clear();
    void AddGroup(const QString &buttonCaption, int buttonIndex);
    void AddStyle(const QString &styleCaption, const TZavStyleInfo &styleInfo);
    void CompleteGroup() { }
    void CompleteGroups();
    // Shows the styles of the set in that row only.
    void ShowGroup(int row);
    // A click on the cell of a row (its index in the list, hidden rows included).
    void ClickRow(int row);

    QTableWidget *Grid() const { return m_grid; }
    int ShownGroup() const { return m_shownGroup; }
    // The rows shown now, as their captions, from the top.
    QStringList VisibleCaptions() const;

private:
    void showAllRowsAndColumns();
    void hideKindAndIndex();
    bool isGroupRow(int row) const;
    QString cellText(int row, int column) const;
    void setCell(int row, int column, const QString &text);

    QTableWidget *m_grid;
    int m_buttonHeight = 20;
    int m_selectedStyle = 0;
    int m_shownGroup = -1;
    bool m_firstSet = true;
    int m_lastClicked = 0;
    QList<int> m_hiddenRows;
    TTMSStyle m_style = tsWindows10;
};
