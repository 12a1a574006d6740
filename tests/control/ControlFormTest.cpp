// The control's own form behind the real library's dispatch interface, driven in the host's
// order: a project (new, or header, folders and drawing lines), the stored cells appended, the
// defaults applied; then a cell selected and its drawing data read. Invariants: a cell's
// drawing data reads back exactly as stored; writing one cell's data keeps every other drawing
// and cell of the workbook; the project header carries the project's fields; the two settings
// files are made where the control keeps them (from their seeds when those exist) and the
// settings are read at start-up completion; entries whose windows are not built yet fail with a
// clear message instead of answering as if they had worked.
#include "common/ScopedFoldersRoot.h"
#include "control/IFScribvaneXL.h"
#include "control/SVXLWhatsNewHook.h"
#include "control/ScribvaneIF_Adv.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "model/ZavCellInfo.h"
#include "model/ZavDrawingList.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComVariant.h"
#include "platform/ini/IniFile.h"
#include "workspace/scale/zavAdvscale_v2.h"

#include "DispatchTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace com;
using namespace dispatchtest;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A drawing line of the workbook, as the drawing list writes it.
QString drawingLine(const QString &file, int page)
{
    TZavDrawingListOS list;
    list.AddPath(QStringLiteral("C:\\Plans\\"));
    list.AddDrawingEntry(file, page, 150, 150, 3000, 2000, 0);
    return list.Strings(0);
}

// A stored cell's drawing data as the control writes it: three points of a takeoff of the kind
// (an area by default); a vertical factor makes it a dual-scale cell.
QString storedCell(const QString &ref, int drawing, double factor, int units = 1, TTabletAction kind = taArea,
                   double factorY = 0)
{
    TZavCellInfoOS cell(units);
    cell.CellRef = ref;
    cell.DrawingIndex = drawing;
    cell.TabletAction = kind;
    cell.Units = units;
    cell.Scale = QStringLiteral("1/8\" = 1'");
    cell.Factor = factor;
    if (factorY > 0) {
        cell.DualScale = true;
        cell.ScaleY = QStringLiteral("1/4\" = 1'");
        cell.FactorY = factorY;
    }
    cell.MinX = 100;
    cell.MaxX = 400;
    cell.MinY = 100;
    cell.MaxY = 300;
    return QStringLiteral("//Drawing Data//") + kCrLf + QStringLiteral("1,=%1,1/8\" = 1',").arg(units) +
        QString::number(factor) + QStringLiteral(",4,OS") + kCrLf + QStringLiteral("2,") + cell.MakeCellInfoString(4) +
        kCrLf + QStringLiteral("3,1,100,100") + kCrLf + QStringLiteral("3,1,400,100") + kCrLf +
        QStringLiteral("3,2,400,300") + kCrLf;
}

class ControlForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ResetWhatsNewHook();
        SetWhatsNewSources({[] { return QString(); }, {}, {}});
        // The release-notes step then ends at its first run instead of holding the library.
        SetWhatsNewReady();
        RegisterScribvaneForm();
    }
    void TearDown() override
    {
        control.Reset();
        SetScribvaneOperationsMaker({});
        QCoreApplication::processEvents();
        ResetWhatsNewHook();
        com::Uninitialize();
    }

    void make()
    {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(CLSID_IScribvane_IF, IID_IClassFactory, factory.OutVoid()), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, control.OutVoid()), S_OK);
    }

    HRESULT method(const QString &name, std::vector<VARIANT> args = {})
    {
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), name), DISPATCH_METHOD, std::move(args));
        return call.hr;
    }
    void put(const QString &name, std::vector<VARIANT> args)
    {
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), name), DISPATCH_PROPERTYPUT, std::move(args));
        EXPECT_EQ(call.hr, S_OK) << name.toStdString() << ": "
                                 << FromBstr(call.exception.bstrDescription).toStdString();
    }
    QString text(const QString &name, std::vector<VARIANT> args = {})
    {
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), name), DISPATCH_PROPERTYGET, std::move(args));
        EXPECT_EQ(call.hr, S_OK) << name.toStdString();
        return call.result.vt == VT_BSTR ? FromBstr(call.result.bstrVal) : QString();
    }
    LONG number(const QString &name, std::vector<VARIANT> args = {})
    {
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), name), DISPATCH_PROPERTYGET, std::move(args));
        EXPECT_EQ(call.hr, S_OK) << name.toStdString();
        return call.result.vt == VT_I4 ? call.result.lVal : -999;
    }

    // The host's order for a stored workbook: header, folders, drawing lines, cells, defaults.
    void openProject(const QStringList &drawingLines, const QList<std::pair<QString, QString>> &cells,
                     const QString &folder = QStringLiteral("C:\\Plans\\"))
    {
        put(QStringLiteral("DefaultHeader"),
            {String(QStringLiteral("//Drawing Data//\r\nJob=Hall\r\nLocation=North\r\n"
                                   "Version=3\r\nLastDrawing=1\r\n"))});
        put(QStringLiteral("PathData"), {String(folder)});
        for (int i = 0; i < drawingLines.size(); ++i)
            put(QStringLiteral("DrawingInfo"), {Long(i), String(drawingLines[i])});
        for (const auto &[ref, data] : cells)
            EXPECT_EQ(method(QStringLiteral("Append"), {String(ref), String(data)}), S_OK);
        EXPECT_EQ(method(QStringLiteral("ApplyDefaults")), S_OK);
    }

    ScopedFoldersRoot root;
    ComPtr<IDispatch> control;
};

} // namespace

