#pragma once
#include "dialogs/ZavAdvControls.h"

#include <QToolButton>

// An edit box with a button at its right end. The form gives it change, exit and button
// handlers as for any edit; a field derived from it runs its own reaction in their place and
// then theirs (a form's button handler replaces the field's own button action).
class TZavAdvEditBtn : public QLineEdit, public ITMSStyle
{
    Q_OBJECT
public:
    explicit TZavAdvEditBtn(QWidget *parent = nullptr);

    TNotifyEvent OnClickBtn;
    TNotifyEvent OnChange;
    TNotifyEvent OnExit;

    QToolButton *Button() const { return m_button; }
    // Where the button lies: a square at the right end.
    QRect ButtonRect() const { return QRect(width() - height(), 0, height(), height()); }
    rtl::TColor BorderColor = rtl::MakeColor(0xE4E3E2);
    void SetComponentStyle(TTMSStyle style) override;
    void SetStyle(TTMSStyle style) { SetComponentStyle(style); }
    TTMSStyle Style() const { return m_style; }

protected:
    virtual void ButtonClick();
    virtual void Change();
    virtual void Exit();

    // Runs body with the field's own reaction to text changes held back.
    template <class Body> void withoutChangeReaction(Body body)
    {
        const bool previous = m_suppressChange;
        m_suppressChange = true;
        body();
        m_suppressChange = previous;
    }
    bool ChangeSuppressed() const { return m_suppressChange; }

    void resizeEvent(QResizeEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *m_button;
    TTMSStyle m_style = tsWindows10;
    bool m_suppressChange = false;
};
