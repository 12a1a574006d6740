#pragma once
#include "dialogs/ZavAdvControlsEditButton.h"

#include <QPointer>

class TSelectColorDlg;

// The colour field: shows a colour by its name with a swatch; typing a known name selects that
// colour, and the button opens the colour dialog.
class TZavAdvColorLookup : public TZavAdvEditBtn
{
    Q_OBJECT
public:
    explicit TZavAdvColorLookup(QWidget *parent = nullptr);

    QPointer<TSelectColorDlg> SelectColorDialog;

    rtl::TColor SelectedColor() const { return m_color; }
    // Stores the colour and shows its table name.
    virtual void setSelectedColor(rtl::TColor colour);
    QString SelectedColorName() const { return m_name; }
    // Selects the colour without the field's own reaction; an empty name shows the table's.
    void SetSelection(rtl::TColor colour, const QString &name);
    // Where the swatch is painted.
    QRect SwatchRect() const;

protected:
    void ButtonClick() override;
    void Change() override;
    void Exit() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    rtl::TColor m_color = rtl::clBlack;
    QString m_name;
};