TEST_F(ControlForm, StoredCellsReadBackExactlyInTheHostsOrder)
{
    make();
    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    ASSERT_EQ(method(QStringLiteral("NewProject")), S_OK);
    const QStringList lines{drawingLine(QStringLiteral("plan.pdf"), 1), drawingLine(QStringLiteral("scan.tif"), 1)};
    const QString b3 = storedCell(QStringLiteral("B3"), 0, 96);
    const QString c7 = storedCell(QStringLiteral("C7"), 1, 48);
    openProject(lines, {{QStringLiteral("Sheet1!$B$3"), b3}, {QStringLiteral("Sheet1!$C$7"), c7}});

    EXPECT_EQ(number(QStringLiteral("DrawingCount")), 2);
    EXPECT_EQ(number(QStringLiteral("AbsoluteDrawingIndex")), 1) << "ApplyDefaults makes the last drawing current";
    EXPECT_EQ(text(QStringLiteral("PathData")).toStdString(), "C:\\Plans\\\r\n");
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(text(QStringLiteral("DrawingInfo"), {Long(i)}).section(kCrLf, 0, 0).toStdString(),
                  lines[i].toStdString());

    struct Row
    {
        const char *name;
        QString src;
        QString data;
        QString cellType;
    };
    const Row rows[] = {{"first drawing's cell", QStringLiteral("Sheet1!$B$3"), b3, QStringLiteral("Area")},
                        {"second drawing's cell", QStringLiteral("'Other sheet'!C7"), c7, QStringLiteral("Area")}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        put(QStringLiteral("SRC"), {String(row.src)});
        EXPECT_EQ(text(QStringLiteral("DrawingData")).toStdString(), row.data.toStdString());
        EXPECT_EQ(text(QStringLiteral("CellType")), row.cellType);
        EXPECT_EQ(text(QStringLiteral("CellScale")), QStringLiteral("1/8\" = 1'"));
    }

    // The host writes the selected cell's data back before a takeoff: the project keeps its
    // drawings and the other cell.
    put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!$B$3"))});
    put(QStringLiteral("DrawingData"), {String(b3)});
    EXPECT_EQ(number(QStringLiteral("DrawingCount")), 2);
    put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!C7"))});
    EXPECT_EQ(text(QStringLiteral("DrawingData")).toStdString(), c7.toStdString());
    put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!B3"))});
    EXPECT_EQ(text(QStringLiteral("DrawingData")).toStdString(), b3.toStdString());

    const QString header = text(QStringLiteral("DefaultHeader"));
    EXPECT_TRUE(header.startsWith(QStringLiteral("//Drawing Data//\r\nSource=OS\r\nJob=Hall\r\nLocation=North\r\n")))
        << header.toStdString();
    EXPECT_TRUE(header.contains(QStringLiteral("\r\nDrawingCount=2\r\n")));
    EXPECT_TRUE(header.contains(QStringLiteral("\r\nLastDrawing=0\r\n")));
    EXPECT_TRUE(header.endsWith(QStringLiteral("ShowPrintTitleDialog=0\r\n"))) << "a header without the key";
}

