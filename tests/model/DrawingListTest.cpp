// Invariants: drawings are added, switched, hidden and deleted with their cell lists, comments
// and external-reference folders kept together; visible and absolute numbers convert both ways;
// the paths table is matched without regard to case and searched backwards; a host index that
// is negative or absurd is refused; a description with "," and a file name with "=" can never
// break a line; "Clear"/"Empty" frees every drawing's cells and returns to the no-drawing values.
#include "common/CommaLocale.h"
#include "model/ZavDrawingList.h"

#include <gtest/gtest.h>

namespace {

// Builds a current-format line without going through AddDrawing, so a test can choose page, folder
// index and hidden flag itself. The key before "=" is name, page and path index; the 43 values
// after it are placed by position alone.
QString lineFor(const QString &name, int page, int path, bool hidden = false)
{
    TZavDrawingListOS scratch;
    // The hidden flag is the 29th value, followed by list version 4 and an empty description.
    // Adding or dropping a comma here would shift each later value by one place.
    QString values = "0,200,200,1700,2200,0,1,,0,1,0,0,255,2,4,0,0,0,3,1,FF,-1,-1,0,0,4,0,-1," +
        QString(hidden ? "1" : "0") + ",4,,**,0,0,,0,1,200,200,0,10,00,1";
    return name + "," + QString::number(page) + "," + QString::number(path) + "=" + values;
}

// Order matters: newCellInfo makes the new cell current, and the two setters then act on the
// current cell. Setting a kind also keeps the cell from being removed by PurgePhantoms.
void addCell(TZavCustomCellList &cells, const QString &ref, const QString &scale)
{
    cells.newCellInfo(ref);
    cells.setTabletAction(taArea);
    cells.setScale(scale);
}

} // namespace

// With no drawing current, the getters give a new drawing's values and not the read defaults of a
// short line: the pan window is 200 wide, not 280, and the zoom is -1, not 0. The cell list is
// null, so callers have to check it.
TEST(DrawingList, NoDrawingDecodesNewDrawingValues)
{
    InBothLocales([] {
        TZavDrawingListOS list;
        EXPECT_EQ(list.DrawingIndex(), -1);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.FileName(), "(None)");
        EXPECT_EQ(list.DpiX(), 200);
        EXPECT_EQ(list.SizeY(), 2200);
        EXPECT_EQ(list.Units(), 1);
        EXPECT_EQ(list.Style(), 1);
        EXPECT_EQ(list.Zoom(), -1);
        EXPECT_EQ(list.PanWindowWidth(), 200);
        EXPECT_EQ(list.ViewerVersion(), 4);
        EXPECT_EQ(list.LayersVisible(), "11111111");
        EXPECT_EQ(list.celllist(), nullptr);
        EXPECT_EQ(list.getDrawingInfo(0), "");
    });
}

TEST(DrawingList, AddSwitchAndNumber)
{
    TZavDrawingListOS list;
    list.AddDrawing("C:\\Plans\\A1.pdf", 1, 4, 4);
    EXPECT_EQ(list.DrawingIndex(), 0);
    EXPECT_EQ(list.PathIdx(), 0);
    EXPECT_EQ(list.DpiX(), 200);
    EXPECT_EQ(list.SizeY(), 2200);
    EXPECT_EQ(list.Zoom(), -1);
    // The folder differs from the first only in case, so it reuses path 0 and the table still
    // holds one entry.
    list.AddDrawing("c:\\plans\\A2.pdf", 1, 4, 4);
    // Path index -1 means no folder, which is why getDrawingAndPath(2) below gives the bare file
    // name.
    list.AddDrawingEntry("B.tif", 0, 300, 300, 5000, 7000, -1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.PathCount(), 1);
    EXPECT_EQ(list.DrawingNumber(), 2);
    EXPECT_EQ(list.DpiX(), 300);
    EXPECT_EQ(list.getDrawing_Page(1), "A2.pdf, Page 1");
    EXPECT_EQ(list.getFullDrawingFileName(0), "C:\\Plans\\A1.pdf, Page 1");
    EXPECT_EQ(list.getDrawingAndPath(2), "B.tif");
    // A drawing is identified by name, page and path index together. Case is ignored in the name,
    // but a different page is a different drawing, so asking for page 2 finds nothing.
    EXPECT_EQ(list.IndexOf("a2.PDF", 1, 0), 1);
    EXPECT_EQ(list.IndexOf("A2.pdf", 2, 0), -1);
    list.setDrawingNo(1);
    EXPECT_EQ(list.FileName(), "C:\\Plans\\A2.pdf");
    list.setDrawingNo(7); // out of range: nothing
    EXPECT_EQ(list.DrawingNo(), 1);
    list.setDrawingIndex(-1);
    EXPECT_EQ(list.DrawingNo(), -1);
    EXPECT_EQ(list.FileName(), "(None)");
    EXPECT_EQ(list.DrawingNumber(), 2); // the highest drawing number seen
    // Reads beyond the list don't throw: they give page 0, path -1 and an empty name.
    EXPECT_EQ(list.getPage(9), 0);
    EXPECT_EQ(list.getPath(9), -1);
    EXPECT_EQ(list.getDrawingFileName(9), "");
}

