// PDF page speed on an ARCH D sheet (36 x 24 in) with 300000 stroked segments in two layers, written
// by this program: our render at the page image's resolution beside pdftoppm on the same file and
// resolution, the content interpreter alone, and the whole load-parse-render of the page.
#include "display/ZavPDFLibrary.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kSegments = 300000;
constexpr double kWidth = 36 * 72, kHeight = 24 * 72;
// The page image's automatic resolution for this sheet (ratio 10000 / 2592 -> 216 dots per inch);
// above 72 the image control renders at half that into a quarter-size bitmap.
constexpr int kPageImageDPI = 216;

QByteArray makeContent()
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> x(36, kWidth - 36), y(36, kHeight - 36), d(-40, 40);
    QByteArray c;
    c.reserve(kSegments * 40);
    char buf[96];
    for (int layer = 1; layer <= 2; ++layer) {
        c += layer == 1 ? "/OC /L1 BDC 0 0 0 RG 0.5 w\n" : "/OC /L2 BDC 1 0 0 RG 1 w\n";
        for (int i = 0; i < kSegments / 2; ++i) {
            double x0 = x(rng), y0 = y(rng);
            int n = std::snprintf(buf, sizeof buf, "%.2f %.2f m %.2f %.2f l S\n", x0, y0, x0 + d(rng), y0 + d(rng));
            c.append(buf, n);
        }
        c += "EMC\n";
    }
    return c;
}

QByteArray makePdf(const QByteArray &content)
{
    QByteArray z = qCompress(content, 6).mid(4); // zlib stream without Qt's length prefix
    std::vector<QByteArray> objs = {
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R 6 0 R] /D << /Order [5 0 R 6 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Contents 4 0 R /Resources << /Properties << "
        "/L1 5 0 R /L2 6 0 R >> >> >>",
        "<< /Length " + QByteArray::number(z.size()) + " /Filter /FlateDecode >>\nstream\n" + z + "\nendstream",
        "<< /Type /OCG /Name (Walls) >>",
        "<< /Type /OCG /Name (Ducts) >>",
    };
    QByteArray out = "%PDF-1.7\n";
    std::vector<qsizetype> offs;
    for (size_t i = 0; i < objs.size(); ++i) {
        offs.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + objs[i] + "\nendobj\n";
    }
    qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qsizetype(objs.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype o : offs)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(objs.size() + 1)) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

struct Sheet
{
    QTemporaryDir dir{QDir::tempPath() + "/bench_pdf_XXXXXX"};
    QByteArray content = makeContent();
    QString file = dir.filePath("archd.pdf");
    Sheet()
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(makePdf(content));
    }
};

Sheet &sheet()
{
    static Sheet s;
    return s;
}

void BM_RenderKit(benchmark::State &state)
{
    TZavPDFLibrary lib;
    lib.LoadFromFile(sheet().file, QByteArray());
    lib.RenderPageToImage(18); // the renderer's document is opened once, outside the timing
    for (auto _ : state) {
        QImage img = lib.RenderPageToImage(double(state.range(0)));
        if (img.isNull())
            state.SkipWithError(lib.LastRenderError().toStdString().c_str());
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderKit)->Arg(kPageImageDPI / 2)->Arg(kPageImageDPI)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderKitLayerHidden(benchmark::State &state)
{
    TZavPDFLibrary lib;
    lib.LoadFromFile(sheet().file, QByteArray());
    bool hidden = false;
    for (auto _ : state) {
        // Alternating the hidden set makes every round rebuild the renderer's document.
        QImage img = lib.RenderPageToImage(double(state.range(0)), hidden ? std::set<int>{6} : std::set<int>{5});
        hidden = !hidden;
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_RenderKitLayerHidden)->Arg(kPageImageDPI)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderPdftoppm(benchmark::State &state)
{
    const Sheet &s = sheet(); // written before the timing starts
    for (auto _ : state) {
        // Without an output root pdftoppm writes the page to standard output: discarded here, so
        // only its load and render are timed, as for the kit.
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start("pdftoppm", {"-r", QString::number(state.range(0)), "-f", "1", "-l", "1", s.file});
        if (!p.waitForFinished(600000) || p.exitCode() != 0)
            state.SkipWithError("pdftoppm failed");
    }
}
BENCHMARK(BM_RenderPdftoppm)->Arg(kPageImageDPI / 2)->Arg(kPageImageDPI)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InterpretContent(benchmark::State &state)
{
    const Sheet &s = sheet(); // written before the timing starts
    pdfkit::PdfKitObject page = pdfkit::PdfKitObject::parse("<< /MediaBox [0 0 2592 1728] >>");
    for (auto _ : state) {
        TZavPDFEntityArrayByLayer layers(3);
        TPDFParser p;
        p.PageDict = page;
        p.PageString = s.content;
        p.DPI = kPageImageDPI;
        p.Entities = &layers;
        p.Parse();
        if (p.EntityNo() != kSegments)
            state.SkipWithError("wrong entity count");
    }
    state.counters["segments"] = kSegments;
}
BENCHMARK(BM_InterpretContent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParsePageWithLayers(benchmark::State &state)
{
    TZavPDFLibrary lib;
    lib.LoadFromFile(sheet().file, QByteArray());
    int id = lib.SelectedDocument();
    for (auto _ : state) {
        lib.SetPageParsed(1, false);
        if (lib.ParsePage(kPageImageDPI, 1, id) != 1 || lib.EntityCount() != kSegments)
            state.SkipWithError("parse failed");
    }
}
BENCHMARK(BM_ParsePageWithLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadParseRender(benchmark::State &state)
{
    for (auto _ : state) {
        TZavPDFLibrary lib;
        lib.LoadFromFile(sheet().file, QByteArray());
        lib.ParsePage(kPageImageDPI, 1, lib.SelectedDocument());
        QImage img = lib.RenderPageToImage(kPageImageDPI / 2);
        QImage full = img.scaled(img.width() * 2, img.height() * 2);
        benchmark::DoNotOptimize(full.constBits());
    }
}
BENCHMARK(BM_LoadParseRender)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