TEST_F(ControlForm, FactorTextsOfCadCellsAreInDrawingUnits)
{
    make();
    ASSERT_EQ(method(QStringLiteral("NewProject")), S_OK);
    openProject({drawingLine(QStringLiteral("plan.pdf"), 1), drawingLine(QStringLiteral("site.dxf"), 0)},
                {{QStringLiteral("Sheet1!B3"), storedCell(QStringLiteral("B3"), 0, 96, 1)},
                 {QStringLiteral("Sheet1!C3"), storedCell(QStringLiteral("C3"), 1, 3937.0, 2)}});
    struct Row
    {
        const char *name;
        QString src;
        QString factor;
    };
    const Row rows[] = {{"a PDF cell keeps its factor", QStringLiteral("Sheet1!B3"), QStringLiteral("96.0000")},
                        {"a metric CAD cell", QStringLiteral("Sheet1!C3"), QStringLiteral("1.0000")}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        put(QStringLiteral("SRC"), {String(row.src)});
        EXPECT_EQ(text(QStringLiteral("FactorString")).toStdString(), row.factor.toStdString());
    }
}

TEST_F(ControlForm, ProjectHeaderFieldsFollowTheirRules)
{
    make();
    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_FALSE)}),
              S_OK);
    put(QStringLiteral("DefaultHeader"),
        {String(QStringLiteral("//Drawing Data//\r\nVersion=2\r\nCreated With Version=\r\nCADWhiteBackground=0\r\n"
                               "PrintCaption1=\r\nShowPrintTitleDialog=1\r\n"))});
    const QString header = text(QStringLiteral("DefaultHeader"));
    EXPECT_TRUE(header.contains(QStringLiteral("\r\nCreated With Version=Earlier than 9.0.1.14\r\n")));
    EXPECT_TRUE(header.contains(QStringLiteral("\r\nCADWhiteBackground=1\r\n")));
    EXPECT_TRUE(header.contains(QStringLiteral("\r\nPrintCaption1=\r\nPrintCaption2=Location:\r\n")));
    Call call;
    Invoke(call, control.Get(), IdOf(control.Get(), QStringLiteral("UpdateRequired")), DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(call.result.boolVal, VARIANT_TRUE) << "a project of version 2 needs updating";

    put(QStringLiteral("DefaultHeader"), {String(QString())});
    EXPECT_TRUE(text(QStringLiteral("DefaultHeader")).endsWith(QStringLiteral("ShowPrintTitleDialog=1\r\n")));
}

TEST_F(ControlForm, CombinedProjectDataLoadsFoldersAndDrawings)
{
    make();
    const QStringList lines{drawingLine(QStringLiteral("a.pdf"), 1), drawingLine(QStringLiteral("b.pdf"), 2),
                            drawingLine(QStringLiteral("c.pdf"), 3)};
    const QString data = QStringLiteral("before\r\n//Drawing Data//\r\nJob=J\r\nVersion=3\r\nLastDrawing=7\r\n"
                                        "PathCount=1\r\nDrawingCount=3\r\n//Drawing Data Part 2//\r\nC:\\Plans\\\r\n") +
        lines.join(kCrLf) + kCrLf;
    put(QStringLiteral("DefaultData"), {String(data)});
    EXPECT_EQ(text(QStringLiteral("DefaultData")), QStringLiteral("before\r\n"));
    EXPECT_EQ(number(QStringLiteral("DrawingCount")), 3);
    EXPECT_EQ(number(QStringLiteral("AbsoluteDrawingIndex")), 0)
        << "LastDrawing past the drawings makes drawing 0 current";
    EXPECT_EQ(text(QStringLiteral("PathData")).toStdString(), "C:\\Plans\\\r\n");

    // A count that points past the text stops at its end; the drawing whose folder is not in
    // the text is kept without one, and the user is told.
    std::vector<TMessageRequest> shown;
    const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
        shown.push_back(request);
        return int(rtl::mrOk);
    });
    put(QStringLiteral("DefaultData"),
        {String(QStringLiteral("//Drawing Data//\r\nVersion=3\r\nPathCount=0\r\nDrawingCount=9\r\n"
                               "//Drawing Data Part 2//\r\n") +
                lines[0] + kCrLf)});
    TZavAdvMessageDlg::SetMessageScript(previous);
    EXPECT_EQ(number(QStringLiteral("DrawingCount")), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Drawing Information"));
}

