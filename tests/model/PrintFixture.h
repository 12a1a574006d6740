#pragma once
// The engine fixture printing through a print target of its own: each page is painted on a white
// picture at a chosen resolution and kept, with what the job was set up with. Drawing
// coordinates are printer pixels unless a test maps them otherwise.
#include "PaintFixture.h"

#include "model/PrintTarget.h"
#include "model/ZavStyleInfo.h"

#include <QImage>
#include <functional>
#include <map>
#include <vector>

struct PrintedPage
{
    bool landscape = false;
    double left = -1, right = -1, top = -1, bottom = -1;
    int printerIndex = -2;
    bool exported = false;
    QString fileName;
    bool compress = false;
    // The cursor shown while the report was produced.
    std::optional<Qt::CursorShape> cursor;
    QImage page;
};

// Styles by index, each named "  Style <index>"; an index it lacks selects style 0.
class FakeStyles : public StyleSource
{
public:
    std::map<int, TZavStyleInfo> styles;
    void setStyleIndex(int index) override;
    int StyleIndex() const override { return m_index; }
    TZavStyleInfo CurrentStyle() const override;
    bool FindStyle(int index, TZavStyleInfo &info) const override;
    QString StyleName() const override { return QStringLiteral("  Style %1").arg(m_index); }
    int MaxIndex() const override { return styles.empty() ? 0 : styles.rbegin()->first; }
    QString GetPointText(int styleIndex) const override { return QStringLiteral("P%1").arg(styleIndex); }

private:
    int m_index = 0;
};

class PrintTest : public PaintingTest
{
protected:
    void SetUp() override;

    // Adds a cell to the current drawing and makes it current.
    void addCell(const QString &ref, TTabletAction kind, rtl::TColor colour, std::initializer_list<TakeoffPoint> points,
                 int style = 0, int width = 1, int fillStyle = 1);
    // Prints one page (or two) through the fake target; false when the engine reported a failure.
    bool print(bool exportPdf = false);
    const QImage &page(size_t i = 0) const { return pages.at(i).page; }

    // The picture each page is painted on, and the printer's resolution and colours.
    QSize pictureSize{850, 1100};
    int ppi = 100;
    int colours = -1;
    // Raised by the target instead of producing the page, when set.
    std::function<void()> failReport;
    std::vector<PrintedPage> pages;
};
