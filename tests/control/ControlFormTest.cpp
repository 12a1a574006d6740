// The control's own form behind the real library's dispatch interface, driven in the host's
// order: a project (new, or header, folders and drawing lines), the stored cells appended, the
// defaults applied; then a cell selected and its drawing data read. Invariants: a cell's
// drawing data reads back exactly as stored; writing one cell's data keeps every other drawing
// and cell of the workbook; the project header carries the project's fields; the two settings
// files are made where the control keeps them (from their seeds when those exist) and the
// settings are read at start-up completion; a settings file that cannot be read is kept aside
// and the control starts with its defaults, saying so once; settings that cannot be written are
// said once and never stop the control; entries whose windows are not built yet fail with a
// clear message instead of answering as if they had worked; a drawing whose name is a folder, a
// pipe or a device is refused with a message that says so, and never opened (a pipe would keep
// the takeoff waiting for ever); a control made in a new process measures with the engine's
// tolerance, which it sets itself; the install folder is where the library is registered, and
// every dialog opens its help in the help book there; browsing for a drawing without a browser
// named falls back to the desktop's; CopyImage hands out the toolbar pictures.
#include "common/CadFixtures.h"
#include "common/DwfxFixtures.h"
#include "common/ScopedFoldersRoot.h"
#include "common/ScopedWebBrowser.h"
#include "control/IFScribvaneXL.h"
#include "control/SVXLWhatsNewHook.h"
#include "control/ScribvaneIF_Adv.h"
#include "control/TakeoffComponentAccessOSM.h"
#include "control/ZavUpdate.h"
#include "control/ZavUpdateService.h"
#include "control/getVer.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "display/ScreenCursors.h"
#include "display/ZavAdvDXFViewer.h"
#include "display/fAdvPrntPrvwOSM.h"
#include "model/GeometryKernel.h"
#include "model/ZavCellInfo.h"
#include "model/ZavDrawingList.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComVariant.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegistryStore.h"
#include "platform/rtl/ModuleInfo.h"
#include "platform/shell/DesktopUrl.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"
#include "workspace/scale/zavAdvscale_v2.h"

#include "DispatchTestSupport.h"
#include "InstalledControl.h"
#include "common/FileSizeLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <cerrno>
#include <deque>
#include <optional>
#include <sys/stat.h>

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

// Makes the cell a stored continuous length of cell B3 on drawing 0; a vertical factor makes it
// a dual-scale cell.
void makeLengthCell(TZavCellInfoOS &cell, int units, const QString &scale, double factor, const QString &scaleY = {},
                    double factorY = 0, double skew = 0)
{
    cell.CellRef = QStringLiteral("B3");
    cell.DrawingIndex = 0;
    cell.TabletAction = taContLine;
    cell.Units = units;
    cell.Scale = scale;
    cell.Factor = factor;
    cell.DualScale = factorY > 0;
    cell.ScaleY = scaleY;
    cell.FactorY = factorY;
    cell.ScaleSkew = skew;
}

// The cell's drawing data as the control writes it: a line of 300 pixels from (100, 100), then
// the further point lines given.
QString lengthData(const TZavCellInfoOS &cell, const QStringList &more = {})
{
    QString data = QStringLiteral("//Drawing Data//") + kCrLf +
        QStringLiteral("1,=%1,%2,%3,4,OS").arg(cell.Units).arg(cell.Scale).arg(cell.Factor) + kCrLf +
        QStringLiteral("2,") + cell.MakeCellInfoString(4) + kCrLf + QStringLiteral("3,%1,100,100").arg(int(daMove)) +
        kCrLf + QStringLiteral("3,%1,400,100").arg(int(daLine)) + kCrLf;
    for (const QString &line : more)
        data += line + kCrLf;
    return data;
}

// Today as the settings store it: whole days since 30 December 1899.
int today()
{
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// An update check whose service and question are the test's; everything else about it is as
// the control configures it.
class AnsweredCheck : public TZavWebUpdate_V3
{
public:
    AnsweredCheck(QObject *owner, QByteArray reply, int answer)
        : TZavWebUpdate_V3(owner), m_reply(std::move(reply)), m_answer(answer)
    { }
    QString sentXml;
    QStringList questions;

protected:
    int PostInquiry(const QString &, const QString &data) override
    {
        sentXml = QUrl::fromPercentEncoding(data.section(u'=', 1).toLatin1());
        XMLReceived = QString::fromUtf8(m_reply);
        return 0;
    }
    int AskWhenToInstall(const QString &question) override
    {
        questions << question;
        return m_answer;
    }

private:
    QByteArray m_reply;
    int m_answer;
};

// The service's answer for one file compared by revision: the host's add-in.
QByteArray addInReply(const char *version)
{
    return QByteArrayLiteral("<UpdateInquireResponse><Result>0</Result><UpdFileName>SXL_Update.exe</UpdFileName>"
                             "<UpdFileSize>30000</UpdFileSize><Files><File><Name>ScribvaneXL_7.xlam</Name>"
                             "<Use_Revision>1</Use_Revision><Path>{app}</Path><Version>") +
        QByteArray::number(TZavGetVersionInfo::StringToVersion(QString::fromLatin1(version))) +
        QByteArrayLiteral("</Version></File></Files></UpdateInquireResponse>");
}

// A blank sheet of 3000 by 2000 pixels at 150 pixels an inch, as a drawing line of the project.
QString blankPlan(const QTemporaryDir &folder, bool dualScale = false)
{
    QImage sheet(3000, 2000, QImage::Format_Grayscale8);
    sheet.fill(255);
    sheet.setDotsPerMeterX(5906);
    sheet.setDotsPerMeterY(5906);
    sheet.save(folder.filePath(QStringLiteral("plan.png")));
    TZavDrawingListOS list;
    list.AddPath(folder.path() + u'/');
    list.AddDrawingEntry(QStringLiteral("plan.png"), 1, 150, 150, 3000, 2000, 0);
    list.setDrawingNo(0);
    list.setDualScale(dualScale);
    return list.Strings(0);
}

// Writes keys of the section "Main" into the per-user settings file before the control starts.
void seedSettings(const QList<std::pair<QString, QString>> &keys)
{
    ini::IniFile settings(TScrib_IF_Adv::UserSettingsFileName());
    for (const auto &[key, value] : keys)
        settings.writeString(QStringLiteral("Main"), key, value);
    QDir().mkpath(QFileInfo(TScrib_IF_Adv::UserSettingsFileName()).absolutePath());
    ASSERT_TRUE(settings.updateFile());
}

// An update service the control can ask: a host and the inquiry account.
void seedUpdateService()
{
    ini::IniFile service(TZavUpdateService::UserSettingsFile());
    service.writeString(TZavUpdateService::kSection, QStringLiteral("Host"), QStringLiteral("updates.example"));
    service.writeString(TZavUpdateService::kSection, QStringLiteral("Inquiry User Name"), QStringLiteral("inquiry"));
    service.writeString(TZavUpdateService::kSection, QStringLiteral("Inquiry Password"),
                        QStringLiteral("0123456789abcdef"));
    QDir().mkpath(QFileInfo(TZavUpdateService::UserSettingsFile()).absolutePath());
    ASSERT_TRUE(service.updateFile());
}

class ControlForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_NO_FATAL_FAILURE(InstallTheRealControl());
    }
    void TearDown() override
    {
        control.Reset();
        UninstallTheRealControl();
    }

    // Calls a takeoff entry on the current cell with the quantity 12.5; every message the control
    // shows is written down in shown and answered with answer.
    void takeoffAnswering(const QString &entry, int answer, Call &call, double &quantity,
                          std::vector<TMessageRequest> &shown)
    {
        quantity = 12.5;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            shown.push_back(request);
            return answer;
        });
        Invoke(call, control.Get(), IdOf(control.Get(), entry), DISPATCH_METHOD, {Ref(VT_R8, &quantity)});
        TZavAdvMessageDlg::SetMessageScript(previous);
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
        InvokeOwning(call, control.Get(), IdOf(control.Get(), name), DISPATCH_METHOD, std::move(args));
        return call.hr;
    }
    void put(const QString &name, std::vector<VARIANT> args)
    {
        Call call;
        InvokeOwning(call, control.Get(), IdOf(control.Get(), name), DISPATCH_PROPERTYPUT, std::move(args));
        EXPECT_EQ(call.hr, S_OK) << name.toStdString() << ": "
                                 << FromBstr(call.exception.bstrDescription).toStdString();
    }
    QString text(const QString &name, std::vector<VARIANT> args = {})
    {
        Call call;
        InvokeOwning(call, control.Get(), IdOf(control.Get(), name), DISPATCH_PROPERTYGET, std::move(args));
        EXPECT_EQ(call.hr, S_OK) << name.toStdString();
        return call.result.vt == VT_BSTR ? FromBstr(call.result.bstrVal) : QString();
    }
    LONG number(const QString &name, std::vector<VARIANT> args = {})
    {
        Call call;
        InvokeOwning(call, control.Get(), IdOf(control.Get(), name), DISPATCH_PROPERTYGET, std::move(args));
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

    // The feet a control, made afresh in a process whose engine has no tolerance yet, measures
    // for a stored continuous length: a line of 300 pixels from (100, 100), then an arc from
    // its end through mid to end ("x,y" as stored).
    double lengthThroughArc(bool dual, const QString &mid, const QString &end)
    {
        SetGeometryTolerance(0);
        make();
        EXPECT_EQ(GeometryTolerance(), 0.00001) << "the control sets the engine's tolerance when it is created";
        EXPECT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
                  S_OK);
        EXPECT_EQ(method(QStringLiteral("NewProject")), S_OK);
        TZavCellInfoOS cell(1);
        const QString scale = QStringLiteral("1/8\" = 1'");
        makeLengthCell(cell, 1, scale, 96, dual ? scale : QString(), dual ? 96 : 0);
        const QString data = lengthData(
            cell, {QStringLiteral("3,%1,").arg(int(daArc2)) + mid, QStringLiteral("3,%1,").arg(int(daArc3)) + end});
        QTemporaryDir plans;
        EXPECT_TRUE(plans.isValid());
        openProject({blankPlan(plans)}, {{QStringLiteral("Sheet1!B3"), data}}, plans.path() + u'/');
        put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!B3"))});
        const auto previous =
            TZavAdvMessageDlg::SetMessageScript([](const TMessageRequest &) { return int(rtl::mrOk); });
        Call measured;
        InvokeOwning(measured, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_ChangeScale")),
                     DISPATCH_METHOD, {Long(1), String(cell.Scale), String(cell.Scale), Double(96), Double(96)});
        TZavAdvMessageDlg::SetMessageScript(previous);
        control.Reset();
        EXPECT_EQ(measured.hr, S_OK) << FromBstr(measured.exception.bstrDescription).toStdString();
        EXPECT_EQ(measured.result.vt, VT_R8);
        return measured.result.vt == VT_R8 ? measured.result.dblVal : -1;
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
                        {"second drawing's cell", QStringLiteral("Sheet1!C7"), c7, QStringLiteral("Area")}};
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

