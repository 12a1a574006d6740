#pragma once
#include "dialogs/ColorPicker.h"
#include "dialogs/ZavAdvBaseDlgNP.h"
#include "dialogs/ZavAdvControlsLabels.h"
#include "dialogs/ZavAdvMessageDlg.h"

#include <QImage>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <functional>

// A grid of colour cells, 24 pixels square, 8 columns: each cell that holds a colour shows it
// in a square 3 pixels in from its edges with a black outline.
class ColorCellGrid : public QWidget
{
public:
    explicit ColorCellGrid(int rows, QWidget *parent = nullptr);
    static constexpr int kCellSize = 24;
    static constexpr int kColumns = 8;

    // The colour of cell index (row * 8 + column), none when the cell is empty.
    std::function<std::optional<rtl::TColor>(int index)> CellColor;
    std::function<void(int index)> OnCellClick;

    int RowCount() const { return m_rows; }
    void setRowCount(int rows);
    int Selected() const { return m_selected; }
    void setSelected(int index);
    QPoint CellOrigin(int index) const;
    int CellAt(const QPoint &p) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_rows;
    int m_selected = 0;
};

// A picture the dialog draws itself, reporting presses and releases of the mouse.
class PictureBox : public QWidget
{
public:
    explicit PictureBox(QSize size, QWidget *parent = nullptr);
    QImage Picture;
    std::function<void(Qt::MouseButton, const QPoint &)> OnPress;
    std::function<void(Qt::MouseButton, const QPoint &)> OnRelease;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A colour swatch: filled with the colour, black outline.
class ColorSwatch : public QWidget
{
public:
    explicit ColorSwatch(QSize size, QWidget *parent = nullptr);
    rtl::TColor Color() const { return m_color; }
    void setColor(rtl::TColor colour);
    std::function<void()> OnDoubleClick;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    rtl::TColor m_color = rtl::clBlack;
};

// The close named colours of a colour, one of which the user may take instead.
class Tfrm_CloseColors : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit Tfrm_CloseColors(QWidget *parent = nullptr);

    rtl::TColor SelectedColor() const { return m_selected; }
    void setSelectedColor(rtl::TColor colour);
    QString SelectedColorName() const { return lblSelectedName->text(); }
    void setSelectedColorName(const QString &name);
    rtl::TColor AlternateColor() const { return m_alternate; }
    QString AlternateColorName() const { return m_alternateName; }
    void AddColor(rtl::TColor colour, const QString &name);
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    // Chooses item `index` as the alternate colour.
    void SelectItem(int index);

    TZavAdvLabel *lblSelectedName;
    ColorSwatch *swSelected;
    TZavAdvLabel *lblAlternateName;
    ColorSwatch *swAlternate;
    TZavAdvOfficeRadioGroup *rgAlternate;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutRows();

    struct Item
    {
        QRadioButton *button;
        rtl::TColor color;
    };
    QList<Item> m_items;
    QWidget *m_itemArea;
    TZavAdvLabel *m_captions[2];
    rtl::TColor m_selected = rtl::clBlack;
    rtl::TColor m_alternate = rtl::clBlack;
    QString m_alternateName;
};

class Tdlg_SelectColor : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    static constexpr int kDesignClientWidth = 555;
    static constexpr int kDesignClientHeight = 510;
    static constexpr int kAdditionalPanelHeight = 200;

    explicit Tdlg_SelectColor(QWidget *parent = nullptr);

    rtl::TColor SelectedColor() const { return m_state.Current(); }
    void setSelectedColor(rtl::TColor colour);
    QString SelectedColorName() const { return m_state.CurrentName(); }
    void setSelectedColorName(const QString &name);
    bool Expanded() const { return btnMoreColors->isChecked(); }
    void setExpanded(bool expanded);
    QStringList AdditionalColors() const { return AdditionalColorLines(m_state.Additional()); }
    void setAdditionalColors(const QStringList &lines);
    const ColorPickerState &State() const { return m_state; }

    // A typed, wheel, bar or slider colour: false when it is a standard or additional colour,
    // which is selected in its grid instead.
    bool ApplyColor(rtl::TColor colour);
    void ShowRGBValues(rtl::TColor colour);
    void ShowColorMarkers(rtl::TColor colour);
    void DrawColorWheel(int v, std::optional<QPoint> marker);
    void DrawValueBar(std::optional<int> markerX);
    // "Show Close Colors": lists the close named colours, or says there are none.
    void ShowCloseColors();

    // The messages the dialog shows itself go through this box.
    TZavAdvMessageDlg *MessageDlg;

    TZavAdvLabel *lblColorName;
    ColorSwatch *imgSelected;
    ColorCellGrid *DrawGrid1;
    ColorCellGrid *DrawGrid2;
    TZavAdvGlowButton *btnMoreColors;
    TZavAdvGlowButton *btnAddToAdditional;
    TZavAdvGlowButton *btnDeleteAdditional;
    TZavAdvGroupBox *pnlAdditional;
    PictureBox *Image1;
    QSlider *tbValue;
    PictureBox *Image3;
    TZavAdvSpinEdit *seRed;
    TZavAdvSpinEdit *seGreen;
    TZavAdvSpinEdit *seBlue;
    TZavAdvGlowButton *btnShowCloseColors;
    QTimer *Timer1;

    void done(int result) override;

protected:
    void FormShow() override;
    void PosSaverRestoring(QObject *sender) override;
    void PosSaverSaving(QObject *sender) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetCurrentColor(rtl::TColor colour, const QString &name);
    void gridClick(bool standard, int index);
    void addToAdditional();
    void deleteAdditional();
    void moreColorsToggled(bool down);
    void showAdditionalPanel(bool show, bool resizeForm);
    void wheelReleased(Qt::MouseButton button, const QPoint &p);
    void barReleased(Qt::MouseButton button, const QPoint &p);
    void valueReleased();
    void spinChanged();
    void timerFired();
    void takeFocus();
    void message(const QString &text, const QString &caption = QStringLiteral("Select Color"));

    ColorPickerState m_state;
    bool m_settingSpins = false;
    bool m_settingSlider = false;
    bool m_wasExpanded = true;
    bool m_closingWithOk = false;
};

// The colour dialog: the owner sets the colour, runs it and reads the colour back on OK. The
// additional colours live in the dialog's settings between runs.
class TSelectColorDlg : public TZavAdvBasePanelDlgNP
{
    Q_OBJECT
public:
    explicit TSelectColorDlg(QObject *owner);

    rtl::TColor SelectedColor = rtl::clBlack;
    QString SelectedColorName;
    // One line per additional colour: the colour in decimal, ", " and the name.
    QStringList &AdditionalColors() { return m_additional; }
    bool Expanded() const { return m_expanded; }

    bool Execute() override;
    void InitDialog() override;

private:
    QStringList m_additional;
    bool m_expanded = false;
};
