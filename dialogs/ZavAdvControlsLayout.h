#pragma once
#include <QFrame>
#include <QLayout>
#include <QList>

// Forms place their panels by alignment: a control aligned to an edge keeps its height (top,
// bottom) or width (left, right) and takes the whole remaining length of that edge; the client
// control takes what is left. Edges are served in the order top, bottom, left, right, each in the
// order its controls were aligned, then the client.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Aligns a control inside its parent when the parent is laid out by a TZavAlignLayout (alNone
// takes it out again, so it stays where it is put).
void SetAlign(QWidget *control, TAlign align);
TAlign GetAlign(const QWidget *control);

// Qt's border-layout pattern with the forms' alignment order. An edge control's height or width
// is the one it had when aligned, or the one it was given later by resize(); hidden controls
// take no room. The layout never sets its widget's minimum size: forms keep the sizes their
// dialogs give them.
class TZavAlignLayout : public QLayout
{
public:
    explicit TZavAlignLayout(QWidget *parent = nullptr);
    ~TZavAlignLayout() override;

    void setAlign(QWidget *control, TAlign edge);
    TAlign align(const QWidget *control) const;
    // Scales the kept heights and widths of the edge controls by M / D (a new screen resolution).
    void scaleExtents(int M, int D);

    void addItem(QLayoutItem *item) override; // aligned to the client area
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    struct Entry
    {
        QLayoutItem *item = nullptr;
        TAlign align = alClient;
        int extent = 0; // height of a top or bottom control, width of a left or right one
        QSize assigned; // the size this layout last gave the control
    };
    int extentOf(const Entry &entry) const;
    QSize totalSize(bool minimum) const;
    int indexOfControl(const QWidget *control) const;

    QList<Entry> m_items;
};

// A panel that lays out its children by their alignment.
class TZavAlignPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TZavAlignPanel(QWidget *parent = nullptr);
    TZavAlignLayout *alignLayout() const { return m_layout; }
    // Lays the aligned children out now instead of when the events are next run.
    void Realign();

private:
    TZavAlignLayout *m_layout;
};
