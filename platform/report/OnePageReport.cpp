#include "platform/report/OnePageReport.h"

#include "platform/pdf/PdfKitRewrite.h"
#include "platform/rtl/Rounding.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace report {

namespace {

// The paper exactly as asked: Qt would otherwise round a size near a standard one to it.
QPageLayout uprightLayout(const ReportPage &page)
{
    return QPageLayout(QPageSize(page.paperInches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Inch);
}

// Ends a painter that painting left open by raising, so that no job stays half open.
class PainterJob
{
public:
    explicit PainterJob(QPainter &painter) : m_painter(painter) { }
    ~PainterJob()
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    PainterJob(const PainterJob &) = delete;
    PainterJob &operator=(const PainterJob &) = delete;

private:
    QPainter &m_painter;
};

QByteArray withPlainStreams(const QByteArray &pdf)
{
    QString error;
    QByteArray plain = pdfkit::WithPlainStreams(pdf, &error);
    if (plain.isEmpty())
        throw ReportError(QStringLiteral("The PDF file could not be written: %1").arg(error));
    return plain;
}

bool isBlackAndWhite(const QImage &image)
{
    if (image.depth() != 1 || image.colorCount() != 2)
        return false;
    const QRgb a = image.color(0) | 0xff000000u, b = image.color(1) | 0xff000000u;
    const QRgb black = 0xff000000u, white = 0xffffffffu;
    return (a == black && b == white) || (a == white && b == black);
}

} // namespace

QRect ReportPage::imageRect() const
{
    const int left = rtl::RoundToInt(marginInches.left() * dpi);
    const int top = rtl::RoundToInt(marginInches.top() * dpi);
    const int right = rtl::RoundToInt((paperInches.width() - marginInches.right()) * dpi);
    const int bottom = rtl::RoundToInt((paperInches.height() - marginInches.bottom()) * dpi);
    return QRect(QPoint(left, top), QSize(std::max(0, right - left), std::max(0, bottom - top)));
}

void OnePageReport::paintPage(QPainter &painter)
{
    const QRect image = Page.imageRect();
    if (image.isEmpty())
        throw ReportError(QStringLiteral("The margins leave no room on the page."));
    painter.translate(image.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), image.size()));
    if (OnPaintPage)
        OnPaintPage(painter, image.size(), Page.dpi);
}

void OnePageReport::print(const QString &printerName, int copies)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        throw ReportError(QStringLiteral("No printer is installed."));
    printer.setFullPage(true);
    printer.setCopyCount(std::max(1, copies));
    printer.setPageLayout(uprightLayout(Page));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer %1 could not start the job.").arg(printer.printerName()));
    PainterJob job(painter);
    // The page is laid out at its own resolution; the printer may print at another.
    const double toDevice = static_cast<double>(printer.resolution()) / Page.dpi;
    painter.scale(toDevice, toDevice);
    try {
        paintPage(painter);
    } catch (...) {
        printer.abort();
        throw;
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("The printer %1 did not finish the job.").arg(printer.printerName()));
}

void OnePageReport::exportPdf(const QString &fileName, bool compress)
{
    if (fileName.isEmpty())
        throw ReportError(QStringLiteral("No PDF file name was given."));
    QBuffer memory;
    QSaveFile file(fileName);
    QIODevice *target = &file;
    if (!compress) {
        memory.open(QIODevice::WriteOnly);
        target = &memory;
    } else if (!file.open(QIODevice::WriteOnly)) {
        throw ReportError(QStringLiteral("Cannot create the file %1: %2").arg(fileName, file.errorString()));
    }
    {
        QPdfWriter writer(target);
        writer.setResolution(Page.dpi);
        writer.setPageLayout(uprightLayout(Page));
        writer.setCreator(QStringLiteral("Scribvane XL"));
        writer.setTitle(QFileInfo(fileName).completeBaseName());
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("The PDF file %1 could not be started.").arg(fileName));
        PainterJob job(painter);
        paintPage(painter);
        if (!painter.end())
            throw ReportError(QStringLiteral("The PDF file %1 could not be finished.").arg(fileName));
    }
    if (!compress) {
        const QByteArray plain = withPlainStreams(memory.data());
        if (!file.open(QIODevice::WriteOnly))
            throw ReportError(QStringLiteral("Cannot create the file %1: %2").arg(fileName, file.errorString()));
        if (file.write(plain) != plain.size())
            throw ReportError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
    }
    if (!file.commit())
        throw ReportError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
}

void DrawPageImage(QPainter &painter, const QRectF &target, const QImage &image, const QRectF &source)
{
    if (!isBlackAndWhite(image) || (image.color(0) | 0xff000000u) == 0xff000000u) {
        painter.drawImage(target, image, source);
        return;
    }
    // The PDF engine keeps a 1-bit picture 1-bit only when its 0 bits are black; the same pixels
    // with the bits turned over and the table turned with them.
    QImage blackFirst = image.convertToFormat(QImage::Format_Mono);
    blackFirst.invertPixels();
    blackFirst.setColorTable({0xff000000u, 0xffffffffu});
    painter.drawImage(target, blackFirst, source);
}

} // namespace report