// A host passes an argument it left out as VT_ERROR holding DISP_E_PARAMNOTFOUND. No parameter
// of the interface is optional, so the entry refuses the call as one with a missing argument,
// naming it, and the project stays as it was: the marker is never read as a drawing number.
TEST_F(ControlForm, AnOmittedArgumentIsRefusedAsMissingNotReadAsANumber)
{
    make();
    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    ASSERT_EQ(method(QStringLiteral("NewProject")), S_OK);
    const QStringList lines{drawingLine(QStringLiteral("plan.pdf"), 1), drawingLine(QStringLiteral("scan.tif"), 1)};
    openProject(lines, {});
    const QString header = text(QStringLiteral("DefaultHeader"));
    const LONG current = number(QStringLiteral("AbsoluteDrawingIndex"));

    auto omitted = [] {
        VARIANT v = Typed(VT_ERROR);
        v.scode = DISP_E_PARAMNOTFOUND;
        return v;
    };
    VARIANT behindReference = omitted();
    struct Row
    {
        const char *name;
        const char *entry;
        WORD flags;
        std::vector<VARIANT> args; // natural order
        UINT argumentError; // index into the reversed arguments
    };
    std::vector<Row> rows;
    rows.push_back({"a drawing's line read", "DrawingInfo", DISPATCH_PROPERTYGET, {omitted()}, 0});
    rows.push_back({"a drawing's line written",
                    "DrawingInfo",
                    DISPATCH_PROPERTYPUT,
                    {omitted(), String(QStringLiteral("x.pdf,1,0=0"))},
                    1});
    rows.push_back({"a drawing's hidden flag", "Hidden", DISPATCH_PROPERTYGET, {omitted()}, 0});
    rows.push_back({"a drawing's full name", "AbsoluteFullDrawingName", DISPATCH_PROPERTYGET, {omitted()}, 0});
    rows.push_back({"the visible drawing chosen", "VisibleDrawingIndex", DISPATCH_PROPERTYPUT, {omitted()}, 0});
    rows.push_back({"a cell appended without its data",
                    "Append",
                    DISPATCH_METHOD,
                    {String(QStringLiteral("Sheet1!B9")), omitted()},
                    0});
    rows.push_back({"a drawing's line read, behind a reference",
                    "DrawingInfo",
                    DISPATCH_PROPERTYGET,
                    {Ref(VT_VARIANT, &behindReference)},
                    0});
    for (Row &row : rows) {
        SCOPED_TRACE(row.name);
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), QString::fromLatin1(row.entry)), row.flags, row.args);
        EXPECT_EQ(call.hr, DISP_E_PARAMNOTOPTIONAL);
        EXPECT_EQ(call.argumentError, row.argumentError);
        for (VARIANT &v : row.args)
            VariantClear(&v);
    }
    EXPECT_EQ(number(QStringLiteral("DrawingCount")), 2);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(text(QStringLiteral("DrawingInfo"), {Long(i)}).section(kCrLf, 0, 0), lines[i]);
    EXPECT_EQ(number(QStringLiteral("AbsoluteDrawingIndex")), current);
    EXPECT_EQ(text(QStringLiteral("DefaultHeader")), header);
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
        InvokeOwning(call, control.Get(), IdOf(control.Get(), QStringLiteral("IsScribvaneCell")), DISPATCH_METHOD,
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
        InvokeOwning(call, control.Get(), IdOf(control.Get(), QStringLiteral("IsScribvaneCell")), DISPATCH_METHOD,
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
        InvokeOwning(call, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_ChangeScale")), DISPATCH_METHOD,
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
    const QString seed = TScrib_IF_Adv::UserSettingsSeedName();
    QDir().mkpath(QFileInfo(seed).absolutePath());
    {
        ini::IniFile seeded(seed);
        seeded.writeString(QStringLiteral("Main"), QStringLiteral("Default Units"), QStringLiteral("2"));
        seeded.writeString(QStringLiteral("Main"), QStringLiteral("Updated"), QStringLiteral("0"));
        ASSERT_TRUE(seeded.updateFile());
    }
    make();
    const QString user = TScrib_IF_Adv::UserSettingsFileName();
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
    const QString user = TScrib_IF_Adv::UserSettingsFileName();
    EXPECT_FALSE(ini::IniFile(user).valueExists(QStringLiteral("Main"), QStringLiteral("Updated")))
        << "nothing is written before the settings were read";
    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    EXPECT_EQ(ini::IniFile(user).readString(QStringLiteral("Main"), QStringLiteral("Updated"), {}),
              QStringLiteral("0"));
}

TEST_F(ControlForm, ASettingsFileTooLargeToReadIsKeptAsideAndTheControlStartsWithDefaults)
{
    const QString user = TScrib_IF_Adv::UserSettingsFileName();
    QDir().mkpath(QFileInfo(user).absolutePath());
    const qint64 size = ini::kMaxIniFileBytes + 1;
    {
        QFile big(user);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(size));
    }
    std::vector<TMessageRequest> shown;
    const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
        shown.push_back(request);
        return int(rtl::mrOk);
    });
    make();
    const HRESULT started =
        method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)});
    control.Reset();
    QCoreApplication::processEvents();
    TZavAdvMessageDlg::SetMessageScript(previous);

    EXPECT_EQ(started, S_OK);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Settings"));
    EXPECT_EQ(shown[0].message,
              QStringLiteral("Settings file %1 is larger than %2 bytes. The file was kept aside as %1.kept-aside and "
                             "Scribvane XL starts with its default settings.")
                  .arg(user)
                  .arg(ini::kMaxIniFileBytes));
    EXPECT_EQ(QFileInfo(user + QStringLiteral(".kept-aside")).size(), size) << "kept whole";
    EXPECT_EQ(ini::IniFile(user).readString(QStringLiteral("Main"), QStringLiteral("Updated"), {}), QStringLiteral("0"))
        << "a fresh file holds the defaults";
}

