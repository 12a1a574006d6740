#pragma once
#include "display/ShellFolderComboBox.h"
#include "model/TakeoffConstants.h"

// The open dialog's folder combo: a flat one-pixel border in the owner's colour over the combo
// box, and an event after each paint so the owner can draw it.
class TZavJamShellCombo : public ShellFolderComboBox
{
    Q_OBJECT
public:
    explicit TZavJamShellCombo(QWidget *parent = nullptr);

    // clNone draws no border.
    rtl::TColor BorderColor = rtl::clNone;
    TNotifyEvent OnAfterPaint;
    // The combo box the border is drawn on.
    QComboBox *ComboHandle() { return this; }
    // Draws the border over the painted combo box.
    void PaintBorder();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPainter *m_painter = nullptr;
    bool m_borderPending = false;
};
