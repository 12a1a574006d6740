#pragma once
// The drawing area of a raster or PDF viewer. What it shows is one picture, the frame, that its
// owner paints only when the view changed; takeoffs and temporary figures are drawn on the
// frame's canvas at any moment and show at the next paint, which asking for the canvas requests.
// Figures drawn in an inverting pen come off again when drawn a second time, pixel for pixel.
#include "display/ViewerToolGestures.h"
#include "platform/paint/XorOverlay.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

#include <QMenu>

class TZavViewPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TZavViewPaintBox(QWidget *parent = nullptr);

    // Paints a new frame on the canvas (sized to the area); false when the owner painted
    // nothing, and the old frame stays.
    std::function<bool()> OnPaintFrame;
    std::function<void(const ViewerMouseEvent &event)> OnMouse;
    // Paints over the frame at every paint, without touching the frame.
    std::function<void(QPainter &painter)> OnPaintOver;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

    paint::TCanvas *Canvas();
    // The frame is painted again at the next paint, or at once.
    void InvalidateFrame();
    void RepaintFrame();
    bool FrameStale() const { return m_stale; }
    // The frame with everything drawn on it, as the area shows it.
    const QImage &Frame() { return m_overlay.image(); }
    void setFillColor(const QColor &color) { m_fill = color; }

    TCursor CursorNumber() const { return m_cursor; }
    void setCursorNumber(TCursor cursor);
    QMenu *PopupMenu() const { return m_menu; }
    void setPopupMenu(QMenu *menu) { m_menu = menu; }
    // A right click opens the popup menu only while this is set.
    bool AutoPopup = true;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void mouse(ViewerMouseEvent::Kind kind, QMouseEvent *event);
    void paintFrame();

    paint::XorOverlay m_overlay;
    bool m_stale = true;
    bool m_painting = false;
    QColor m_fill = Qt::white;
    TCursor m_cursor = crDefault;
    QPointer<QMenu> m_menu;
};