// The write is refused for real (the file-size limit stands for a full disk or a folder that
// takes no files): the first start's save and the save when the control goes both fail.
TEST_F(ControlForm, SettingsThatCannotBeWrittenAreSaidOnceAndDoNotStopTheControl)
{
    make();
    const QString user = TScrib_IF_Adv::UserSettingsFileName();
    std::vector<TMessageRequest> shown;
    const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
        shown.push_back(request);
        return int(rtl::mrOk);
    });
    HRESULT started = E_FAIL;
    {
        testsupport::FileSizeLimit limit(1);
        ASSERT_TRUE(limit.valid());
        started = method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)});
        control.Reset();
        QCoreApplication::processEvents();
    }
    TZavAdvMessageDlg::SetMessageScript(previous);

    EXPECT_EQ(started, S_OK);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Settings"));
    EXPECT_EQ(shown[0].message,
              QStringLiteral("The settings could not be saved: Unable to write settings file %1: %2. Changes to the "
                             "settings are not kept until this is mended.")
                  .arg(user, qt_error_string(EFBIG)));
}

// The host names the drawing; what lies under that name is not a drawing file. The takeoff
// answers 2 and the user reads why, as for a drawing that cannot be read.
TEST_F(ControlForm, ADrawingThatIsNotAFileIsRefusedWithItsReason)
{
    // The sample project's drawing lines: a vector PDF, a scanned TIFF and a DXF, each with a scale.
    const QStringList lines = {
        QStringLiteral(
            "plan.pdf,1,0=0,72,72,1191,842,0,2,1:100,100,0,0,0,0,1,4,0,0,0,3,1,,-1,0,0,0,1,2,0,0,4,Plan,,0,0,,0,"
            "0,200,280,0,0,,1"),
        QStringLiteral(
            "scan.tif,1,0=1,200,200,2200,1700,0,1,1/4\" = 1',48,0,0,0,0,1,4,0,0,0,3,1,,-1,0,0,0,1,1,0,0,4,Scan,,"
            "0,0,,0,0,200,280,0,0,,1"),
        QStringLiteral(
            "site.dxf,0,0=2,0,0,0,0,0,2,1:1,3.93700787401575,0,0,0,0,1,4,0,0,0,3,1,,-1,0,0,0,1,3,0,0,4,Site,,0,"
            "0,,0,0,200,280,0,0,,1"),
    };
    const QStringList names = {QStringLiteral("plan.pdf"), QStringLiteral("scan.tif"), QStringLiteral("site.dxf")};
    enum Kind { Folder, Pipe, Device };
    struct Row
    {
        const char *name;
        int drawing;
        Kind kind;
        const char *caption;
        const char *reason;
    };
    const Row rows[] = {
        {"PDF folder", 0, Folder, "PDF Error", "File not found (411): it is a folder, not a file"},
        {"PDF pipe", 0, Pipe, "PDF Error", "File not found (411): it is a pipe, not a file"},
        {"PDF device", 0, Device, "PDF Error", "File not found (411): it is a device, not a file"},
        {"TIFF folder", 1, Folder, "Error Opening Drawing", "File not found: it is a folder, not a file"},
        {"TIFF pipe", 1, Pipe, "Error Opening Drawing", ": it is a pipe, not a file"},
        {"TIFF device", 1, Device, "Error Opening Drawing", ": it is a device, not a file"},
        {"DXF folder", 2, Folder, "Error Opening Drawing", "cannot be opened: it is a folder, not a file"},
        {"DXF pipe", 2, Pipe, "Error Opening Drawing", "cannot be opened: it is a pipe, not a file"},
        {"DXF device", 2, Device, "Error Opening Drawing", "cannot be opened: it is a device, not a file"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir plans;
        const QString file = plans.filePath(names[row.drawing]);
        switch (row.kind) {
        case Folder:
            ASSERT_TRUE(QDir().mkpath(file));
            break;
        case Pipe:
            ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            break;
        case Device:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
            break;
        }
        control.Reset();
        make();
        put(QStringLiteral("DefaultHeader"),
            {String(QStringLiteral("//Drawing Data//\r\nJob=Hall\r\nVersion=3\r\nLastDrawing=0\r\n"))});
        put(QStringLiteral("PathData"), {String(plans.path() + u'/')});
        for (int i = 0; i < lines.size(); ++i)
            put(QStringLiteral("DrawingInfo"), {Long(i), String(lines[i])});
        EXPECT_EQ(method(QStringLiteral("ApplyDefaults")), S_OK);
        put(QStringLiteral("SRC"), {String(QStringLiteral("Takeoff!C5"))});
        put(QStringLiteral("VisibleDrawingIndex"), {Long(row.drawing)});
        std::vector<TMessageRequest> shown;
        double count = 0;
        Call call;
        takeoffAnswering(QStringLiteral("digitize_Count"), rtl::mrOk, call, count, shown);
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(call.result.lVal, 2);
        EXPECT_EQ(count, 12.5);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].caption, QLatin1String(row.caption));
        EXPECT_TRUE(shown[0].message.contains(QLatin1String(row.reason))) << shown[0].message.toStdString();
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
}

