#include "dialogs/ZavAdvControls.h"

#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QPainter>
#include <QStyledItemDelegate>

QColor ZavColor(rtl::TColor color)
{
    return rtl::ToQColor(color);
}

// ---- styler ----

void TAdvFormStyler::setStyle(TTMSStyle style)
{
    m_style = style;
    if (Enabled)
        Apply();
}

void TAdvFormStyler::Apply()
{
    QWidget *form = qobject_cast<QWidget *>(parent());
    if (!form)
        return;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (auto *styled = dynamic_cast<ITMSStyle *>(w))
            styled->SetComponentStyle(m_style);
}

// ---- alignment ----

static const char kAlignProperty[] = "zavAlign";

void SetAlign(QWidget *control, TAlign align)
{
    control->setProperty(kAlignProperty, static_cast<int>(align));
    if (auto *panel = qobject_cast<TZavAlignPanel *>(control->parentWidget()))
        panel->Realign();
}

TAlign GetAlign(const QWidget *control)
{
    const QVariant v = control->property(kAlignProperty);
    return v.isValid() ? static_cast<TAlign>(v.toInt()) : alNone;
}

TZavAlignPanel::TZavAlignPanel(QWidget *parent) : QFrame(parent) { }

void TZavAlignPanel::Realign()
{
    QRect area = contentsRect();
    const QObjectList kids = children();
    auto pass = [&](TAlign which) {
        for (QObject *o : kids) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || w->isHidden() || GetAlign(w) != which)
                continue;
            switch (which) {
            case alTop:
                w->setGeometry(area.left(), area.top(), area.width(), w->height());
                area.setTop(area.top() + w->height());
                break;
            case alBottom:
                w->setGeometry(area.left(), area.bottom() + 1 - w->height(), area.width(), w->height());
                area.setBottom(area.bottom() - w->height());
                break;
            case alLeft:
                w->setGeometry(area.left(), area.top(), w->width(), area.height());
                area.setLeft(area.left() + w->width());
                break;
            case alRight:
                w->setGeometry(area.right() + 1 - w->width(), area.top(), w->width(), area.height());
                area.setRight(area.right() - w->width());
                break;
            case alClient:
                w->setGeometry(area);
                break;
            case alNone:
                break;
            }
        }
    };
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient})
        pass(a);
}

void TZavAlignPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Realign();
}

void TZavAlignPanel::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
        Realign();
}

bool TZavAlignPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        Realign();
    return QFrame::event(event);
}

// ---- buttons and boxes ----

TZavAdvGlowButton::TZavAdvGlowButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (ModalResult == 0)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(window()))
            dialog->done(ModalResult);
    });
}

void TZavAdvGlowButton::setImage(TImageList *images, int index)
{
    m_images = images;
    m_imageIndex = index;
    const QPixmap p = images ? images->image(index) : QPixmap();
    setIcon(p.isNull() ? QIcon() : QIcon(p));
}

TZavAdvGroupBox::TZavAdvGroupBox(QWidget *parent) : TZavAlignPanel(parent) { }

void TZavAdvGroupBox::setBorderWidth(int width)
{
    m_borderWidth = width;
    setContentsMargins(width, width, width, width);
    Realign();
}

void TZavAdvGroupBox::setShowBorder(bool show)
{
    m_showBorder = show;
    update();
}

void TZavAdvGroupBox::SetComponentStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    if (style == tsOffice2019Gray)
        FontColor = rtl::MakeColor(0x232425);
    else if (style == tsOffice2016Gray)
        FontColor = rtl::clWindowText;
    update();
}

void TZavAdvGroupBox::resizeEvent(QResizeEvent *event)
{
    TZavAlignPanel::resizeEvent(event);
    if (OnResize)
        OnResize(this);
}

void TZavAdvGroupBox::paintEvent(QPaintEvent *event)
{
    TZavAlignPanel::paintEvent(event);
    if (!m_showBorder && Caption.isEmpty())
        return;
    QPainter p(this);
    if (m_showBorder) {
        p.setPen(ZavColor(BorderColor));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (!Caption.isEmpty()) {
        p.setPen(ZavColor(FontColor));
        p.drawText(rect().adjusted(8, 2, -8, 0), Qt::AlignLeft | Qt::AlignTop, Caption);
    }
}

static void applyFontColor(QWidget *w, rtl::TColor color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, ZavColor(color));
    pal.setColor(QPalette::Text, ZavColor(color));
    pal.setColor(QPalette::ButtonText, ZavColor(color));
    w->setPalette(pal);
    w->update();
}

void TZavAdvOfficeRadioButton::SetComponentStyle(TTMSStyle style)
{
    if (style == tsOffice2019Gray) {
        FontColor = rtl::MakeColor(0x232425);
        applyFontColor(this, FontColor);
    }
}

void TZavAdvOfficeCheckBox::SetComponentStyle(TTMSStyle style)
{
    if (style == tsOffice2019Gray) {
        FontColor = rtl::MakeColor(0x232425);
        applyFontColor(this, FontColor);
    }
}