TEST_F(ControlForm, CellTextsAreToldApart)
{
    make();
    struct Row
    {
        const char *name;
        QString data;
        bool accepted;
        bool isNew;
        QString cellType;
    };
    const Row rows[] = {
        {"empty text is a new cell", QString(), true, true, QStringLiteral("None")},
        {"stored takeoff", storedCell(QStringLiteral("B3"), 0, 96), true, false, QStringLiteral("Area")},
        {"other program's data", QStringLiteral("//Drawing Data//\r\n1,=1,x,1,4,XL\r\n2,B3=1\r\n"), false, false, {}},
        {"one line only", QStringLiteral("//Drawing Data//\r\n1,=1,x,1,4,OS\r\n"), false, false, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LONG drawing = -5;
        BSTR scale = nullptr, factor = nullptr, type = nullptr;
        VARIANT_BOOL isNew = VARIANT_FALSE;
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), QStringLiteral("IsScribvaneCell")), DISPATCH_METHOD,
               {String(row.data), Ref(VT_I4, &drawing), Ref(VT_BSTR, &scale), Ref(VT_BSTR, &factor),
                Ref(VT_BSTR, &type), Ref(VT_BOOL, &isNew)});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(call.result.boolVal, row.accepted ? VARIANT_TRUE : VARIANT_FALSE);
        if (row.accepted) {
            EXPECT_EQ(FromBstr(type), row.cellType);
            EXPECT_EQ(isNew, row.isNew ? VARIANT_TRUE : VARIANT_FALSE);
        } else {
            EXPECT_EQ(drawing, -5) << "outputs untouched";
        }
        SysFreeString(scale);
        SysFreeString(factor);
        SysFreeString(type);
    }
}

// Every kind of stored takeoff is named by its own cell type, both by the selected cell and by
// the host's check of a cell's text.
TEST_F(ControlForm, EachTakeoffKindHasItsCellType)
{
    make();
    ASSERT_EQ(method(QStringLiteral("NewProject")), S_OK);
    struct Row
    {
        const char *name;
        const char *ref;
        TTabletAction kind;
        QString cellType;
    };
    const Row rows[] = {
        {"count", "B3", taCount, QStringLiteral("Count")},
        {"continuous length", "B4", taContLine, QStringLiteral("Cont. Ln.")},
        {"sectional length", "B5", taSecLine, QStringLiteral("Sec. Ln.")},
        {"area", "B6", taArea, QStringLiteral("Area")},
    };
    QList<std::pair<QString, QString>> cells;
    for (const Row &row : rows)
        cells.append({QStringLiteral("Sheet1!") + QLatin1String(row.ref),
                      storedCell(QLatin1String(row.ref), 0, 96, 1, row.kind)});
    openProject({drawingLine(QStringLiteral("plan.pdf"), 1)}, cells);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!") + QLatin1String(row.ref))});
        EXPECT_EQ(text(QStringLiteral("CellType")), row.cellType);

        LONG drawing = -5;
        BSTR scale = nullptr, factor = nullptr, type = nullptr;
        VARIANT_BOOL isNew = VARIANT_TRUE;
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), QStringLiteral("IsScribvaneCell")), DISPATCH_METHOD,
               {String(storedCell(QLatin1String(row.ref), 0, 96, 1, row.kind)), Ref(VT_I4, &drawing),
                Ref(VT_BSTR, &scale), Ref(VT_BSTR, &factor), Ref(VT_BSTR, &type), Ref(VT_BOOL, &isNew)});
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(FromBstr(type), row.cellType);
        EXPECT_EQ(isNew, VARIANT_FALSE);
        SysFreeString(scale);
        SysFreeString(factor);
        SysFreeString(type);
    }
}