// A classic DWF and a damaged DWFx under a project's drawing line are refused when a takeoff
// opens them, with the reader's reason: which kind of file it is and what to open instead, or
// what is damaged. The takeoff answers 2 and the quantity stays.
TEST_F(ControlForm, AClassicDwfOrADamagedDwfxIsRefusedWithItsReason)
{
    const QByteArray sheets = dwfxfixtures::Dwfx({{1056, 816, dwfxfixtures::StrokedPath("M 48,96 L 1008,96")}});
    struct Row
    {
        const char *name;
        const char *file;
        QByteArray bytes;
        const char *reason;
    };
    const Row rows[] = {
        {"classic DWF", "plan.dwf", "(DWF V06.00)PK\x03\x04 classic sheets",
         "is a classic DWF drawing, which cannot be opened. Publish the sheets as DWFx, PDF or DXF"},
        {"damaged DWFx", "plan.dwfx", sheets.left(sheets.size() - 30),
         "is damaged and cannot be opened: its table of contents is missing."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir plans;
        ASSERT_TRUE(dwfxfixtures::WriteFile(plans.filePath(row.file), row.bytes));
        TZavDrawingListOS list;
        list.AddPath(plans.path() + u'/');
        list.AddDrawingEntry(row.file, 1, 0, 0, 0, 0, 0);
        list.setDrawingNo(0);
        list.setScale(QStringLiteral("1/96\""));
        list.setUnits(1);
        list.setFactor(1200);
        control.Reset();
        make();
        openProject({list.Strings(0)}, {}, plans.path() + u'/');
        put(QStringLiteral("SRC"), {String(QStringLiteral("Takeoff!C5"))});
        put(QStringLiteral("VisibleDrawingIndex"), {Long(0)});
        std::vector<TMessageRequest> shown;
        double length = 0;
        Call call;
        takeoffAnswering(QStringLiteral("digitize_ContLen"), rtl::mrOk, call, length, shown);
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(call.result.lVal, 2);
        EXPECT_EQ(length, 12.5);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].caption, QStringLiteral("Error Opening Drawing"));
        EXPECT_TRUE(shown[0].message.contains(QLatin1String(row.reason))) << shown[0].message.toStdString();
        EXPECT_TRUE(shown[0].message.contains(row.file)) << shown[0].message.toStdString();
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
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
        double area = 0;
        Call call;
        takeoffAnswering(QStringLiteral("digitize_Area"), rtl::mrCancel, call, area, asked);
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

// Choosing a drawing for the cell through the takeoff window: the window offers no choice, so the
// answer is "nothing chosen" (false) for any number asked, the number comes back as it went and
// the cell stays on its own drawing.
TEST_F(ControlForm, SelectingADrawingChoosesNothingAndLeavesTheCellOnItsDrawing)
{
    make();
    EXPECT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    const QString cell = QStringLiteral("Sheet1!B3");
    const QString data = storedCell(QStringLiteral("B3"), 1, 96);
    openProject({drawingLine(QStringLiteral("a.tif"), 1), drawingLine(QStringLiteral("b.tif"), 1)}, {{cell, data}});
    put(QStringLiteral("SRC"), {String(cell)});
    put(QStringLiteral("DrawingData"), {String(data)});
    const QString before = text(QStringLiteral("DrawingData"));
    ASSERT_FALSE(before.isEmpty());
    for (const LONG asked : {LONG(-1), LONG(999999999), LONG(0), LONG(1)}) {
        SCOPED_TRACE(asked);
        LONG drawing = asked;
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_SelectDrawing")), DISPATCH_METHOD,
               {Ref(VT_I4, &drawing)});
        EXPECT_EQ(call.hr, S_OK);
        ASSERT_EQ(call.result.vt, VT_BOOL);
        EXPECT_EQ(call.result.boolVal, VARIANT_FALSE) << "nothing was chosen";
        EXPECT_EQ(drawing, asked);
        EXPECT_EQ(text(QStringLiteral("DrawingData")), before) << "the cell keeps its drawing";
    }
}

// A continuous length stored by an earlier session: a line of 300 pixels along the sheet (at 150
// pixels an inch and 1/8" = 1', 16 feet), then an arc. The end differs from the start only in
// the last digits, as points met through two zooms or a snap do. The control measures such an
// arc as nothing, in single and in dual scale; without the engine's tolerance it would be a
// whole circle and the cell would read several times its length.
TEST_F(ControlForm, AnArcEndingWhereItBeganAddsNothingToALength)
{
    for (const bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "dual scale" : "single scale");
        EXPECT_NEAR(lengthThroughArc(dual, QStringLiteral("400,400"), QStringLiteral("400.0000000001,100")), 16.0,
                    1e-6);
    }
}

// The same length with an arc whose three points lie on one line, a straight wall taken with
// the arc tool: from (400, 100) through (445, 160) to (580, 340), a chord of 300 pixels, 16
// feet. The control, created as the host creates it in a new process (whose engine starts
// without a tolerance), measures the arc as that chord, 32 feet in all; without the tolerance
// the control sets, the points' decimals (the engine works in inches) leave the three points a
// hair off the line and, in single scale, the arc is measured on a circle of some 10^15 inches,
// as 48 feet.
TEST_F(ControlForm, AnArcThroughThreePointsOnALineIsMeasuredAsItsChord)
{
    for (const bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "dual scale" : "single scale");
        EXPECT_NEAR(lengthThroughArc(dual, QStringLiteral("445,160"), QStringLiteral("580,340")), 32.0, 1e-6);
    }
}

// With dual scales the vertical scale dialog has the last word on the units and the skew: the
// cell keeps what that dialog accepted, and so does the takeoff component, whose values the next
// scale run starts from. The stored cell is in engineering units with a skew of 0.25 while the
// project is in architectural units: the horizontal dialog starts with the project's units and
// the cell's skew and is accepted as it stands; the vertical one starts with the component's
// units (which it cannot change) and, once a scale is chosen in it, no skew.
TEST_F(ControlForm, TheVerticalScaleDialogHasTheLastWordOnUnitsAndSkew)
{
    make();
    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    ASSERT_EQ(method(QStringLiteral("NewProject")), S_OK);
    TZavCellInfoOS stored(3);
    makeLengthCell(stored, 3, QStringLiteral("1\" = 10'"), 120, QStringLiteral("1\" = 20'"), 240, 0.25);
    const QString data = lengthData(stored);
    QTemporaryDir plans;
    ASSERT_TRUE(plans.isValid());
    openProject({blankPlan(plans, true)}, {{QStringLiteral("Sheet1!B3"), data}}, plans.path() + u'/');
    put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!B3"))});

    // What each scale dialog showed when it opened, and what is done in it.
    struct Shown
    {
        bool horizontal;
        int units;
        double skew;
        bool unitsEnabled;
    };
    std::vector<Shown> shown;
    std::deque<std::function<void(TdlgAdvScale_base &)>> steps;
    QPointer<QWidget> handled;
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TdlgAdvScale_base *>(QApplication::activeModalWidget());
        if (!dialog || dialog == handled || !dialog->isVisible() || steps.empty())
            return;
        handled = dialog;
        shown.push_back({dialog->XScale(), dialog->Units(), dialog->ScaleSkew(), dialog->rbMetric->isEnabled()});
        auto step = std::move(steps.front());
        steps.pop_front();
        step(*dialog);
    });
    driver.start();
    const auto accept = [](TdlgAdvScale_base &dialog) { dialog.btnOK->click(); };
    const auto chooseAndAccept = [](TdlgAdvScale_base &dialog) {
        dialog.cmbScale->setFocus();
        QTest::keyClick(dialog.cmbScale, Qt::Key_Down);
        dialog.btnOK->click();
    };
    const auto cancel = [](TdlgAdvScale_base &dialog) { dialog.btnCancel->click(); };
    QStringList asked;
    const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
        asked << request.caption + u':' + request.message;
        return int(request.caption == QLatin1String("Multiple Scales") ? rtl::mrYes : rtl::mrOk);
    });
    const auto restore = qScopeGuard([&] { TZavAdvMessageDlg::SetMessageScript(previous); });

    steps = {accept, chooseAndAccept};
    Call first;
    Invoke(first, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_Scale")), DISPATCH_METHOD, {});
    ASSERT_EQ(first.hr, S_OK) << FromBstr(first.exception.bstrDescription).toStdString();
    EXPECT_EQ(first.result.lVal, 1);
    EXPECT_EQ(asked.filter(QRegularExpression(QStringLiteral("^Multiple Scales:"))).size(), 1)
        << asked.join(u'\n').toStdString();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].horizontal);
    EXPECT_EQ(shown[0].units, 1) << "the horizontal dialog starts with the project's units";
    EXPECT_DOUBLE_EQ(shown[0].skew, 0.25);
    EXPECT_FALSE(shown[1].horizontal);
    EXPECT_EQ(shown[1].units, 3) << "the vertical dialog starts with the component's units";
    EXPECT_FALSE(shown[1].unitsEnabled);

    TZavCellInfoOS kept(1);
    const QStringList lines = text(QStringLiteral("DrawingData")).split(kCrLf);
    const auto info = std::find_if(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(u"2,"); });
    ASSERT_NE(info, lines.end());
    kept.ExtractFromString(4, info->mid(2));
    EXPECT_EQ(kept.Units, 3);
    EXPECT_EQ(kept.ScaleSkew, 0.0);
    EXPECT_TRUE(kept.DualScale);
    EXPECT_EQ(number(QStringLiteral("Units")), 3);

    // The next run starts from the component: no skew in the horizontal dialog, its units in the
    // vertical one.
    shown.clear();
    handled = nullptr;
    steps = {accept, cancel};
    Call second;
    Invoke(second, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_Scale")), DISPATCH_METHOD, {});
    EXPECT_EQ(second.result.lVal, 3) << "the scale dialogs' Cancel answers Abort";
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].skew, 0.0);
    EXPECT_EQ(shown[1].units, 3);
    driver.stop();
}

