#pragma once
#include "model/TakeoffConstants.h"

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QMenu;

enum TButtonType { btBack, btForward, btBackForward };
enum TButtonPart { bpNone, bpBack, bpForward, bpDropDown };
enum TWizButton { wbBack, wbForward };

// Where the parts of the navigation button lie, as corners (Left, Top, Right, Bottom) with the
// right and bottom edges outside the part; a part that is not shown is (-1, -1, -1, -1).
struct AeroButtonLayout
{
    struct Part
    {
        int Left = -1, Top = -1, Right = -1, Bottom = -1;
        bool Shown() const { return Left >= 0; }
        bool Contains(const QPoint &p) const
        {
            return Shown() && p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
        }
        QRect toRect() const { return Shown() ? QRect(Left, Top, Right - Left, Bottom - Top) : QRect(); }
        bool operator==(const Part &) const = default;
    };
    Part Back, Forward, DropDown;
    Part part(TButtonPart which) const;
    // The part under a point: back, then forward, then the arrow.
    TButtonPart PartAt(const QPoint &p) const;
};
// The layout of a control `width` wide: the circles as large as the width allows, no higher
// than `height` - 1 unless the height follows the width.
AeroButtonLayout LayoutAeroButton(int width, int height, bool autoHeight, TButtonType type, bool dropDownButton);

using TOnAeroButtonEvent = std::function<void(QObject *sender, TWizButton button)>;

// Round Back and Forward buttons side by side with a narrow drop-down arrow, as a shell window
// shows them: a click on a circle reports which one, the arrow opens a menu of recent places.
class TAeroWizardButton : public QWidget
{
    Q_OBJECT
public:
    explicit TAeroWizardButton(QWidget *parent = nullptr);

    bool AutoHeight() const { return m_autoHeight; }
    void setAutoHeight(bool on);
    bool BackEnabled() const { return m_backEnabled; }
    void setBackEnabled(bool on);
    bool ForwardEnabled() const { return m_forwardEnabled; }
    void setForwardEnabled(bool on);
    TButtonType ButtonType() const { return m_buttonType; }
    void setButtonType(TButtonType type);
    bool DropDownButton() const { return m_dropDownButton; }
    void setDropDownButton(bool on);
    QPointer<QMenu> DropDownMenu;
    QString BackHint, ForwardHint, DropDownButtonHint;

    TOnAeroButtonEvent OnClick;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    AeroButtonLayout Layout() const;
    QRect GetPartRect(TButtonPart part) const { return Layout().part(part).toRect(); }
    TButtonPart PartAt(const QPoint &p) const { return Layout().PartAt(p); }
    bool CanDropDown() const;
    TButtonPart HotPart() const { return m_hot; }
    TButtonPart DownPart() const { return m_down; }
    TButtonPart FocusedPart() const { return m_focused; }
    // The hint for a point: the part's own, else the control's.
    QString HintAt(const QPoint &p) const;

    virtual void UpdateAutoHeight();
    virtual void DropDown();
    virtual void DoButtonClick(TButtonPart part);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void invalidatePart(TButtonPart part);
    void press(const QPoint &p);
    void paintCircle(QPainter &painter, TButtonPart part, bool forward);
    void paintDropDown(QPainter &painter);
    void paintBand(QPainter &painter);

    bool m_autoHeight = true;
    bool m_dropDownButton = true;
    TButtonType m_buttonType = btBackForward;
    bool m_updatingSize = false;
    TButtonPart m_hot = bpNone;
    TButtonPart m_down = bpNone;
    bool m_backEnabled = true;
    bool m_forwardEnabled = true;
    TButtonPart m_focused = bpBack;
};