// A new scale for a dual-scale cell measures its figure again with the horizontal factor across
// and the vertical one up: a quarter inch to the foot either way and an eighth the other measures
// half of what an eighth both ways measures.
TEST_F(ControlForm, ChangingTheScaleOfADualScaleCellUsesBothFactors)
{
    // The cell's drawing on disk, as the line describes it: 3000 x 2000 pixels at 150 dpi.
    QTemporaryDir plans;
    ASSERT_TRUE(plans.isValid());
    QImage sheet(3000, 2000, QImage::Format_Grayscale8);
    sheet.fill(255);
    sheet.setDotsPerMeterX(5906);
    sheet.setDotsPerMeterY(5906);
    ASSERT_TRUE(sheet.save(plans.filePath(QStringLiteral("A-101.png"))));
    // A closed rectangle of 300 x 200 pixels.
    QString data = storedCell(QStringLiteral("B3"), 0, 96, 1, taArea, 48);
    data.truncate(data.indexOf(QStringLiteral("\r\n3,")) + 2);
    data += QStringLiteral("3,1,100,100\r\n3,3,400,100\r\n3,3,400,300\r\n3,3,100,300\r\n3,4,100,100\r\n");
    make();
    ASSERT_EQ(method(QStringLiteral("NewProject")), S_OK);
    openProject({drawingLine(QStringLiteral("A-101.png"), 1)}, {{QStringLiteral("Sheet1!B3"), data}},
                plans.path() + u'/');
    put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!B3"))});
    ASSERT_EQ(text(QStringLiteral("CellType")), QStringLiteral("Area"));
    std::vector<TMessageRequest> asked;
    const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
        asked.push_back(request);
        return int(rtl::mrCancel);
    });
    auto rescaled = [&](const QString &scale, const QString &scaleY, double factor, double factorY) {
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_ChangeScale")), DISPATCH_METHOD,
               {Long(1), String(scale), String(scaleY), Double(factor), Double(factorY)});
        EXPECT_EQ(call.hr, S_OK) << FromBstr(call.exception.bstrDescription).toStdString();
        return call.result.vt == VT_R8 ? call.result.dblVal : -1.0;
    };
    const double eighthBoth = rescaled(QStringLiteral("1/8\""), QStringLiteral("1/8\""), 96, 96);
    const double quarterAcross = rescaled(QStringLiteral("1/4\""), QStringLiteral("1/8\""), 48, 96);
    const double quarterUp = rescaled(QStringLiteral("1/8\""), QStringLiteral("1/4\""), 96, 48);
    TZavAdvMessageDlg::SetMessageScript(previous);
    for (const TMessageRequest &request : asked)
        ADD_FAILURE() << request.caption.toStdString() << ": " << request.message.toStdString();
    ASSERT_GT(eighthBoth, 0);
    EXPECT_NEAR(quarterAcross / eighthBoth, 0.5, 1e-6);
    EXPECT_NEAR(quarterUp / eighthBoth, 0.5, 1e-6);
}

TEST_F(ControlForm, SettingsFilesAreMadeWhereTheControlKeepsThem)
{
    const QString seed = TScribvane_IF_Adv::UserSettingsSeedName();
    QDir().mkpath(QFileInfo(seed).absolutePath());
    {
        ini::IniFile seeded(seed);
        seeded.writeString(QStringLiteral("Main"), QStringLiteral("Default Units"), QStringLiteral("2"));
        seeded.writeString(QStringLiteral("Main"), QStringLiteral("Updated"), QStringLiteral("0"));
        ASSERT_TRUE(seeded.updateFile());
    }
    make();
    const QString user = TScribvane_IF_Adv::UserSettingsFileName();
    EXPECT_TRUE(user.startsWith(root.path()));
    EXPECT_TRUE(user.endsWith(QStringLiteral("/Brennaveld/Scribvane XL/ScribvaneXL.ini")));
    ASSERT_TRUE(QFileInfo::exists(user)) << user.toStdString();
    EXPECT_TRUE(QFileInfo::exists(MachineSettingsFileName())) << "made empty without a seed";
    EXPECT_EQ(ini::IniFile(user).readInteger(QStringLiteral("Main"), QStringLiteral("Default Units"), 0), 2)
        << "the per-user file is a copy of its seed";

    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    ASSERT_EQ(method(QStringLiteral("NewProject")), S_OK);
    EXPECT_TRUE(text(QStringLiteral("DefaultHeader")).contains(QStringLiteral("\r\nProjectUnits=2\r\n")))
        << "the stored default units reach the project";
}

TEST_F(ControlForm, AFirstStartSavesTheSettingsOnce)
{
    make();
    const QString user = TScribvane_IF_Adv::UserSettingsFileName();
    EXPECT_FALSE(ini::IniFile(user).valueExists(QStringLiteral("Main"), QStringLiteral("Updated")))
        << "nothing is written before the settings were read";
    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    EXPECT_EQ(ini::IniFile(user).readString(QStringLiteral("Main"), QStringLiteral("Updated"), {}),
              QStringLiteral("0"));
}