TEST(DrawingList, HiddenDrawingsAndVisibleNumbers)
{
    TZavDrawingListOS list;
    list.setDrawingInfo(0, lineFor("A.pdf", 0, -1));
    list.setDrawingInfo(1, lineFor("B.pdf", 0, -1, true));
    list.setDrawingInfo(2, lineFor("C.pdf", 0, -1));
    EXPECT_EQ(list.VisibleDrawingCount(), 2);
    // Visible numbers skip hidden drawings: A is 0 and C is 1, since B at absolute index 1 is
    // hidden. Visible 1 is therefore absolute 2, and -1 stays -1.
    EXPECT_EQ(list.VisibleToAbsolute(1), 2);
    EXPECT_EQ(list.AbsoluteToVisible(2), 1);
    EXPECT_EQ(list.AbsoluteToVisible(-1), -1);
    // setHide acts on the current drawing, and loading the lines left another one current, so A
    // has to be selected first.
    list.setDrawingNo(0);
    list.setHide(true);
    EXPECT_TRUE(list.getHidden(0));
    EXPECT_EQ(list.VisibleDrawingCount(), 1);
    EXPECT_FALSE(list.getHidden(5));
}

TEST(DrawingList, DeleteKeepsEachDrawingsOwnData)
{
    TZavDrawingListOS list;
    for (const char *name : {"A.pdf", "B.pdf", "C.pdf"})
        list.AddDrawing(QString("C:\\P\\") + name, 0, 4, 4);
    // Each drawing gets data carrying its own number, so a list that failed to shift along with
    // the others on deletion would show the wrong number.
    for (int i = 0; i < 3; ++i) {
        list.setXRefSearchPaths(i, QString("C:\\X%1").arg(i));
        list.setDrawingComments(i, QString("note %1").arg(i));
        addCell(*list.getCells(i), QString("A%1").arg(i), "1:1");
    }
    list.setDrawingNo(2);
    // Deleting a drawing before the current one moves the current index from 2 to 1, so C stays
    // current. What belonged to B and C is now found at 0 and 1.
    list.Delete(0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.DrawingNo(), 1);
    EXPECT_EQ(list.getXRefSearchPaths(0), "C:\\X1");
    EXPECT_EQ(list.getXRefSearchPaths(1), "C:\\X2");
    EXPECT_EQ(list.getDrawingComments(1), "note 2\r\n");
    EXPECT_EQ(list.getCells(0)->Names(0), "A1");
    list.Delete(1); // the current drawing: no drawing is current afterwards
    EXPECT_EQ(list.DrawingNo(), -1);
    // An index past the end is ignored, so the one drawing left stays.
    list.Delete(5);
    EXPECT_EQ(list.Count(), 1);
}

