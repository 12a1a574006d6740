/*
 * Draws the items of two lists through delegates that are children of their widgets. For the style
 * combo, LayoutStyleItem works out text, rectangles and image number without painting, and the
 * delegate then chooses colours and draws the result. The image list box asks its OnGetImageIndex
 * callback for the image of a row. Both delegates read the image list from their widget at paint
 * time, so it may be set or replaced after construction.
 */
#include "dialogs/ZavAdvControlsLists.h"

#include <QPainter>
#include <QStyledItemDelegate>

StyleItemLayout LayoutStyleItem(const QString &itemText, int index, const QRect &itemRect, int imageOffset,
                                QSize imageSize, bool haveImages)
{
    StyleItemLayout l;
    const qsizetype tab = itemText.indexOf(u'\t');
    // Text after the first TAB is neither drawn nor compared with "Custom" below.
    l.text = tab < 0 ? itemText : itemText.left(tab);
    l.textRect = itemRect.adjusted(2, 2, -2, -2);
    // An item named "Custom" keeps an empty image rectangle and index -1, which paint() takes as
    // no image.
    if (haveImages && l.text != QLatin1String("Custom")) {
        const int side = itemRect.height();
        // The image is centred in a square as wide as the item is high, at the right end. In an
        // item of 200 x 20 at the origin the square starts at x = 180, and a 16 x 16 image lands
        // at (182, 2).
        const QRect square(itemRect.right() + 1 - side, itemRect.top(), side, side);
        l.imageRect = QRect(
            QPoint(square.left() + (side - imageSize.width()) / 2, square.top() + (side - imageSize.height()) / 2),
            imageSize);
        // Images are matched by row, so the list order must follow the image order: row 3 with
        // offset 5 uses image 8.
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
        // The selection colours win over the styler, and the styler over the combo's palette.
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
        // The text rectangle spans the whole item, so long text runs beneath the image, which is
        // drawn after it.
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
        // Without an image list or a callback the item is drawn the standard way, with no indent.
        if (!images || !m_box->OnGetImageIndex) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // A callback that leaves this at -1 gets no image, but the text keeps the same indent as
        // its neighbours.
        int imageIndex = -1;
        m_box->OnGetImageIndex(index.row(), imageIndex, m_box);
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QSize s = images->size();
        const int top = option.rect.top() + (option.rect.height() - s.height()) / 2;
        if (imageIndex >= 0)
            p->drawPixmap(QRect(QPoint(option.rect.left() + 1, top), s), images->image(imageIndex));
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // With images 16 wide, the image fills offsets 1 to 16 and the text starts at 21, leaving
        // a gap of 4 pixels.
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

void TZavAdvStyleComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    // The border goes on after the base class has painted, which would otherwise cover it.
    PaintStyleBorder(*this, BorderColor);
}

TZavImageListBox::TZavImageListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new ImageListDelegate(this));
}

#include "moc_ZavAdvControlsLists.cpp"
