#pragma once
#include "dialogs/ZavAdvControls.h"

#include <QListWidget>

// The owner-drawn lists: the point-style and line-style list with a sample image per item, and
// the list box that draws an image before each item.

// What one item of the point-style and line-style list shows.
struct StyleItemLayout
{
    QString text; // before the first TAB
    QRect textRect; // the item rectangle inset by 2
    QRect imageRect; // empty when no image is drawn
    int imageIndex = -1;
};
StyleItemLayout LayoutStyleItem(const QString &itemText, int index, const QRect &itemRect, int imageOffset,
                                QSize imageSize, bool haveImages);

class TZavAdvStyleComboBox : public QComboBox, public ITMSStyle
{
    Q_OBJECT
public:
    explicit TZavAdvStyleComboBox(QWidget *parent = nullptr);
    QPointer<TImageList> ImageList;
    int ImageOffset = 0;
    QPointer<TAdvPanelStyler> Styler;
    rtl::TColor BorderColor = rtl::MakeColor(0xE4E3E2);
    void SetComponentStyle(TTMSStyle style) override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TZavImageListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TZavImageListBox(QWidget *parent = nullptr);
    QPointer<TImageList> ImageList;
    std::function<void(int index, int &imageIndex, QObject *sender)> OnGetImageIndex;
};