// A print from the workbook heads its report with the project's captions, and afterwards the
// takeoff component has the user's own report titles back, which the window's own prints use. The
// drawing is shown once by a takeoff left at once; the print job is filled as the host fills it
// and its preview is closed as soon as it shows.
TEST_F(ControlForm, APrintGivesTheComponentTheUsersReportTitlesBack)
{
    make();
    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    QTemporaryDir plans;
    ASSERT_TRUE(plans.isValid());
    put(QStringLiteral("DefaultHeader"),
        {String(QStringLiteral("//Drawing Data//\r\nJob=Hall\r\nLocation=North\r\nVersion=3\r\nLastDrawing=0\r\n"
                               "PrintCaption1=Job:\r\nPrintCaption2=Where:\r\nPrintCaption3=Who:\r\n"
                               "ShowPrintTitleDialog=0\r\n"))});
    put(QStringLiteral("PathData"), {String(plans.path() + u'/')});
    put(QStringLiteral("DrawingInfo"), {Long(0), String(blankPlan(plans))});
    const QString cell = storedCell(QStringLiteral("B3"), 0, 96, 1, taCount);
    EXPECT_EQ(method(QStringLiteral("Append"), {String(QStringLiteral("Sheet1!B3")), String(cell)}), S_OK);
    EXPECT_EQ(method(QStringLiteral("ApplyDefaults")), S_OK);
    put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!B3"))});
    TScribvane_IF_Adv *form = nullptr;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *made = qobject_cast<TScribvane_IF_Adv *>(widget))
            form = made;
    ASSERT_TRUE(form);
    TZavAdvDigitizer_InterfaceOSM &component = form->IF_Takeoff();
    const auto titles = [&component] {
        return QStringList{component.ReportTitle1, component.ReportTitle2, component.ReportTitle3}.join(u'|');
    };
    const QString users = titles();
    EXPECT_TRUE(users.startsWith(QStringLiteral("Project:|"))) << users.toStdString();

    QString previewed;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || !component.Window() || !component.Window()->DrawingLoaded())
            return;
        if (qobject_cast<TfrmAdvPrintPrvwOSM *>(window))
            previewed = titles();
        window->close();
    });
    driver.start();
    QStringList asked;
    const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
        asked << request.caption + QStringLiteral(": ") + request.message;
        return int(rtl::mrOk);
    });
    const auto restore = qScopeGuard([&] { TZavAdvMessageDlg::SetMessageScript(previous); });
    double count = 0;
    Call takeoff;
    Invoke(takeoff, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_Count")), DISPATCH_METHOD,
           {Ref(VT_R8, &count)});
    ASSERT_TRUE(component.Window() && component.Window()->DrawingLoaded());

    EXPECT_EQ(method(QStringLiteral("Print_Initiate")), S_OK);
    EXPECT_EQ(method(QStringLiteral("Print_Setup")), S_OK);
    EXPECT_EQ(method(QStringLiteral("Print_Append"), {String(cell)}), S_OK);
    Call print;
    Invoke(print, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_Print")), DISPATCH_METHOD, {});
    driver.stop();
    EXPECT_EQ(print.result.lVal, 1);
    EXPECT_EQ(previewed, QStringLiteral("Job:|Where:|Who:"));
    EXPECT_EQ(titles(), users);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
}

// The host's hint switch reaches the control's dialogs: with ShowHints off no control of the
// scale dialog shows its tooltip, with it on the tooltip shows.
TEST_F(ControlForm, TheHintSwitchTurnsTheDialogsTooltipsOnAndOff)
{
    for (const bool hints : {false, true}) {
        SCOPED_TRACE(hints ? "hints on" : "hints off");
        make();
        ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
                  S_OK);
        QTemporaryDir plans;
        ASSERT_TRUE(plans.isValid());
        openProject({blankPlan(plans)}, {{QStringLiteral("Sheet1!B3"), storedCell(QStringLiteral("B3"), 0, 96)}},
                    plans.path() + u'/');
        put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!B3"))});
        put(QStringLiteral("ShowHints"), {Bool(hints ? VARIANT_TRUE : VARIANT_FALSE)});
        std::optional<bool> tooltipShown;
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TdlgAdvScale_base *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || tooltipShown)
                return;
            QToolTip::hideText();
            QWidget *button = dialog->btnAutoScale;
            button->setToolTip(QStringLiteral("Measure a known distance"));
            const QPoint at = button->rect().center();
            QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
            QApplication::sendEvent(button, &help);
            tooltipShown = QToolTip::isVisible() && QToolTip::text() == button->toolTip();
            QToolTip::hideText();
            dialog->btnCancel->click();
        });
        driver.start();
        const auto previous =
            TZavAdvMessageDlg::SetMessageScript([](const TMessageRequest &) { return int(rtl::mrOk); });
        Call scale;
        Invoke(scale, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_Scale")), DISPATCH_METHOD, {});
        TZavAdvMessageDlg::SetMessageScript(previous);
        driver.stop();
        ASSERT_TRUE(tooltipShown.has_value());
        EXPECT_EQ(*tooltipShown, hints);
        control.Reset();
    }
}

// At every start-up completion the control checks for updates as its settings say: a silent
// check when automatic checks are on; otherwise nothing before 30 days have passed since the
// last check, then the question, whose No brings it back two days later. A check is recorded
// whether the service could be asked or not (here it has no account, which only an asked-for
// check reports).
TEST_F(ControlForm, StartUpCompletionChecksForUpdatesAsTheSettingsSay)
{
    struct Row
    {
        const char *name;
        bool automatic;
        int daysAgo;
        int answer; // to the 30-day question; 0: no question expected
        QStringList captions; // every message shown
        int recorded; // days ago, as saved
    };
    const QString check = QStringLiteral("Update Check");
    const Row rows[] = {
        {"automatic checks", true, 100, 0, {}, 0},
        {"29 days since the last check", false, 29, 0, {}, 29},
        {"30 days, checked now", false, 30, rtl::mrYes, {check, check}, 0},
        {"30 days, not now", false, 30, rtl::mrNo, {check}, 28},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(TScrib_IF_Adv::UserSettingsFileName());
        seedSettings({{QStringLiteral("Auto Update Check"), row.automatic ? QStringLiteral("1") : QStringLiteral("0")},
                      {QStringLiteral("Last Update Check"), QString::number(today() - row.daysAgo)},
                      {QStringLiteral("Updated"), QStringLiteral("0")}});
        QStringList captions;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            captions << request.caption;
            return request.buttons.contains(rtl::mbYes) ? row.answer : int(rtl::mrOk);
        });
        make();
        ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
                  S_OK);
        control.Reset();
        QCoreApplication::processEvents();
        TZavAdvMessageDlg::SetMessageScript(previous);
        EXPECT_EQ(captions, row.captions);
        EXPECT_EQ(ini::IniFile(TScrib_IF_Adv::UserSettingsFileName())
                      .readInteger(QStringLiteral("Main"), QStringLiteral("Last Update Check"), -1),
                  today() - row.recorded);
    }
}

