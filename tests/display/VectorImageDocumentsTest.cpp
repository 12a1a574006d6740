// Invariants under test: documents the shared object holds are found by file name ignoring case
// (an empty name finds none), reused without loading again, and removed only when no parsed page
// of theirs is still in use; copying a control takes its document and picture.

#include "VectorImageFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pdffixtures;
using namespace pagefixtures;

namespace {

TEST(VectorImageDocuments, FileLoadsAreFoundByNameIgnoringCase)
{
    QTemporaryDir dir;
    QString plan = writeFile(dir, "Plan.pdf", ThreeLayers());
    QString other = writeFile(dir, "Other.pdf", pageWithLine(200, 100, 10, 10, 190, 90));
    PdfControl c;
    ASSERT_TRUE(c.img.LoadPDFFile(plan, 1, -1));
    const int planID = c.img.PDFDocument();
    EXPECT_GT(planID, 0);
    EXPECT_EQ(c.img.InfoTotalPages(), 1);
    ASSERT_TRUE(c.img.LoadPDFFile(other, 1, -1));
    const int otherID = c.img.PDFDocument();
    EXPECT_NE(planID, otherID);
    EXPECT_EQ(c.img.IsPDFLoaded(dir.filePath("PLAN.PDF")), planID);
    EXPECT_EQ(c.img.IsPDFLoaded(dir.filePath("missing.pdf")), -1);
    EXPECT_EQ(c.lib.SelectedDocument(), otherID); // the selection is put back

    // A document read from a stream has no file name; an empty name finds no document.
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    const int streamID = c.img.PDFDocument();
    EXPECT_EQ(c.img.IsPDFLoaded(""), -1);
    EXPECT_EQ(c.lib.SelectedDocument(), streamID);

    // Reusing a document the object holds loads nothing.
    ASSERT_TRUE(c.img.LoadPDFFile(plan, 1, planID));
    EXPECT_EQ(c.img.PDFDocument(), planID);
    EXPECT_EQ(c.lib.DocumentCount(), 3);
    EXPECT_EQ(c.img.LayerCount(), 4);
}

TEST(VectorImageDocuments, DocumentsInUseByAParsedPageAreKept)
{
    QTemporaryDir dir;
    QString plan = writeFile(dir, "Plan.pdf", ThreeLayers());
    PdfControl c;
    ASSERT_TRUE(c.img.LoadPDFFile(plan, 1, -1));
    const int id = c.img.PDFDocument();
    EXPECT_TRUE(c.img.CanDelete(id, 1)); // never parsed
    EXPECT_TRUE(c.img.CanRemove(id));
    ASSERT_TRUE(c.img.QuickPDFToBitmap(false, true));
    EXPECT_TRUE(c.img.CanDelete(id, 1)); // only this page is parsed
    EXPECT_FALSE(c.img.CanDelete(id, 2)); // another page would still use it
    EXPECT_FALSE(c.img.CanRemove(id));
    EXPECT_FALSE(c.img.CanDelete(-1, 1)); // the unused first table entry

    c.img.setFullFileName(plan);
    c.img.DeleteDrawing(plan + "x", 1);
    EXPECT_EQ(c.lib.DocumentCount(), 1);
    c.img.DeleteDrawing(plan, 2);
    EXPECT_EQ(c.lib.DocumentCount(), 1);
    c.img.DeleteDrawing(plan, 1);
    EXPECT_EQ(c.lib.DocumentCount(), 0);
}

TEST(VectorImageDocuments, AssignTakesTheDocumentAndPicture)
{
    PdfControl c;
    ASSERT_TRUE(c.loadBytes(ThreeLayers()));
    c.img.UpdateDPI(72, 72);
    ASSERT_TRUE(c.img.QuickPDFToBitmap(true, false));
    c.img.setMaxZoom(123.45);
    TZavVectorImage copy;
    copy.Assign(&c.img);
    EXPECT_EQ(copy.QuickPDF(), &c.lib);
    EXPECT_EQ(copy.PDFDocument(), c.img.PDFDocument());
    EXPECT_TRUE(copy.UsingPDFLibrary());
    EXPECT_DOUBLE_EQ(copy.MaxZoom(), 123.45);
    EXPECT_EQ(copy.BitmapWidth(), 200);
    EXPECT_EQ(copy.BitmapXRes(), 72);
    EXPECT_EQ(copy.Page(), 1);
}

} // namespace
