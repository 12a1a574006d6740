/*
 * Stands in for the printing side of the engine so that tests can inspect printed pages as
 * pictures. The fixture's setup gives the engine a factory for print targets; the engine
 * configures a target, hands it a paint handler and starts it, and the target paints one white
 * image and appends it, with the recorded settings, to the fixture's page list. That list is held
 * by reference, so it must outlive the targets. The style source here is a plain map lookup with a
 * selected index.
 */
#include "PrintFixture.h"

#include "model/ZavCellList.h"
#include "model/ZavPointList.h"

#include "platform/rtl/Rounding.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>

namespace {

class FakePrintTarget : public PrintTarget
{
public:
    FakePrintTarget(std::vector<PrintedPage> &pages, QSize size, int ppi, int colours, std::function<void()> fail)
        : m_pages(pages), m_size(size), m_ppi(ppi), m_colours(colours), m_fail(std::move(fail))
    { }
    void setPrinterIndex(int index) override { m_page.printerIndex = index; }
    void setPrintMetaFiles(bool) override { }
    void setLandscape(bool value) override { m_page.landscape = value; }
    void setMargins(double left, double right, double top, double bottom) override
    {
        m_page.left = left;
        m_page.right = right;
        m_page.top = top;
        m_page.bottom = bottom;
    }
    void setOnPrintQRep(TPrintQRepEvent handler) override { m_handler = std::move(handler); }
    void Print() override { produce(); }
    void ExportToPDF(const QString &fileName, bool compress) override
    {
        m_page.exported = true;
        m_page.fileName = fileName;
        m_page.compress = compress;
        produce();
    }

private:
    // Both printing and exporting end here. A throwing failure hook leaves before the page is
    // stored, so a failed job adds nothing to the list.
    void produce()
    {
        if (const QCursor *c = QGuiApplication::overrideCursor())
            m_page.cursor = c->shape();
        if (m_fail)
            m_fail();
        QImage image(m_size, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Qt keeps resolution in dots per metre: 100 ppi / 0.0254 gives 3937 after rounding.
        image.setDotsPerMeterX(rtl::RoundToInt(m_ppi / 0.0254));
        image.setDotsPerMeterY(rtl::RoundToInt(m_ppi / 0.0254));
        {
            // The inner scope ends the painter before the image is copied into the page record.
            QPainter painter(&image);
            TQRImage picture{&painter, m_size, m_colours};
            if (m_handler)
                m_handler(picture, m_ppi, nullptr);
        }
        m_page.page = image;
        m_pages.push_back(m_page);
    }

    std::vector<PrintedPage> &m_pages;
    QSize m_size;
    int m_ppi;
    int m_colours;
    std::function<void()> m_fail;
    TPrintQRepEvent m_handler;
    PrintedPage m_page;
};

} // namespace

void FakeStyles::setStyleIndex(int index)
{
    // A negative index keeps the current selection, while an unknown one falls back to 0.
    if (index < 0)
        return;
    m_index = styles.count(index) ? index : 0;
}

TZavStyleInfo FakeStyles::CurrentStyle() const
{
    auto it = styles.find(m_index);
    return it != styles.end() ? it->second : TZavStyleInfo{};
}

// Unlike the current-style lookup, a miss leaves info untouched and answers false.
bool FakeStyles::FindStyle(int index, TZavStyleInfo &info) const
{
    auto it = styles.find(index);
    if (it == styles.end())
        return false;
    info = it->second;
    return true;
}

void PrintTest::SetUp()
{
    PaintingTest::SetUp();
    // Size, resolution, colours and failure hook are read when a target is created, so a test can
    // change them between prints.
    draw->PrintFormFactory = [this](QObject *) -> std::unique_ptr<PrintTarget> {
        return std::make_unique<FakePrintTarget>(pages, pictureSize, ppi, colours, failReport);
    };
    // Drawing coordinates are printer pixels.
    draw->OnGetRasterPoint = [](int &x, int &y, double dx, double dy, QObject *) {
        x = rtl::RoundToInt(dx);
        y = rtl::RoundToInt(dy);
    };
}

void PrintTest::addCell(const QString &ref, TTabletAction kind, rtl::TColor colour,
                        std::initializer_list<TakeoffPoint> points, int style, int width, int fillStyle)
{
    draw->setSRC(ref);
    setKind(kind);
    cells()->setStyle(style);
    setStyle(colour, width, 0, fillStyle);
    setPoints(points);
}

// The target only records the PDF name; no file is written.
bool PrintTest::print(bool exportPdf)
{
    return draw->NewPrint(false, 0, 0, QStringLiteral("1/8\" = 1'-0\""), 48, exportPdf,
                          exportPdf ? QStringLiteral("/tmp/out.pdf") : QString(), -1);
}