// The check compares the host's add-in by the version the host gave at start-up and names the
// product in its inquiry: an add-in as new as the service's is up to date, an older one is
// offered the update.
TEST_F(ControlForm, TheUpdateCheckComparesTheAddInByTheHostsVersion)
{
    seedUpdateService();
    seedSettings({{QStringLiteral("Auto Update Check"), QStringLiteral("0")},
                  {QStringLiteral("Last Update Check"), QString::number(today())}});
    struct Row
    {
        const char *name;
        const char *serviceVersion;
        int questions;
        QStringList shown;
    };
    const Row rows[] = {
        {"the same version", "16.0.1.5", 0, {QStringLiteral("This computer has the latest version of Scribvane XL.")}},
        {"a newer version", "16.0.1.6", 1, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList shown;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            shown << request.message;
            return int(rtl::mrOk);
        });
        QTemporaryDir install;
        ASSERT_TRUE(install.isValid());
        {
            TScribvane_IF_Adv form;
            form.digitize_setVersion(QStringLiteral("16.0.1.5"), true);
            form.setInstallPath(install.path() + u'/');
            AnsweredCheck check(&form, addInReply(row.serviceVersion), TZavWebUpdate_V3::kResultNextTime);
            form.RunUpdateCheck(check, false, QStringLiteral("Scribvane XL"));
            EXPECT_EQ(check.questions.size(), row.questions);
            EXPECT_TRUE(check.sentXml.contains(QStringLiteral("<ProductCode>")));
            EXPECT_FALSE(check.sentXml.contains(QStringLiteral("<ProductCode></ProductCode>"))) << "a named product";
        }
        TZavAdvMessageDlg::SetMessageScript(previous);
        EXPECT_EQ(shown, row.shown);
    }
}

// An update the user chose to install when the workbook closes starts when the control goes:
// a started updater leaves the "Updated" mark for the next start; an updater that is missing
// is reported with the shell's number.
TEST_F(ControlForm, AnUpdateKeptForTheEndStartsWhenTheControlGoes)
{
    seedUpdateService();
    seedSettings({{QStringLiteral("Auto Update Check"), QStringLiteral("0")},
                  {QStringLiteral("Last Update Check"), QString::number(today())}});
    struct Row
    {
        const char *name;
        bool updaterInstalled;
        QStringList shown;
        QString updated;
    };
    const Row rows[] = {
        {"updater installed", true, {}, QStringLiteral("1")},
        {"updater missing", false, {QStringLiteral("Error 2 opening the updater.")}, QStringLiteral("0")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir install;
        ASSERT_TRUE(install.isValid());
        if (row.updaterInstalled) {
            QFile updater(QDir(install.path()).filePath(QStringLiteral("BrennaveldUpdate")));
            ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
            updater.write("#!/bin/sh\nexit 0\n");
            updater.close();
            updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QStringList shown;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            shown << request.message;
            return int(rtl::mrOk);
        });
        {
            TScribvane_IF_Adv form;
            form.digitize_setVersion(QStringLiteral("16.0.1.5"), true);
            form.setInstallPath(install.path() + u'/');
            AnsweredCheck check(&form, addInReply("16.0.1.6"), TZavWebUpdate_V3::kResultWhenWorkbookCloses);
            form.RunUpdateCheck(check, true, QStringLiteral("Scribvane XL"));
            EXPECT_FALSE(form.PendingUpdaterParameters().isEmpty());
        }
        TZavAdvMessageDlg::SetMessageScript(previous);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(ini::IniFile(TScrib_IF_Adv::UserSettingsFileName())
                      .readString(QStringLiteral("Main"), QStringLiteral("Updated"), QString()),
                  row.updated);
    }
}

// The host's version chooses the default theme once: the takeoff component's setup offers it
// as its "Default".
TEST_F(ControlForm, TheFirstHostVersionChoosesTheDefaultTheme)
{
    TScribvane_IF_Adv form;
    form.setExcelVersion(16);
    EXPECT_EQ(form.IF_Takeoff().DefaultTheme, 19);
    form.setExcelVersion(15);
    EXPECT_EQ(form.IF_Takeoff().DefaultTheme, 19) << "only the first value counts";
}

// A style file that is gone while style sets are in use is reported at start-up completion and
// not handed to the component; the shared default file that nobody has made yet is not.
TEST_F(ControlForm, AMissingStyleFileIsReportedAtStartUp)
{
    struct Row
    {
        const char *name;
        QString styleFile; // empty: the default
        bool useStyles;
        QStringList captions;
    };
    const QString gone = QDir(root.path()).filePath(QStringLiteral("office/StyleSets.ini"));
    const Row rows[] = {
        {"a chosen file that is gone", gone, true, {QStringLiteral("Style File")}},
        {"style sets not in use", gone, false, {}},
        {"the default not made yet", QString(), true, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(TScrib_IF_Adv::UserSettingsFileName());
        QList<std::pair<QString, QString>> keys{
            {QStringLiteral("Auto Update Check"), QStringLiteral("0")},
            {QStringLiteral("Last Update Check"), QString::number(today())},
            {QStringLiteral("Use Styles"), row.useStyles ? QStringLiteral("1") : QStringLiteral("0")}};
        if (!row.styleFile.isEmpty())
            keys.append({QStringLiteral("Style File"), row.styleFile});
        seedSettings(keys);
        QStringList captions;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            captions << request.caption;
            EXPECT_EQ(request.message,
                      QStringLiteral("Style file location is invalid. Please use Setup to find "
                                     "correct location for style file."));
            EXPECT_EQ(request.defaultButton, rtl::mbOK) << "Return answers the warning";
            return int(rtl::mrOk);
        });
        make();
        ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
                  S_OK);
        TZavAdvMessageDlg::SetMessageScript(previous);
        EXPECT_EQ(captions, row.captions);
        control.Reset();
        QCoreApplication::processEvents();
    }
}

// The theme in the settings is put in force at start-up completion; a retired look is replaced
// by the nearest one for the host's version, the user is told, and the replacement is what the
// settings keep.
TEST_F(ControlForm, ARetiredThemeIsReplacedForTheHostsVersion)
{
    struct Row
    {
        const char *name;
        int theme, hostVersion;
        QStringList shown;
        int kept;
    };
    const Row rows[] = {
        {"a light look under host 16",
         4,
         16,
         {QStringLiteral("Office 2003 Silver is no longer supported. Changing to Office 2016 White")},
         19},
        {"a dark look under host 17",
         1,
         17,
         {QStringLiteral("Office 2007 Obsidian is no longer supported. Changing to Office 2019 Black")},
         21},
        {"a look still in use", 18, 16, {}, 18},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(TScrib_IF_Adv::UserSettingsFileName());
        seedSettings({{QStringLiteral("Auto Update Check"), QStringLiteral("0")},
                      {QStringLiteral("Last Update Check"), QString::number(today())},
                      {QStringLiteral("Theme"), QString::number(row.theme)}});
        QStringList shown;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            EXPECT_EQ(request.caption, QStringLiteral("Unsupported Theme"));
            shown << request.message;
            return int(rtl::mrOk);
        });
        make();
        put(QStringLiteral("ExcelVersion"), {Long(row.hostVersion)});
        ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
                  S_OK);
        control.Reset();
        QCoreApplication::processEvents();
        TZavAdvMessageDlg::SetMessageScript(previous);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(ini::IniFile(TScrib_IF_Adv::UserSettingsFileName())
                      .readInteger(QStringLiteral("Main"), QStringLiteral("Theme"), -1),
                  row.kept);
    }
}