void TZavAdvComboBox::SetComponentStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    if (style == tsOffice2019Gray) {
        QWidget *p = parentWidget();
        FaceColor = (Flat && p) ? rtl::FromQColor(p->palette().color(QPalette::Window)) : rtl::MakeColor(0xB8BBBE);
        TextColor = LabelColor = rtl::MakeColor(0x232425);
    } else if (style == tsOffice2016Gray) {
        FaceColor = rtl::MakeColor(0xB2B2B2);
        TextColor = LabelColor = rtl::clWindowText;
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ZavColor(FaceColor));
    pal.setColor(QPalette::Button, ZavColor(FaceColor));
    pal.setColor(QPalette::Text, ZavColor(TextColor));
    setPalette(pal);
    update();
}

// ---- style list ----

StyleItemLayout LayoutStyleItem(const QString &itemText, int index, const QRect &itemRect, int imageOffset,
                                QSize imageSize, bool haveImages)
{
    StyleItemLayout l;
    const qsizetype tab = itemText.indexOf(u'\t');
    l.text = tab < 0 ? itemText : itemText.left(tab);
    l.textRect = itemRect.adjusted(2, 2, -2, -2);
    if (haveImages && l.text != QLatin1String("Custom")) {
        const int side = itemRect.height();
        const QRect square(itemRect.right() + 1 - side, itemRect.top(), side, side);
        l.imageRect = QRect(
            QPoint(square.left() + (side - imageSize.width()) / 2, square.top() + (side - imageSize.height()) / 2),
            imageSize);
        l.imageIndex = index + imageOffset;
    }
    return l;
}

namespace {

class StyleItemDelegate : public QStyledItemDelegate
{
public:
    explicit StyleItemDelegate(TZavAdvStyleComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) { }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        QColor face, font;
        if (selected) {
            face = option.palette.color(QPalette::Highlight);
            font = option.palette.color(QPalette::HighlightedText);
        } else if (m_combo->Styler) {
            face = ZavColor(m_combo->Styler->FaceColor);
            font = ZavColor(m_combo->Styler->FontColor);
        } else {
            face = m_combo->palette().color(QPalette::Base);
            font = m_combo->palette().color(QPalette::Text);
        }
        TImageList *images = m_combo->ImageList;
        const auto l = LayoutStyleItem(index.data().toString(), index.row(), option.rect, m_combo->ImageOffset,
                                       images ? images->size() : QSize(), images != nullptr);
        p->fillRect(option.rect, face);
        p->setPen(font);
        p->drawText(l.textRect, Qt::AlignLeft | Qt::AlignVCenter, l.text);
        if (images && l.imageIndex >= 0)
            p->drawPixmap(l.imageRect, images->image(l.imageIndex));
    }

private:
    TZavAdvStyleComboBox *m_combo;
};

class ImageListDelegate : public QStyledItemDelegate
{
public:
    explicit ImageListDelegate(TZavImageListBox *box) : QStyledItemDelegate(box), m_box(box) { }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TImageList *images = m_box->ImageList;
        if (!images || !m_box->OnGetImageIndex) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        int imageIndex = -1;
        m_box->OnGetImageIndex(index.row(), imageIndex, m_box);
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QSize s = images->size();
        const int top = option.rect.top() + (option.rect.height() - s.height()) / 2;
        if (imageIndex >= 0)
            p->drawPixmap(QRect(QPoint(option.rect.left() + 1, top), s), images->image(imageIndex));
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(option.rect.adjusted(s.width() + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data().toString());
    }

private:
    TZavImageListBox *m_box;
};

} // namespace

TZavAdvStyleComboBox::TZavAdvStyleComboBox(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new StyleItemDelegate(this));
}

void TZavAdvStyleComboBox::SetComponentStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    update();
}

// ---- rounding choices ----

static const char kTagProperty[] = "tag";

static int normalisedUnits(int units)
{
    return (units >= -4 && units <= -2) ? 1 : units;
}

void LoadRoundingChoices(QComboBox *combo, int units)
{
    units = normalisedUnits(units);
    const QVariant tag = combo->property(kTagProperty);
    if (tag.isValid() && tag.toInt() == units && combo->count() > 0)
        return;
    combo->clear();
    combo->addItem(QStringLiteral("None"));
    if (units == kUnitsArchitectural || units == kUnitsEngineering) {
        for (const char *s : {"2'", "1'", "8\"", "6\"", "4\"", "3\"", "1\""})
            combo->addItem(QString::fromLatin1(s));
    } else if (units == kUnitsMetric) {
        for (const char *s : {"1m", "50cm", "10cm", "1cm"})
            combo->addItem(QString::fromLatin1(s));
    }
    combo->setProperty(kTagProperty, units);
    combo->setCurrentIndex(0);
}

TZavAdvRoundingCombo::TZavAdvRoundingCombo(QWidget *parent) : QComboBox(parent) { }

void TZavAdvRoundingCombo::LoadList(int units)
{
    LoadRoundingChoices(this, units);
    Units = normalisedUnits(units);
}

