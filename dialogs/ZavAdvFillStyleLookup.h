#pragma once
#include "dialogs/ZavAdvControlsEditButton.h"

#include <QPointer>

class TdlgAdvFillStyle;

// The fill-style field: shows the chosen fill code as a sample; its button opens the picker.
class TZavAdvFillStyleLookup : public TZavAdvEditBtn
{
    Q_OBJECT
public:
    explicit TZavAdvFillStyleLookup(QWidget *parent = nullptr);

    // The picker form the button opens; not owned.
    QPointer<TdlgAdvFillStyle> SelectFillDialog;

    int SelectedFill() const { return m_fill; }
    virtual void setSelectedFill(int code);
    rtl::TColor FillColor() const { return m_colour; }
    void setFillColor(rtl::TColor colour);
    // Chooses the code without the field's own reaction to its text.
    void SetSelection(int code);
    // Where the sample is painted.
    QRect SampleRect() const;

protected:
    void ButtonClick() override;
    void Change() override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_fill = 1;
    rtl::TColor m_colour = rtl::clBlack;
};