TEST(DrawingList, PathsTableAndExternalReferenceFolders)
{
    TZavDrawingListOS list;
    EXPECT_EQ(list.AddPath("C:\\Plans\\"), 0);
    EXPECT_EQ(list.AddPath("D:\\Other\\"), 1);
    // AddPath returns the index of an equal folder whatever its case; LoadPathInfo on the next
    // line doesn't look for one, which is how the table comes to hold a duplicate.
    EXPECT_EQ(list.AddPath("c:\\plans\\"), 0);
    list.LoadPathInfo("C:\\PLANS\\"); // appended unchanged: a duplicate at 2
    // The second argument is where the backward search starts, and that entry itself is excluded.
    // From 0 nothing is left to search; from 2 the duplicate at 2 is skipped and 0 is found. A
    // start of -1 or one past the end, such as 99, searches the whole table.
    EXPECT_EQ(list.FindPath("C:\\Plans\\", 0), -1);
    EXPECT_EQ(list.FindPath("C:\\Plans\\", -1), 2);
    EXPECT_EQ(list.FindPath("C:\\Plans\\", 2), 0);
    EXPECT_EQ(list.FindPath("d:\\other\\", 99), 1);
    EXPECT_EQ(list.FindPath("E:\\", -1), -1);
    EXPECT_EQ(list.PathData(), "C:\\Plans\\\r\nD:\\Other\\\r\nC:\\PLANS\\\r\n");
    TZavDrawingListOS copy;
    // The text form keeps order, case and duplicates. Path indexes stored in drawing lines depend
    // on this, because they are positions in the table.
    copy.setPathData(list.PathData());
    EXPECT_EQ(copy.PathList, list.PathList);

    list.AddDrawing("C:\\Plans\\A.dwg", 0, 4, 4);
    // A text with ";" is split into folders and reads back with a line end after each, while a
    // single folder reads back exactly as given.
    list.setXRefSearchPaths(0, "C:\\Xref;D:\\Lib");
    EXPECT_EQ(list.getXRefSearchPaths(0), "C:\\Xref\r\nD:\\Lib\r\n");
    list.setXRefSearchPaths(0, "C:\\Only");
    EXPECT_EQ(list.getXRefSearchPaths(0), "C:\\Only");
    list.setXRefSearchPaths(4, "ignored");
    EXPECT_EQ(list.getXRefSearchPaths(4), "");
}

TEST(DrawingList, UpdateDrawingPathsKinds)
{
    auto make = [](TZavDrawingListOS &list) {
        list.AddDrawing("C:\\A\\one.pdf", 1, 4, 4);
        list.AddDrawing("C:\\B\\two.pdf", 1, 4, 4);
        list.AddDrawing("C:\\A\\three.pdf", 1, 4, 4);
        list.setDrawingNo(0);
    };
    {
        TZavDrawingListOS list;
        make(list);
        list.UpdateDrawingPaths("E:\\New\\moved.pdf", 4, 0);
        EXPECT_EQ(list.getDrawingFileName(0), "moved.pdf");
        EXPECT_EQ(list.getPage(0), 4);
        EXPECT_EQ(list.getPath(0), 2);
        EXPECT_EQ(list.FileName(), "E:\\New\\moved.pdf");
        EXPECT_EQ(list.getDrawingAndPath(2), "C:\\A\\three.pdf");
    }
    {
        TZavDrawingListOS list;
        make(list);
        list.UpdateDrawingPaths("F:\\Moved\\one.pdf", 1, 1);
        EXPECT_EQ(list.getDrawingAndPath(0), "F:\\Moved\\one.pdf");
        EXPECT_EQ(list.getDrawingAndPath(2), "F:\\Moved\\three.pdf"); // shares the folder
        EXPECT_EQ(list.getDrawingAndPath(1), "C:\\B\\two.pdf");
        EXPECT_EQ(list.FileName(), "F:\\Moved\\one.pdf");
    }
    {
        TZavDrawingListOS list;
        make(list);
        // Kind 2 puts all drawings in the one new folder. The table shrinks to a single entry, so
        // each path index has to become 0, and drawing 1 keeps the name two.pdf even though x.pdf
        // was passed.
        list.UpdateDrawingPaths("G:\\All\\x.pdf", 1, 2);
        EXPECT_EQ(list.PathCount(), 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list.getPath(i), 0);
        EXPECT_EQ(list.getDrawingAndPath(1), "G:\\All\\two.pdf");
        EXPECT_EQ(list.DrawingNo(), 0);
    }
}