// The office's shared style sets on a server ("\\srv\office\...") are read through the share the
// desktop has opened, while the settings keep the name as the user gave it; a server that cannot
// be connected is reported instead of the default style sets taking its place unseen.
TEST_F(ControlForm, StyleSetsOnAServerAreReadThroughTheOpenShare)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString share = runtime.filePath(QStringLiteral("gvfs/smb-share:server=srv,share=office"));
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/Styles")));
    QFile styles(share + QStringLiteral("/Styles/StyleSets.ini"));
    ASSERT_TRUE(styles.open(QIODevice::WriteOnly));
    styles.close();
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    struct Row
    {
        const char *name;
        QString styleFile;
        QString read; // the file the component reads
        QStringList shown;
    };
    const Row rows[] = {
        {"an open share",
         QStringLiteral("\\\\srv\\office\\Styles\\StyleSets.ini"),
         share + QStringLiteral("/Styles/StyleSets.ini"),
         {}},
        {"a server name that is no server",
         QStringLiteral("\\\\-srv\\office\\StyleSets.ini"),
         QString(),
         {QStringLiteral("Map Drive Error: Error 67 mapping drive to \"\\\\-srv\\office\\\""),
          QStringLiteral("Map Drive: Unable to map folder \\\\-srv\\office\\"),
          QStringLiteral("Style File: Style file location is invalid. Please use Setup to find correct location "
                         "for style file.")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(TScrib_IF_Adv::UserSettingsFileName());
        seedSettings({{QStringLiteral("Auto Update Check"), QStringLiteral("0")},
                      {QStringLiteral("Last Update Check"), QString::number(today())},
                      {QStringLiteral("Style File"), row.styleFile}});
        QStringList shown;
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            shown << request.caption + QStringLiteral(": ") + request.message;
            return int(rtl::mrOk);
        });
        {
            TScribvane_IF_Adv form;
            const QString before = form.IF_Takeoff().InternalStyleFile();
            form.digitize_setVersion(QStringLiteral("16.0"), true);
            EXPECT_EQ(form.IF_Takeoff().InternalStyleFile(), row.read.isEmpty() ? before : row.read);
        }
        TZavAdvMessageDlg::SetMessageScript(previous);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(ini::IniFile(TScrib_IF_Adv::UserSettingsFileName())
                      .readString(QStringLiteral("Main"), QStringLiteral("Style File"), QString()),
                  row.styleFile);
    }
    if (previousRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
}

// A CAD drawing of the project shows in the drawing manager in a CAD viewer of the manager's
// own, with the manager's CAD tool bar; the manager then closes as the user closes it.
TEST_F(ControlForm, TheDrawingManagerShowsACADDrawing)
{
    QTemporaryDir plans;
    ASSERT_TRUE(plans.isValid());
    QFile dxf(plans.filePath(QStringLiteral("site.dxf")));
    ASSERT_TRUE(dxf.open(QIODevice::WriteOnly));
    dxf.write(cadfixtures::Dxf("0\nLINE\n8\nWALLS\n10\n0\n20\n0\n11\n10000\n21\n0\n"
                               "0\nLINE\n8\nFIXTURES\n10\n0\n20\n0\n11\n0\n21\n6000\n"));
    dxf.close();
    TZavDrawingListOS list;
    list.AddPath(plans.path() + u'/');
    list.AddDrawingEntry(QStringLiteral("site.dxf"), 0, 150, 150, 3000, 2000, 0);

    make();
    ASSERT_EQ(method(QStringLiteral("NewProject")), S_OK);
    put(QStringLiteral("PathData"), {String(list.PathData())});
    put(QStringLiteral("DrawingInfo"), {Long(0), String(list.Strings(0))});
    ASSERT_EQ(method(QStringLiteral("ApplyDefaults")), S_OK);
    const auto previous = TZavAdvMessageDlg::SetMessageScript([](const TMessageRequest &) { return int(rtl::mrOk); });

    bool seen = false;
    std::function<void()> look = [&] {
        auto *manager = qobject_cast<TdlgAdvDwgMgr_OS *>(QApplication::activeModalWidget());
        if (!manager) {
            QTimer::singleShot(20, look);
            return;
        }
        manager->SetDrawingIndex(0);
        seen = true;
        EXPECT_TRUE(qobject_cast<TZavAdvDXFViewer *>(manager->SelectedViewer())) << "the manager's CAD viewer";
        EXPECT_TRUE(manager->SelectedViewer() && manager->SelectedViewer()->DrawingLoaded());
        EXPECT_FALSE(manager->tbCAD->isHidden());
        manager->reject();
    };
    QTimer::singleShot(0, look);
    Call call;
    Invoke(call, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_ManageDrawings")), DISPATCH_METHOD,
           {Bool(VARIANT_FALSE)});
    TZavAdvMessageDlg::SetMessageScript(previous);
    EXPECT_EQ(call.hr, S_OK);
    EXPECT_TRUE(seen);
}

// The nine takeoff cursors are drawn at start-up completion in the chosen colour, at the size
// for the screen's resolution, for every viewer to show; they go with the control.
TEST_F(ControlForm, TheTakeoffCursorsAreDrawnInTheChosenColour)
{
    struct Size
    {
        const char *name;
        double pixelsPerInch;
        int pixels, hotSpot;
    };
    const Size sizes[] = {{"96 pixels an inch", 96, 32, 15}, {"144", 144, 48, 23}, {"192", 192, 64, 31}};
    for (const Size &size : sizes) {
        SCOPED_TRACE(size.name);
        EXPECT_EQ(TScrib_IF_Adv::TakeoffCursorSize(size.pixelsPerInch).pixels, size.pixels);
        EXPECT_EQ(TScrib_IF_Adv::TakeoffCursorSize(size.pixelsPerInch).hotSpot, size.hotSpot);
    }
    for (const bool blue : {false, true}) {
        SCOPED_TRACE(blue ? "blue" : "black");
        QFile::remove(TScrib_IF_Adv::UserSettingsFileName());
        seedSettings({{QStringLiteral("Auto Update Check"), QStringLiteral("0")},
                      {QStringLiteral("Last Update Check"), QString::number(today())},
                      {QStringLiteral("Takeoff Cursor Color Blue"), blue ? QStringLiteral("1") : QStringLiteral("0")}});
        make();
        ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
                  S_OK);
        const int expected =
            TScrib_IF_Adv::TakeoffCursorSize(QGuiApplication::primaryScreen()->logicalDotsPerInch()).pixels;
        for (TCursor number = crZavShadowCross; number <= crZavEdit; ++number) {
            SCOPED_TRACE(number);
            const std::optional<QCursor> cursor = ScreenCursor(number);
            ASSERT_TRUE(cursor.has_value());
            const QImage image = cursor->pixmap().toImage();
            EXPECT_EQ(image.size(), QSize(expected, expected));
            int bluePixels = 0, inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.alpha() < 200)
                        continue;
                    inked += c != Qt::white;
                    bluePixels += c.blue() > 180 && c.red() < 80;
                }
            EXPECT_GT(inked, 0);
            EXPECT_EQ(bluePixels > 0, blue);
        }
        control.Reset();
        QCoreApplication::processEvents();
        EXPECT_FALSE(ScreenCursor(crZavShadowCross).has_value());
    }
}

