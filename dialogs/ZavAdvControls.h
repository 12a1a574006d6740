#pragma once
#include "dialogs/ZavAdvControlsLayout.h"
#include "model/TakeoffConstants.h"
#include "platform/rtl/Color.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <functional>

// The styled controls every window is built from: the nearest Qt widgets, taking the form's
// user-interface style through one style interface, plus the few that add behaviour. Labels,
// owner-drawn lists, the rounding choices, the tool bar and the alignment layout have files of
// their own (ZavAdvControls<Concern>.h).

// The toolkit's styles, in their stored order.
enum TTMSStyle : int {
    tsOffice2003Blue,
    tsOffice2003Silver,
    tsOffice2003Olive,
    tsOffice2003Classic,
    tsOffice2007Luna,
    tsOffice2007Obsidian,
    tsWindowsXP,
    tsWhidbey,
    tsCustom,
    tsOffice2007Silver,
    tsWindowsVista,
    tsWindows7,
    tsTerminal,
    tsOffice2010Blue,
    tsOffice2010Silver,
    tsOffice2010Black,
    tsWindows8,
    tsOffice2013White,
    tsOffice2013LightGray,
    tsOffice2013Gray,
    tsWindows10,
    tsOffice2016White,
    tsOffice2016Gray,
    tsOffice2016Black,
    tsOffice2019White,
    tsOffice2019Gray,
    tsOffice2019Black
};

// Implemented by every control that follows the form's style.
class ITMSStyle
{
public:
    virtual ~ITMSStyle() = default;
    virtual void SetComponentStyle(TTMSStyle style) = 0;
};

// Resolves a colour (system colours included) for painting.
QColor ZavColor(rtl::TColor color);
// Gives a control's text the colour a style asks for.
void ApplyFontColor(QWidget *control, rtl::TColor color);
// Draws the style's one-pixel border round a control over what the platform painted; no colour
// (clNone) leaves the platform's frame.
void PaintStyleBorder(QWidget &control, rtl::TColor color);

// A list of equally sized images, shared by buttons and lists.
class TImageList : public QObject
{
    Q_OBJECT
public:
    explicit TImageList(QObject *owner, QSize size = QSize(16, 16)) : QObject(owner), m_size(size) { }
    QSize size() const { return m_size; }
    int count() const { return static_cast<int>(m_images.size()); }
    void add(const QPixmap &image) { m_images.append(image); }
    QPixmap image(int index) const { return index >= 0 && index < count() ? m_images.at(index) : QPixmap(); }
    void clear() { m_images.clear(); }

private:
    QSize m_size;
    QList<QPixmap> m_images;
};

// The form's styler: gives its style to every styled control on the form.
class TAdvFormStyler : public QObject
{
    Q_OBJECT
public:
    explicit TAdvFormStyler(QObject *owner) : QObject(owner) { }
    bool Enabled = true;
    TTMSStyle Style() const { return m_style; }
    void setStyle(TTMSStyle style);
    rtl::TColor AppColor = 0;
    // Applies the style to every styled control below the form.
    void Apply();

private:
    TTMSStyle m_style = tsWindows10;
};

// A panel styler: face and font colours that styled lists may take.
class TAdvPanelStyler : public QObject
{
    Q_OBJECT
public:
    explicit TAdvPanelStyler(QObject *owner) : QObject(owner) { }
    rtl::TColor FaceColor = rtl::clBtnFace;
    rtl::TColor FontColor = rtl::clWindowText;
};

class TZavAdvGlowButton : public QPushButton, public ITMSStyle
{
    Q_OBJECT
public:
    explicit TZavAdvGlowButton(const QString &caption, QWidget *parent = nullptr);
    // Pressing a button with a modal result ends its dialog with that result.
    int ModalResult = 0;
    void setImage(TImageList *images, int index);
    int ImageIndex() const { return m_imageIndex; }
    void SetComponentStyle(TTMSStyle) override { }

private:
    QPointer<TImageList> m_images;
    int m_imageIndex = -1;
};

class TZavAdvGroupBox : public TZavAlignPanel, public ITMSStyle
{
    Q_OBJECT
public:
    explicit TZavAdvGroupBox(QWidget *parent = nullptr);
    std::function<void(QObject *sender)> OnResize;
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    bool ShowBorder() const { return m_showBorder; }
    void setShowBorder(bool show);
    QString Caption;
    rtl::TColor BorderColor = rtl::MakeColor(0xE4E3E2);
    rtl::TColor FontColor = rtl::clWindowText;
    void SetComponentStyle(TTMSStyle style) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_borderWidth = 0;
    bool m_showBorder = true;
};

class TZavAdvOfficeRadioGroup : public TZavAdvGroupBox
{
    Q_OBJECT
public:
    using TZavAdvGroupBox::TZavAdvGroupBox;
};

class TZavAdvOfficeRadioButton : public QRadioButton, public ITMSStyle
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;
    rtl::TColor FontColor = rtl::clWindowText;
    void SetComponentStyle(TTMSStyle style) override;
};

class TZavAdvOfficeCheckBox : public QCheckBox, public ITMSStyle
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    rtl::TColor FontColor = rtl::clWindowText;
    void SetComponentStyle(TTMSStyle style) override;
};

class TZavAdvComboBox : public QComboBox, public ITMSStyle
{
    Q_OBJECT
public:
    explicit TZavAdvComboBox(QWidget *parent = nullptr) : QComboBox(parent) { }
    QPointer<TAdvPanelStyler> Styler;
    bool Flat = false;
    rtl::TColor BorderColor = rtl::MakeColor(0xE4E3E2);
    rtl::TColor FaceColor = rtl::clWindow;
    rtl::TColor TextColor = rtl::clWindowText;
    rtl::TColor LabelColor = rtl::clWindowText;
    void SetComponentStyle(TTMSStyle style) override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TZavAdvTreeCombo : public QComboBox, public ITMSStyle
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    rtl::TColor BorderColor = rtl::MakeColor(0xE4E3E2);
    rtl::TColor ButtonColor = rtl::MakeColor(0xFDEADA);
    void SetComponentStyle(TTMSStyle) override { }
    void SetStyle(TTMSStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TZavAdvEdit : public QLineEdit, public ITMSStyle
{
    Q_OBJECT
public:
    explicit TZavAdvEdit(QWidget *parent = nullptr);
    double MinValue = 0;
    double MaxValue = 0;
    bool MinMaxEnable = false;
    rtl::TColor BorderColor = rtl::MakeColor(0xE4E3E2);
    // The range check: with MinMaxEnable the whole text must be a number within the range;
    // a rejected text is marked.
    bool Validate();
    bool ErrorMarked() const { return m_error; }
    void SetComponentStyle(TTMSStyle style) override { SetStyle(style); }
    void SetStyle(TTMSStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_error = false;
};

class TZavAdvSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
};

// A slider whose tick marks, groove border and thumb border take one colour (the form styler's
// application colour); with none set it looks as the platform draws it.
class TZavAdvTrackBar : public QSlider
{
    Q_OBJECT
public:
    using QSlider::QSlider;
    rtl::TColor TickColor = rtl::clNone;
    rtl::TColor SliderBorderColor = rtl::clNone;
    rtl::TColor ThumbBorderColor = rtl::clNone;
    void FollowAppColor(rtl::TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TZavAdvUpDown : public QSpinBox, public ITMSStyle
{
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    rtl::TColor BorderColor = rtl::clNone;
    void SetComponentStyle(TTMSStyle style) override { SetStyle(style); }
    void SetStyle(TTMSStyle style);

protected:
    void paintEvent(QPaintEvent *event) override;
};
