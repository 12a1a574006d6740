// Invariants under test: page size, box and turn come from the page tree with inheritance; each
// document keeps its own selected page; content is decoded as the page holds it; a file that had
// to be repaired is rendered from the clean copy the structure library writes; pages are numbered
// in document order as the renderer numbers them, found without reading the rest of the tree.

#include "common/PdfFixtures.h"
#include "platform/pdf/PdfKitLibrary.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace pdffixtures;

namespace {

int loadData(pdfkit::PdfKitLibrary &lib, const QByteArray &data)
{
    EXPECT_EQ(lib.LoadFromString(data, QByteArray()), 1) << lib.LastErrorCode();
    return lib.SelectedDocument();
}

} // namespace

TEST(PdfKit, PageSizeRotationAndBoxesComeFromThePageTree)
{
    struct
    {
        const char *name;
        QByteArray pages, page;
        double width, height;
        int rotation;
        QSize bitmap144;
    } cases[] = {
        {"plain", "", "/MediaBox [0 0 200 100]", 200, 100, 0, {400, 200}},
        {"inherited rotate and box", "/Rotate 270 /MediaBox [0 0 200 100]", "", 200, 100, 270, {200, 400}},
        {"own rotate wins", "/Rotate 270", "/MediaBox [0 0 200 100] /Rotate 180", 200, 100, 180, {400, 200}},
        {"crop box clipped to media box",
         "",
         "/MediaBox [0 0 200 100] /CropBox [-50 10 150 300]",
         150,
         90,
         0,
         {300, 180}},
        {"odd rotate rounds down to a quarter", "", "/MediaBox [0 0 200 100] /Rotate 100", 200, 100, 90, {200, 400}},
        {"fractional size rounds up", "", "/MediaBox [0 0 100.2 50.1]", 100.2, 50.1, 0, {201, 101}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pdf = MakePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 " + c.pages + " >>",
            "<< /Type /Page /Parent 2 0 R /Contents 4 0 R " + c.page + " >>",
            Stream("0 0 m 10 10 l S"),
        });
        pdfkit::PdfKitLibrary lib;
        loadData(lib, pdf);
        EXPECT_NEAR(lib.PageWidth(), c.width, 1e-9);
        EXPECT_NEAR(lib.PageHeight(), c.height, 1e-9);
        EXPECT_EQ(lib.PageRotation(), c.rotation);
        QImage img = lib.RenderPageToImage(144);
        EXPECT_EQ(img.size(), c.bitmap144);
        EXPECT_EQ(lib.PageContent(), "0 0 m 10 10 l S\n");
    }
}

TEST(PdfKit, EachDocumentKeepsItsSelectedPage)
{
    QByteArray twoPages = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 200 100] /Resources << /Font << /F1 << "
        "/Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
        Stream("0 0 m 10 10 l S"),
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
    });
    pdfkit::PdfKitLibrary lib;
    int a = loadData(lib, twoPages);
    EXPECT_EQ(lib.SelectPage(2), 1);
    EXPECT_EQ(lib.SelectPage(3), 0);
    int b = loadData(lib, twoPages);
    EXPECT_EQ(lib.SelectedPage(), 1);
    EXPECT_EQ(lib.DocumentCount(), 2);
    EXPECT_EQ(lib.GetDocumentID(2), b);
    EXPECT_EQ(lib.GetDocumentID(3), 0);
    lib.SelectDocument(a);
    EXPECT_EQ(lib.SelectedPage(), 2);
    EXPECT_TRUE(lib.PageResources().get("/Font").get("/F1").isDictionary());
    EXPECT_EQ(lib.SelectDocument(999), 0);

    QBuffer stream;
    stream.setData(ThreeLayers());
    stream.open(QIODevice::ReadOnly);
    EXPECT_EQ(lib.LoadFromStream(&stream, QByteArray()), 1);
    EXPECT_EQ(lib.DocumentCount(), 3);
    EXPECT_EQ(lib.GetOptionalContentConfigOrderCount(), 4);
    EXPECT_TRUE(lib.GetDocumentFileName().isEmpty());
}