// A print heads its pages with the project's titles; the takeoff component's own report titles
// (the user's defaults) come back afterwards, whatever the print answered.
TEST_F(ControlForm, APrintPutsTheReportTitlesBack)
{
    TZavAdvDigitizer_InterfaceOSM component(nullptr, [] { return std::unique_ptr<DigitizerWindow>(); });
    component.ReportTitle1 = QStringLiteral("Project:");
    component.ReportTitle2 = QStringLiteral("Location:");
    component.ReportTitle3 = QStringLiteral("Estimator:");
    TakeoffComponentAccessOSM access(component);
    access.Digitize_Print({QStringLiteral("Job:"), QStringLiteral("Where:"), QStringLiteral("Who:")});
    EXPECT_EQ(component.ReportTitle1, QStringLiteral("Project:"));
    EXPECT_EQ(component.ReportTitle2, QStringLiteral("Location:"));
    EXPECT_EQ(component.ReportTitle3, QStringLiteral("Estimator:"));
}

// The control finds its install folder where the host's registration put the library, and names
// its program file (the library) and help book there; without a registration both are bare
// names. A folder the host writes later takes their place.
TEST_F(ControlForm, TheInstallFolderIsWhereTheLibraryIsRegistered)
{
    const QString library = rtl::ModuleFileName(reinterpret_cast<const void *>(&DllGetClassObject));
    const QString folder = QFileInfo(library).absolutePath() + u'/';
    // The program file is the library itself, under the name it was installed with.
    const QString programFile = QFileInfo(library).fileName();
    struct Row
    {
        const char *name;
        bool registered;
        QString folder;
    };
    const Row rows[] = {{"registered", true, folder}, {"not registered", false, QString()}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.registered ? DllRegisterServer() : DllUnregisterServer(), S_OK);
        make();
        EXPECT_EQ(text(QStringLiteral("InstallPath")).toStdString(), row.folder.toStdString());
        EXPECT_EQ(text(QStringLiteral("AppFile")).toStdString(), (row.folder + programFile).toStdString());
        EXPECT_EQ(text(QStringLiteral("HelpFile")).toStdString(),
                  (row.folder + QStringLiteral("ScribvaneXL.chm")).toStdString());
        control.Reset();
    }
    make();
    put(QStringLiteral("InstallPath"), {String(QStringLiteral("/opt/scribvane/"))});
    EXPECT_EQ(text(QStringLiteral("AppFile")).toStdString(),
              (QStringLiteral("/opt/scribvane/") + programFile).toStdString());
    EXPECT_EQ(text(QStringLiteral("HelpFile")).toStdString(),
              (QStringLiteral("/opt/scribvane/ScribvaneXL.chm")).toStdString());
}

// The help book named by the host's install folder is the one every dialog of the control
// opens: F1 in the scale dialog and in the setup dialog opens its topic there.
TEST_F(ControlForm, EveryDialogOpensTheHelpBookOfTheInstallFolder)
{
    QStringList helps;
    const THelpRouter previousHelp = TdlgAdvBaseNP::SetHelpRouter(
        [&](const QString &file, int context) { helps << file + QStringLiteral(" #%1").arg(context); });
    const auto restoreHelp = qScopeGuard([&] { TdlgAdvBaseNP::SetHelpRouter(previousHelp); });
    make();
    ASSERT_EQ(method(QStringLiteral("digitize_setVersion"), {String(QStringLiteral("16.0")), Bool(VARIANT_TRUE)}),
              S_OK);
    put(QStringLiteral("InstallPath"), {String(QStringLiteral("/opt/scribvane/"))});
    QTemporaryDir plans;
    ASSERT_TRUE(plans.isValid());
    openProject({blankPlan(plans)}, {{QStringLiteral("Sheet1!B3"), storedCell(QStringLiteral("B3"), 0, 96)}},
                plans.path() + u'/');
    put(QStringLiteral("SRC"), {String(QStringLiteral("Sheet1!B3"))});

    struct Row
    {
        const char *entry;
        const char *topic;
    };
    const Row rows[] = {{"digitize_Scale", "/opt/scribvane/ScribvaneXL.chm #121"},
                        {"digitize_Setup", "/opt/scribvane/ScribvaneXL.chm #2000"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entry);
        helps.clear();
        bool pressed = false;
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TdlgAdvBaseNP *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || pressed)
                return;
            pressed = true;
            QTest::keyClick(dialog, Qt::Key_F1);
            dialog->reject();
        });
        driver.start();
        const auto previous =
            TZavAdvMessageDlg::SetMessageScript([](const TMessageRequest &) { return int(rtl::mrOk); });
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), QLatin1String(row.entry)), DISPATCH_METHOD, {});
        TZavAdvMessageDlg::SetMessageScript(previous);
        driver.stop();
        EXPECT_TRUE(pressed);
        EXPECT_EQ(helps.join(u'|').toStdString(), row.topic);
    }
}

// Browsing for a drawing opens the web browser the system names; with none named, the desktop's
// own browser opens on an empty page, and only a desktop without one is reported.
TEST_F(ControlForm, BrowsingForADrawingFallsBackToTheDesktopsBrowser)
{
    struct Row
    {
        const char *name;
        ScopedWebBrowser::Kind browser;
        bool result;
        QStringList captions;
    };
    const Row rows[] = {
        {"a desktop browser", ScopedWebBrowser::Kind::Desktop, true, {}},
        {"no browser anywhere", ScopedWebBrowser::Kind::None, false, {QStringLiteral("Browse for Drawing")}}};
    reg::RegistryStore::machine().deleteTree(reg::HKEY_CLASSES_ROOT, QStringLiteral("http"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList opened, captions;
        const ScopedWebBrowser browser(row.browser);
        const shell::UrlOpener previousOpener = shell::SetUrlOpener([&](const QUrl &url) {
            opened << url.toString();
            return true;
        });
        const auto previous = TZavAdvMessageDlg::SetMessageScript([&](const TMessageRequest &request) {
            captions << request.caption;
            return int(rtl::mrOk);
        });
        make();
        Call call;
        Invoke(call, control.Get(), IdOf(control.Get(), QStringLiteral("digitize_BrowseDwgFile")), DISPATCH_METHOD, {});
        control.Reset();
        TZavAdvMessageDlg::SetMessageScript(previous);
        shell::SetUrlOpener(previousOpener);
        EXPECT_EQ(call.hr, S_OK);
        EXPECT_EQ(call.result.vt, VT_BOOL);
        EXPECT_EQ(call.result.boolVal == VARIANT_TRUE, row.result);
        EXPECT_EQ(opened, row.result ? QStringList{QStringLiteral("about:blank")} : QStringList());
        EXPECT_EQ(captions, row.captions);
    }
}

// CopyImage puts one of the control's twenty toolbar pictures on the clipboard, each its own;
// an index outside the list leaves an empty picture there.
TEST_F(ControlForm, CopyImagePutsTheToolbarPictureOnTheClipboard)
{
    make();
    QList<QImage> copied;
    for (const int index : {0, 7, 19, 20, -1}) {
        SCOPED_TRACE(index);
        QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_ARGB32));
        ASSERT_EQ(method(QStringLiteral("CopyImage"), {Long(index)}), S_OK);
        copied << QGuiApplication::clipboard()->image();
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copied[i].size(), QSize(16, 16));
        for (int j = 0; j < i; ++j)
            EXPECT_NE(copied[i], copied[j]);
    }
    EXPECT_TRUE(copied[3].isNull());
    EXPECT_TRUE(copied[4].isNull());
}