// A file put in a drawing's place keeps the drawing's viewer kind while that kind can show it;
// otherwise the file's own kind is chosen when it is opened.
TEST(DrawingList, AReplacingFileOfAnotherKindIsOpenedByItsOwnKind)
{
    struct Row
    {
        const char *name;
        TZavViewerType kind;
        const char *file;
        TZavViewerType after;
    };
    const Row rows[] = {
        {"a scan by a scan", tv_Raster, "C:\\P\\new.png", tv_Raster},
        {"a scan by a PDF", tv_Raster, "C:\\P\\new.pdf", tv_Raster},
        {"a vector PDF by a PDF", tv_Vector, "C:\\P\\new.pdf", tv_Vector},
        {"a vector PDF by a scan", tv_Vector, "C:\\P\\new.tif", tv_Default},
        {"a PDF drawn as a picture by a scan", tv_RasterPDF_L, "C:\\P\\new.tif", tv_Default},
        {"a DXF by a DWG", tv_CAD, "C:\\P\\new.dwg", tv_CAD},
        {"a DXF by a sheet set", tv_CAD, "C:\\P\\new.dwfx", tv_CAD},
        {"a DXF by a PDF", tv_CAD, "C:\\P\\new.pdf", tv_Default},
        {"a scan by a DXF", tv_Raster, "C:\\P\\new.dxf", tv_Default},
        {"an Acrobat PDF by a DXF", tv_Acrobat, "C:\\P\\new.dxf", tv_Default},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TZavDrawingListOS list;
        list.AddDrawing("C:\\P\\old.xyz", 1, 4, 4);
        // The starting kind is set explicitly, so it doesn't depend on the old file's extension.
        list.setViewerType(row.kind);
        // 150 differs from a new drawing's 200, so a replacement that reset the other values would
        // be noticed.
        list.setDpiX(150);
        list.UpdateDrawingPaths(row.file, 1, 0);
        EXPECT_EQ(list.ViewerType(), row.after);
        EXPECT_EQ(list.DpiX(), 150) << "the drawing keeps its other values";
        list.setDrawingNo(0);
        EXPECT_EQ(list.ViewerType(), row.after) << "written into the line";
    }
}

TEST(DrawingList, HostTextsAndGrowthLimits)
{
    TZavDrawingListOS list;
    list.AddDrawing("C:\\P\\A.pdf", 0, 4, 4);
    // Setting index 3 in a list of one grows it to four, with empty lines at 1 and 2, and makes
    // drawing 3 current. The text after the first line becomes its comments, without the blank
    // line.
    list.setDrawingInfo(3, lineFor("D.pdf", 0, 0) + "\r\ncomment one\r\n\r\ncomment two\r\n");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Strings(1), "");
    EXPECT_EQ(list.DrawingNo(), 3);
    EXPECT_EQ(list.getDrawingComments(3), "comment one\r\ncomment two\r\n");
    EXPECT_EQ(list.getDrawingInfo(3), lineFor("D.pdf", 0, 0) + "\r\ncomment one\r\ncomment two\r\n");
    // The comments are replaced together with the line, so a text that carries none clears the
    // earlier ones.
    list.setDrawingInfo(3, lineFor("D.pdf", 0, 0) + "\r\n");
    EXPECT_EQ(list.getDrawingComments(3), "");

    EXPECT_THROW(list.setDrawingInfo(-1, lineFor("X.pdf", 0, 0)), eDrawListException);
    try {
        // The limit itself, 10000, is already refused. Checking Count afterwards shows that
        // neither refused index grew the list.
        list.setDrawingInfo(TZavCustomDrawingList::kMaxDrawings, "x");
        FAIL() << "no exception";
    } catch (const eDrawListException &e) {
        EXPECT_EQ(e.message(), "Invalid drawing index: 10000");
    }
    EXPECT_EQ(list.Count(), 4);
}

TEST(DrawingList, LoadersOfOlderAndCurrentProjects)
{
    TZavDrawingListOS list;
    // The older form has the full path and page before "=". The loader moves the folder into the
    // paths table and writes its index into the key, turning "C:\Plans\A1.pdf,3" into
    // "A1.pdf,3,0".
    list.LoadDrawingInfo("C:\\Plans\\A1.pdf,3=0,300,300,10,20\r\nfirst note");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Strings(0), "A1.pdf,3,0=0,300,300,10,20");
    EXPECT_EQ(list.Page(), 3);
    EXPECT_EQ(list.FileName(), "C:\\Plans\\A1.pdf");
    EXPECT_EQ(list.getDrawingComments(0), "first note\r\n");
    // Same file and page in another case, so drawing 0 takes the new values instead of a second
    // one being added, and its comment goes because this text has none.
    list.LoadDrawingInfo("c:\\plans\\a1.PDF,3=0,400,400,10,20");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.DpiX(), 400);
    EXPECT_EQ(list.getDrawingComments(0), "");

    // An empty key still yields a drawing: it gets a made-up name, page 0 and a made-up folder,
    // which lands at path 1 after C:\Plans\. The values after "=" are kept.
    list.LoadDrawingInfo_V3("=0,100,100,1,1");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(1), "Invalid Drawing 1,0,1=0,100,100,1,1");
    EXPECT_EQ(list.FileName(), "C:\\Invalid Path\\Invalid Drawing 1");
    // The key matches drawing 0, so that drawing is overwritten and becomes current; the unknown
    // key further down is appended as drawing 2.
    list.LoadDrawingInfo_V3("A1.pdf,3,0=0,500,500,10,20\r\nnote");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.DrawingNo(), 0);
    EXPECT_EQ(list.DpiX(), 500);
    list.LoadDrawingInfo_V3("B.pdf,1,0=0,1,1,1,1");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.DrawingNo(), 2);
}