static bool imperial(int units)
{
    return units == kUnitsArchitectural || units == kUnitsEngineering;
}

int TZavAdvRoundingCombo::Rounding() const
{
    const int i = currentIndex();
    if (imperial(Units)) {
        static constexpr int kCodes[] = {0, 7, 1, 5, 2, 3, 4, 6};
        return i >= 0 && i < 8 ? kCodes[i] : 0;
    }
    return i < 0 ? 0 : i;
}

void TZavAdvRoundingCombo::setRounding(int code)
{
    if (imperial(Units)) {
        static constexpr int kItems[] = {0, 2, 4, 5, 6, 3, 7, 1};
        setCurrentIndex(code >= 1 && code <= 7 ? kItems[code] : 0);
    } else {
        setCurrentIndex(code >= 0 && code < count() ? code : 0);
    }
}

void TZavAdvTreeCombo::SetStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    ButtonColor = GetStyleButtonColor(style);
    update();
}

// ---- edits ----

TZavAdvEdit::TZavAdvEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, [this] { Validate(); });
}

bool TZavAdvEdit::Validate()
{
    bool ok = true;
    if (MinMaxEnable) {
        double v = 0;
        ok = rtl::TryStrToFloat(text(), v) && v >= MinValue && v <= MaxValue;
    }
    m_error = !ok;
    if (!ok)
        selectAll();
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_error ? QColor(255, 220, 220) : QGuiApplication::palette().color(QPalette::Base));
    setPalette(pal);
    return ok;
}

void TZavAdvEdit::SetStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    update();
}

void TZavAdvUpDown::SetStyle(TTMSStyle style)
{
    BorderColor = GetStyleBorderColor(style);
    update();
}

void TZavAdvUpDown::paintEvent(QPaintEvent *event)
{
    QSpinBox::paintEvent(event);
    if (BorderColor == rtl::clNone)
        return;
    QPainter p(this);
    p.setPen(ZavColor(BorderColor));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- labels ----

TZavCustomLabel::TZavCustomLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    m_fontHeight = QFontInfo(font()).pixelSize();
}

void TZavCustomLabel::ScaleBy(int M, int D)
{
    if (D == 0)
        return;
    m_fontHeight = rtl::RoundToInt(static_cast<double>(m_fontHeight) * M / D);
    QFont f = font();
    f.setPixelSize(std::max(1, m_fontHeight));
    setFont(f);
}

void TZavAdvLabel::SetComponentStyle(TTMSStyle style)
{
    switch (style) {
    case tsOffice2016White:
    case tsOffice2019White:
        FontColor = rtl::MakeColor(0x505050);
        break;
    case tsOffice2016Black:
    case tsOffice2019Black:
        FontColor = rtl::MakeColor(0xA6A6A6);
        break;
    case tsOffice2019Gray:
        FontColor = rtl::MakeColor(0x424242);
        break;
    default:
        FontColor = rtl::clWindowText;
        break;
    }
    applyFontColor(this, FontColor);
}

TZavNegLabel::TZavNegLabel(const QString &text, QWidget *parent) : TZavCustomLabel(text, parent)
{
    setAutoFillBackground(true);
    const int ppi = shell::ScreenMetrics().pixelsPerInch();
    resize(rtl::RoundToInt(width() * ppi / 96.0), rtl::RoundToInt(height() * ppi / 96.0));
}

void TZavNegLabel::setColor(rtl::TColor color)
{
    m_color = color;
    update();
}

void TZavNegLabel::setFontColor(rtl::TColor color)
{
    m_fontColor = color;
    update();
}

void TZavNegLabel::paintEvent(QPaintEvent *event)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ZavColor(m_color));
    pal.setColor(QPalette::WindowText, ZavColor(ShownFontColor()));
    if (pal != palette())
        setPalette(pal);
    TZavCustomLabel::paintEvent(event);
}

// ---- lists and bars ----

TZavImageListBox::TZavImageListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new ImageListDelegate(this));
}

TZavAdvToolbar::TZavAdvToolbar(QWidget *parent) : QToolBar(parent) { }

QRect TZavAdvToolbar::ButtonArea(int screenPpi) const
{
    const int ch = rtl::RoundToInt(CaptionHeight * screenPpi / 96.0);
    QRect r = rect();
    switch (CaptionPosition) {
    case cpTop:
        r.setTop(r.top() + ch);
        break;
    case cpBottom:
        r.setBottom(r.bottom() - ch);
        break;
    case cpLeft:
        r.setLeft(r.left() + ch);
        break;
    case cpRight:
        r.setRight(r.right() - ch);
        break;
    }
    return r;
}

void TZavAdvToolbar::paintEvent(QPaintEvent *event)
{
    QToolBar::paintEvent(event);
    const QRect area = ButtonArea(shell::ScreenMetrics().pixelsPerInch());
    QPainter p(this);
    p.setPen(ZavColor(BarColor));
    const int x = area.left() + area.width() - 2;
    p.drawLine(x, area.top(), x, area.bottom());
}

#include "moc_ZavAdvControls.cpp"
