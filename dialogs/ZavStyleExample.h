#pragma once
#include "model/TakeoffConstants.h"
#include "model/ZavStyleExample.h"

#include <QFrame>

// The font a canvas takes from a widget's font: the family, the point size and the styles.
rtl::TFont CanvasFontOf(const QFont &font);

// A panel that shows a style's sample from its own values. Changing a value does not repaint;
// the owner repaints the panel or calls showExample.
class TZavStyleExample : public QFrame, public StyleExamplePainter
{
    Q_OBJECT
public:
    explicit TZavStyleExample(QWidget *parent = nullptr);

    // Raised after the panel has painted itself, inside its paint; a handler may paint the
    // sample over it (PaintStyle does).
    TNotifyEvent OnPaint;
    TNotifyEvent OnClick;

    // Paints the whole panel white with the sample, its marker text in the panel's font raised
    // with the line width.
    void showExample();
    // A paint handler that shows the sample.
    void PaintStyle(QObject *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintSample(QPainter &painter);

    QPainter *m_painter = nullptr; // the painter of the paint in progress
    bool m_pendingShow = false;
};