// A file the structure library had to repair, or one numbering its objects far beyond their
// count, is rendered from the clean copy the structure library writes, and still renders right.
TEST(PdfKit, DamagedOrSparselyNumberedFilesRenderFromACleanCopy)
{
    const QByteArray intact = OnePage("0 G 8 w 0 50 m 200 50 l S");
    QByteArray brokenXref = intact;
    brokenXref.replace(brokenXref.lastIndexOf("startxref\n") + 10, 1, "9");
    QByteArray noXref = intact.left(intact.indexOf("xref\n")) + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    // A valid table whose second section lists one object under a number near twenty million.
    QByteArray sparse = intact.left(intact.indexOf("xref\n"));
    const qsizetype far = sparse.size();
    sparse += "20000001 0 obj\n<< /Unused true >>\nendobj\n";
    const qsizetype table = sparse.size();
    sparse += "xref\n0 5\n0000000000 65535 f \n";
    for (int n = 1; n <= 4; ++n)
        sparse += QByteArray::number(intact.indexOf(QByteArray::number(n) + " 0 obj")).rightJustified(10, '0') +
            " 00000 n \n";
    sparse += "20000001 1\n" + QByteArray::number(far).rightJustified(10, '0') + " 00000 n \n";
    sparse += "trailer\n<< /Size 20000002 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";

    const struct
    {
        const char *name;
        QByteArray pdf;
        bool fromCopy;
    } cases[] = {{"intact", intact, false},
                 {"broken xref offset", brokenXref, true},
                 {"no xref table", noXref, true},
                 {"sparse object numbers", sparse, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int code = 0;
        auto doc = pdfkit::PdfKitDocument::fromData(c.pdf, QByteArray(), code);
        ASSERT_TRUE(doc) << code;
        EXPECT_EQ(doc->rendersFromCopy(), c.fromCopy);
        QString error;
        const QImage image = doc->render(1, 72, doc->defaultHiddenGroups(), error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        EXPECT_LT(Darkness(image, 100, 50), 64);
        EXPECT_GT(Darkness(image, 100, 20), 200);
    }
}

namespace {

// Page n of these trees strokes a vertical line at x = 20 n, and its content names it.
QByteArray pageObject(int parent, int contents)
{
    return "<< /Type /Page /Parent " + QByteArray::number(parent) + " 0 R /Contents " + QByteArray::number(contents) +
        " 0 R >>";
}

QByteArray lineOfPage(int n)
{
    return Stream("% page " + QByteArray::number(n) + "\n0 G 4 w " + QByteArray::number(20 * n) + " 10 m " +
                  QByteArray::number(20 * n) + " 90 l S");
}

// Root (object 2) with kids [node A, page 3, node B]; A holds pages 1 and 2; B holds node C (page 4)
// and page 5. The node counts are given, right or wrong.
QByteArray nestedTree(int rootCount, int countA, int countB, int countC)
{
    return MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 8 0 R 10 0 R] /Count " + QByteArray::number(rootCount) +
            " /MediaBox [0 0 200 100] >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 6 0 R] /Count " + QByteArray::number(countA) + " >>",
        pageObject(3, 5), // 4: page 1
        lineOfPage(1),
        pageObject(3, 7), // 6: page 2
        lineOfPage(2),
        pageObject(2, 9), // 8: page 3
        lineOfPage(3),
        "<< /Type /Pages /Parent 2 0 R /Kids [11 0 R 14 0 R] /Count " + QByteArray::number(countB) + " >>",
        "<< /Type /Pages /Parent 10 0 R /Kids [12 0 R] /Count " + QByteArray::number(countC) + " >>",
        pageObject(11, 13), // 12: page 4
        lineOfPage(4),
        pageObject(10, 15), // 14: page 5
        lineOfPage(5),
    });
}

} // namespace

// Pages are numbered in document order, kid after kid, as the renderer numbers them, whatever the
// nodes' counts say; the root's count is the page count unless more pages than objects are claimed.
TEST(PdfKitPageTree, PagesAreFoundInDocumentOrder)
{
    const struct
    {
        const char *name;
        QByteArray pdf;
        int pageCount;
    } cases[] = {
        {"right counts", nestedTree(5, 2, 2, 1), 5},
        {"wrong node counts", nestedTree(5, 7, 0, 3), 5},
        {"root claims more pages than objects", nestedTree(1000000, 2, 2, 1), 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pdfkit::PdfKitLibrary lib;
        loadData(lib, c.pdf);
        ASSERT_EQ(lib.PageCount(), c.pageCount);
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(lib.SelectPage(n), 1);
            EXPECT_TRUE(lib.PageContent().startsWith("% page " + QByteArray::number(n) + "\n"));
            const QImage img = lib.RenderPageToImage(72);
            ASSERT_FALSE(img.isNull()) << lib.LastRenderError().toStdString();
            EXPECT_LT(Darkness(img, 20 * n, 50), 64);
            EXPECT_GT(Darkness(img, 20 * n + 10, 50), 200);
        }
    }
}

// Opening reads only as much of the tree as the first page needs: a loop further on does not stop
// the document, and the page behind it is reported missing. A tree that shares its nodes so that
// it names far more pages than the file has objects is walked within a budget.
TEST(PdfKitPageTree, BrokenPartsOfTheTreeDoNotStopTheFirstPage)
{
    const QByteArray loop = MakePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 200 100] >>",
        pageObject(2, 4),
        lineOfPage(1),
        "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 5 0 R] /Count 1 >>",
    });
    pdfkit::PdfKitLibrary lib;
    loadData(lib, loop);
    EXPECT_EQ(lib.PageCount(), 2);
    EXPECT_LT(Darkness(lib.RenderPageToImage(72), 20, 50), 64);
    ASSERT_EQ(lib.SelectPage(2), 1);
    EXPECT_TRUE(lib.RenderPageToImage(72).isNull());
    EXPECT_FALSE(lib.LastRenderError().isEmpty());

    // Thirty levels of nodes, each listing the next twice: 2^30 pages named by 33 objects.
    std::vector<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    for (int level = 0; level < 30; ++level) {
        const QByteArray next = QByteArray::number(level + 3) + " 0 R ";
        objects.push_back("<< /Type /Pages /Kids [" + next + next + "] /Count 1073741824 /MediaBox [0 0 200 100] >>");
    }
    objects.push_back("<< /Type /Page /Contents 33 0 R >>");
    objects.push_back(lineOfPage(1));
    pdfkit::PdfKitLibrary shared;
    loadData(shared, MakePdf(objects));
    EXPECT_GE(shared.PageCount(), 1);
    EXPECT_LE(shared.PageCount(), 34);
    EXPECT_LT(Darkness(shared.RenderPageToImage(72), 20, 50), 64);
}
