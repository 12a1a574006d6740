/*
 * Declares a label that remembers its pixel font height for scaling, and two labels built on it:
 * one takes its text colour from a component style, the other switches text colour when its
 * background equals a chosen value.
 */
#pragma once
#include "dialogs/ZavAdvControls.h"

#include <QLabel>

// A label whose font height follows form scaling exactly (no accumulated rounding).
class TZavCustomLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TZavCustomLabel(const QString &text = QString(), QWidget *parent = nullptr);
    void ScaleBy(int M, int D);
    int RememberedFontHeight() const { return m_fontHeight; }

private:
    // Read from the font at construction and changed by ScaleBy alone; a later setFont does not
    // update it.
    int m_fontHeight;
};

class TZavAdvLabel : public TZavCustomLabel, public ITMSStyle
{
    Q_OBJECT
public:
    using TZavCustomLabel::TZavCustomLabel;
    // SetComponentStyle overwrites this, so a colour assigned by hand lasts until the next style
    // call.
    rtl::TColor FontColor = rtl::clWindowText;
    void SetComponentStyle(TTMSStyle style) override;
};

class TZavNegLabel : public TZavCustomLabel
{
    Q_OBJECT
public:
    explicit TZavNegLabel(const QString &text = QString(), QWidget *parent = nullptr);
    // Compared with m_color for exact equality. Assigning this or NegFontColor does not repaint;
    // the new value shows at the next paint.
    rtl::TColor NegColor = rtl::MakeColor(0x0000FF);
    rtl::TColor NegFontColor = rtl::MakeColor(0x00FFFF);
    rtl::TColor Color() const { return m_color; }
    void setColor(rtl::TColor color);
    rtl::TColor FontColor() const { return m_fontColor; }
    void setFontColor(rtl::TColor color);
    // The colour the text is drawn in now.
    rtl::TColor ShownFontColor() const { return m_color == NegColor ? NegFontColor : m_fontColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    rtl::TColor m_color = rtl::clBtnFace;
    rtl::TColor m_fontColor = rtl::clWindowText;
};