TEST(DrawingList, DescriptionsAndFileNamesCannotBreakTheLine)
{
    InBothLocales([] {
        TZavDrawingListOS list;
        list.AddPath("C:\\P\\");
        const QString rich = lineFor("A.pdf", 0, 0);
        list.setDrawingInfo(0, rich);
        int raised = 0;
        QString told;
        list.OnDescriptionChange = [&](int, const QString &d, QObject *) {
            ++raised;
            told = d;
        };
        // The comma becomes ";", and the carriage return and line feed become one space each,
        // hence two spaces before "rev 2". The handler is told the cleaned text, not the one
        // passed in.
        list.setDescription(0, "Level 1, east wing\r\nrev 2");
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(told, "Level 1; east wing  rev 2");
        EXPECT_EQ(list.getDescription(0), "Level 1; east wing  rev 2");
        // The line has 44 commas: two in the key and 42 between the values. One more from the
        // description would push the values after it out of place.
        EXPECT_EQ(list.Strings(0).count(u','), rich.count(u',')); // still 43 values
        EXPECT_TRUE(list.Strings(0).endsWith(",**,0,0,,0,1,200,200,0,10,00,1"));
        list.setDescription(0, "Level 1; east wing  rev 2");
        EXPECT_EQ(raised, 1); // unchanged: nothing written, nothing raised

        list.setDrawingNo(0);
        // Without an index the description goes to the current drawing.
        list.setDescription(QString("Roof, north"));
        EXPECT_EQ(list.getDescription(0), "Roof; north");

        const QString before = list.Strings(0);
        // The first "=" would end the key too early, so such a name is refused by each way of
        // adding or replacing a file, before the list or its line has changed.
        EXPECT_THROW(list.AddDrawing("C:\\P\\a=b.pdf", 0, 4, 4), eDrawListException);
        EXPECT_THROW(list.AddDrawingEntry("x=y.tif", 0, 1, 1, 1, 1, -1), eDrawListException);
        EXPECT_THROW(list.ReplaceDrawingFileInfo("C:\\P\\c=d.pdf", 0, tv_Raster), eDrawListException);
        EXPECT_THROW(list.UpdateDrawingPaths("C:\\P\\e=f.pdf", 0, 0), eDrawListException);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Strings(0), before);
        // Commas in a file name are fine: the key is read from the right.
        list.AddDrawing("C:\\P\\Plan, rev A.pdf", 2, 4, 4);
        EXPECT_EQ(list.getDrawingFileName(1), "Plan, rev A.pdf");
        EXPECT_EQ(list.getPage(1), 2);
    });
}

TEST(DrawingList, CurrentCellSettingsAndFinding)
{
    TZavDrawingListOS list;
    list.AddDrawing("C:\\P\\A.pdf", 0, 4, 4);
    list.setScale("1:50");
    EXPECT_EQ(list.Scale(), "1:50"); // no cells: the drawing's value
    addCell(*list.celllist(), "A1", "1:20");
    // With a current cell, the scale goes both to that cell, replacing its 1:20, and to the
    // drawing, replacing 1:50.
    list.setScale("1:100");
    EXPECT_TRUE(list.celllist()->CellString().contains(",1:100,"));
    EXPECT_EQ(list.getDrawingScale(0), "1:100");
    EXPECT_EQ(list.Scale_Dwg(), "1:100");
    list.celllist()->setCellIndex(-1);
    list.setStyle(6);
    EXPECT_EQ(list.Style(), list.celllist()->Style()); // on-screen: cells present, so the cell's

    addCell(*list.celllist(), "A2", "1:100");
    EXPECT_FALSE(list.MultipleScales());
    // Set through the cell list, this changes A2 alone and leaves A1 at 1:100. MultipleScales has
    // to look at both cells, yet A2 is still current afterwards.
    list.celllist()->setScale("1:1");
    EXPECT_TRUE(list.MultipleScales());
    EXPECT_EQ(list.celllist()->CellRef(), "A2");

    list.AddDrawing("C:\\P\\B.pdf", 0, 4, 4);
    list.AddDrawing("C:\\P\\C.pdf", 0, 4, 4);
    addCell(*list.getCells(2), "B7", "1:1");
    // No kind is set for Q1, which makes it the cell that PurgePhantoms removes below.
    list.getCells(1)->newCellInfo("Q1");
    // The search ignores case and makes the found cell current in its own list. The other lists
    // are left with no current cell, although both had one before.
    EXPECT_EQ(list.FindDrawingNo("b7"), 2);
    EXPECT_EQ(list.getCells(0)->CellIndex(), -1);
    EXPECT_EQ(list.getCells(1)->CellIndex(), -1);
    EXPECT_EQ(list.getCells(2)->CellRef(), "B7");
    EXPECT_EQ(list.FindDrawingNo("Z1"), -1);

    list.PurgePhantoms(); // Q1 has kind none
    EXPECT_EQ(list.getCellCount(1), 0);
    EXPECT_EQ(list.getCellCount(0), 2);
    list.ClearCellLists();
    EXPECT_EQ(list.getCellCount(0), 0);
    EXPECT_EQ(list.getCellCount(2), 0);
}

