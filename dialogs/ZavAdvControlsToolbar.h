#pragma once
#include "platform/rtl/Color.h"

#include <QToolBar>

class TZavAdvToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit TZavAdvToolbar(QWidget *parent = nullptr);
    rtl::TColor BarColor = rtl::clBtnFace;
    int CaptionHeight = 0; // at 96 pixels per inch
    enum TCaptionPosition { cpTop, cpBottom, cpLeft, cpRight };
    TCaptionPosition CaptionPosition = cpTop;
    // The button area: the client area without the scaled caption area.
    QRect ButtonArea(int screenPpi) const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