// A takeoff asks for what it lacks before it opens the window: a drawing for the cell, then a
// scale for the drawing. Declining answers 2 and leaves the quantity alone; no window opens.
TEST_F(ControlForm, ATakeoffAsksForADrawingAndAScaleAndDecliningAnswersTwo)
{
    struct Row
    {
        const char *name;
        int drawing; // the project's one drawing chosen for the cell; -1: a project without drawings
        const char *asked;
    };
    const Row rows[] = {
        {"no drawing for the cell", -1, "Load Drawing"},
        {"a drawing without a scale", 0, "Set Scale"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        control.Reset();
        make();
        if (row.drawing >= 0)
            openProject({drawingLine(QStringLiteral("A-101.tif"), 0)}, {});
        put(QStringLiteral("SRC"), {String(QStringLiteral("Takeoff!C5"))});
        if (row.drawing >= 0)
            put(QStringLiteral("VisibleDrawingIndex"), {Long(row.drawing)});
        std::vector<TMessageRequest> asked;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            asked.push_back(request);
            return int(rtl::mrCancel);
        });
        double area = 12.5;
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_Area")), DISPATCH_METHOD,
               {Ref(VT_R8, &area)});
        TZavAdvMessageDlg::SetMessageScript(previous);
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(call.result.lVal, 2);
        EXPECT_EQ(area, 12.5);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].caption, QLatin1String(row.asked));
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
}

// The units chosen in an open scale dialog are the takeoff component's units at once; the
// dialog's form is what tells the form so.
TEST_F(ControlForm, UnitsChosenInTheScaleDialogReachTheTakeoffComponent)
{
    TScribvane_IF_Adv form;
    TdlgAdvScale_v2 dialog;
    for (const int units : {2, 3, 1}) {
        SCOPED_TRACE(units);
        form.ScaleDlgChangeUnits(&dialog, units);
        EXPECT_EQ(form.IF_Takeoff().Units(), units);
    }
}

// The user's own update check asks nothing of a service that has no account, says so, and
// leaves nothing pending; a silent check says nothing at all. Neither counts as a check made.
TEST_F(ControlForm, AnUpdateCheckWithoutAnAccountSaysSoAndStartsNothing)
{
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "asked for");
        std::vector<TMessageRequest> shown;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            shown.push_back(request);
            return int(rtl::mrOk);
        });
        int launches = 0;
        {
            TScribvane_IF_Adv form;
            form.setInstallPath(QDir(install.path()).filePath(QString()));
            form.Launch = [&](shell::ShellVerb, const QString &, const QStringList &) { return ++launches, 33; };
            form.StartUpdateCheck(silent, QStringLiteral("Scribvane XL"));
            EXPECT_TRUE(form.PendingUpdaterParameters().isEmpty());
        }
        TZavAdvMessageDlg::SetMessageScript(previous);
        EXPECT_EQ(launches, 0);
        if (silent) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, QStringLiteral("Update Check"));
            EXPECT_TRUE(
                shown[0].message.startsWith(QStringLiteral("The update check of Scribvane XL is not configured.")))
                << shown[0].message.toStdString();
        }
    }
}

// The manager, setup, printing and web entries of the interface reach the form: the manager's
// transfers fail outside a manager run, a web page without its host setting fails with the
// reason, an unknown page number opens nothing, the takeoff test answers that the window exists
// and a print job opens.
TEST_F(ControlForm, ManagerAndWebEntriesReachTheForm)
{
    make();
    Call info;
    Invoke(info, control.Get(), IdOf(control.Get(), QStringLiteral("ManagerDrawingInfo")), DISPATCH_PROPERTYGET,
           {Long(0)});
    EXPECT_EQ(info.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(FromBstr(info.exception.bstrDescription), QStringLiteral("The drawing manager is not open."));

    Call web;
    Invoke(web, control.Get(), IdOf(control.Get(), QStringLiteral("WebShell")), DISPATCH_PROPERTYPUT, {Long(1)});
    EXPECT_EQ(web.hr, DISP_E_EXCEPTION);
    EXPECT_TRUE(FromBstr(web.exception.bstrDescription)
                    .startsWith(QStringLiteral("The web pages of Scribvane XL are not configured")));
    put(QStringLiteral("WebShell"), {Long(3)});

    Call test;
    Invoke(test, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_Test")), DISPATCH_METHOD, {});
    EXPECT_EQ(test.hr, S_OK);
    EXPECT_EQ(test.result.vt, VT_BOOL);
    EXPECT_EQ(test.result.boolVal, VARIANT_TRUE) << "the form's takeoff component holds its window";

    Call ref;
    Invoke(ref, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_OpenRefFile")), DISPATCH_METHOD, {});
    EXPECT_EQ(ref.result.boolVal, VARIANT_TRUE);

    Call print;
    Invoke(print, control.Get(), IdOf(control.Get(), QStringLiteral("Print_Initiate")), DISPATCH_METHOD, {});
    EXPECT_EQ(print.hr, S_OK) << FromBstr(print.exception.bstrDescription).toStdString();
}