TEST(DrawingList, EmptyAndCopy)
{
    TZavDrawingListOS list;
    list.AddDrawing("C:\\P\\A.pdf", 0, 4, 4);
    list.AddDrawing("D:\\Q\\B.pdf", 0, 4, 4);
    addCell(*list.getCells(0), "A1", "1:1");
    list.getCells(0)->pointlist()->AddPoint(daMove, RealPoint(1, 1));
    list.setXRefSearchPaths(1, "x;y");

    TZavDrawingListOS copy;
    copy.AddDrawing("Z:\\old.pdf", 0, 4, 4);
    // Copying replaces the target's old drawing and takes over lines and paths. Cells and
    // external-reference folders are left behind, which is why both were filled in above.
    list.CopyDrawingInfo(copy);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.PathList, list.PathList);
    EXPECT_EQ(copy.Strings(1), list.Strings(1));
    EXPECT_EQ(copy.getCellCount(0), 0);
    EXPECT_EQ(copy.getXRefSearchPaths(1), "");

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.PathCount(), 0);
    EXPECT_EQ(list.DrawingIndex(), -1);
    EXPECT_EQ(list.celllist(), nullptr);
    list.AddDrawing("C:\\P\\A.pdf", 0, 4, 4);
    EXPECT_EQ(list.DrawingNumber(), 0); // numbering starts again
}

TEST(DrawingList, DrawingValueSettersWriteTheLine)
{
    TZavDrawingListOS list;
    list.AddDrawing("C:\\P\\A.pdf", 0, 4, 4);
    list.setRotation(9000);
    list.setPanWindowWidth(333);
    // Layers count from 0, so layer 2 is the third character of "11011111".
    list.setLayerVisible(2, false);
    list.setZoom(2.5);
    list.setZoomOrigin(QPoint(7, 8));
    list.setUnits(2);
    list.setAcrobat_Multiplier(1.5);
    // The save values override the earlier setters: multiplier 3 replaces 1.5 and rotation 18000
    // replaces 9000.
    list.UpdateAfterSave(10, 20, 30, 40, tv_CAD, 3, 18000);
    // Leaving the drawing and coming back decodes its line again, so the checks below see what was
    // written and not values still held in memory.
    list.setDrawingIndex(-1);
    list.setDrawingIndex(0);
    EXPECT_EQ(list.Rotation(), 18000);
    EXPECT_EQ(list.PanWindowWidth(), 333);
    EXPECT_EQ(list.LayersVisible(), "11011111");
    EXPECT_FALSE(list.getLayerVisible(2));
    EXPECT_EQ(list.Zoom(), 2.5);
    EXPECT_EQ(list.ZoomOrigin(), QPoint(7, 8));
    EXPECT_EQ(list.Units(), 2);
    EXPECT_EQ(list.Acrobat_Multiplier(), 3);
    EXPECT_EQ(list.DpiY(), 40);
    EXPECT_EQ(list.ViewerType(), tv_CAD);
    list.setOriginX(2.5);
    EXPECT_EQ(list.OriginX(), 2); // halves to even, line not written
    // A multiplier of -1 stands for none of its own, so getAcrobatMultiplier falls back to
    // DefaultMultiplier.
    list.setAcrobat_Multiplier(-1);
    list.DefaultMultiplier = 4;
    EXPECT_EQ(list.getAcrobatMultiplier(), 4);
}
