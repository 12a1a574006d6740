#pragma once
// A takeoff component that answers as a test tells it and writes down what the form asked, the
// form with a small two-drawing project, and the messages it shows collected instead of shown.
#include "common/ScopedFoldersRoot.h"
#include "control/SVXLWhatsNewHook.h"
#include "control/ScribvaneIF_Adv.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "model/ZavAdvDrawlistN.h"
#include "model/ZavCellInfo.h"
#include "model/ZavDrawingList.h"
#include "workspace/manager/dlg_AdvDwgMgr_OS.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace controlfakes {

class FakeTakeoff : public TakeoffComponentAccess
{
public:
    explicit FakeTakeoff(TScribvane_IF_Adv &form) : m_form(form) { }

    // Looked up afresh on each call and dereferenced unchecked, so the form must already have its
    // drawing list.
    TZavDrawingListOS &list() { return *m_form.DrawList().DrawingListOS(); }

    bool Digitize_Test() override { return Exists; }
    bool DrawingLoaded() override { return Loaded; }
    void PurgeCache() override { Calls << QStringLiteral("PurgeCache"); }
    bool UseAcrobat() override { return false; }
    bool UseVector() override { return true; }
    bool EnableScrollbars() override { return true; }
    bool HideEmptyLayers() override { return false; }
    bool AlwaysSaveChanges() override { return AlwaysSave; }
    void setAlwaysSaveChanges(bool value) override { AlwaysSave = value; }
    bool ShowClosePrompt() override { return ClosePrompt; }
    void setShowClosePrompt(bool value) override { ClosePrompt = value; }
    rtl::TColor SelectionColor() override { return 0xFFFF00; }
    TSelectColorDlg *SelectColorDlg() override { return nullptr; }
    int GetShortCut(const QString &name) override { return name == QLatin1String("actZoomIn") ? 0x1234 : 0; }
    bool ScalePrompt() override { return AskScale; }
    int BrowseDrawingFile(QString &file, int &page, bool singleDrawing, bool drawingManager) override
    {
        // Logged before the callback runs, with the flags as digits, such as "Browse 1 0". Without
        // a callback the answer is 0 and file and page stay as they came.
        Calls << QStringLiteral("Browse %1 %2").arg(singleDrawing).arg(drawingManager);
        return Browse ? Browse(file, page) : 0;
    }
    int IsAlreadyOpened(const QString &file, int page) override
    {
        // The path must match exactly, case included, and so must the page; the first match wins.
        // Page 2 of a file listed only with page 1 gives -1.
        for (int i = 0; i < list().Count(); ++i)
            if (list().getDrawingAndPath(i) == file && list().getPage(i) == page)
                return i;
        return -1;
    }
    void SetFileNamePaged(const QString &file, int page) override
    {
        // No name, or the "(None)" entry, leaves the list and the current drawing alone. A file
        // and page already listed only become current, so no duplicate line is added.
        if (file.isEmpty() || file == QLatin1String("(None)"))
            return;
        const int at = IsAlreadyOpened(file, page);
        if (at >= 0)
            m_form.DrawList().setDrawingIndex(at);
        else
            list().AddDrawing(file, page, 4, 4);
    }
    void setDrawingFilePath(const QString &folder) override { DrawingFolder = folder; }
    bool Digitize_OpenDrawingFile(const QString &file, int page, bool rotateDeskew) override
    {
        // SRC is captured at the moment of the call, so a test can tell which cell the form had
        // selected when it asked for the file.
        Calls << QStringLiteral("Open %1 %2 %3 SRC=%4")
                     .arg(file)
                     .arg(page)
                     .arg(rotateDeskew)
                     .arg(m_form.DrawList().SRC());
        return OpenAnswer;
    }
    int digitize_SelectDrawing(int drawing) override
    {
        // Logged before the throw, so a failing selection still shows in Calls. SelectFails
        // outranks SelectAnswer.
        Calls << QStringLiteral("Select %1").arg(drawing);
        if (SelectFails)
            throw rtl::Exception(QStringLiteral("The drawing list is damaged."));
        return SelectAnswer;
    }
    bool ReplaceDrawing() override { return true; }
    int DwgFileUpdateType() override { return 0; }
    int Digitize_Setup(TakeoffSetupValues &values) override
    {
        // Copied before the callback can edit values, so Given holds what the form passed in, not
        // what the callback made of it.
        Given = values;
        if (!Setup)
            return 2;
        return Setup(values);
    }
    void setInternalStyleFile(const QString &file) override { InternalStyleFile = file; }
    void PrintInitiate(bool showHint) override
    {
        Calls << QStringLiteral("PrintInitiate %1 SRC=%2").arg(showHint).arg(m_form.DrawList().SRC());
    }
    void PrintSetup() override { Calls << QStringLiteral("PrintSetup SRC=%1").arg(m_form.DrawList().SRC()); }
    void PrintAppend(const QString &takeoffText, const QString &cellReference) override
    {
        // Kept apart from Calls, so the order of appends relative to the other print calls is not
        // recorded.
        Appended.push_back({takeoffText, cellReference});
    }
    bool MultiDrawingPrint() override { return MultiDrawing; }
    int Digitize_Print(const QStringList &reportTitles) override
    {
        // Titles are joined with a bar: Job:, Where: and Who: give "Print Job:|Where:|Who:".
        // Without a callback the print answers 1.
        Calls << QStringLiteral("Print ") + reportTitles.join(u'|');
        return Print ? Print() : 1;
    }
    void PrintTerminate() override { Calls << QStringLiteral("PrintTerminate"); }

    bool Exists = true;
    bool Loaded = true;
    bool AlwaysSave = false;
    bool ClosePrompt = true;
    bool AskScale = false;
    bool OpenAnswer = true;
    bool MultiDrawing = false;
    int SelectAnswer = -1;
    bool SelectFails = false;
    QString DrawingFolder, InternalStyleFile;
    // These three callbacks start empty, and calling an empty std::function throws, so each caller
    // tests for one first. The reference parameters let a callback fill in the form's values.
    std::function<int(QString &file, int &page)> Browse;
    std::function<int(TakeoffSetupValues &values)> Setup;
    std::function<int()> Print;
    TakeoffSetupValues Given;
    std::vector<std::pair<QString, QString>> Appended;
    QStringList Calls;

private:
    // Not owned; the form must outlive the fake.
    TScribvane_IF_Adv &m_form;
};

// A drawing line of the workbook for a file in folder 0.
inline QString DrawingLine(const QString &folder, const QString &file, int page)
{
    // A throwaway list writes the line, so its format is the list's own. The folder goes in first
    // because the entry refers to it by index 0.
    TZavDrawingListOS list;
    list.AddPath(folder);
    list.AddDrawingEntry(file, page, 150, 150, 3000, 2000, 0);
    return list.Strings(0);
}

// A stored cell's drawing data: a count or an area on the given drawing.
inline QString StoredCell(const QString &ref, int drawing, TTabletAction kind)
{
    TZavCellInfoOS cell(1);
    cell.CellRef = ref;
    cell.DrawingIndex = drawing;
    cell.TabletAction = kind;
    cell.Units = 1;
    // Units, scale and factor are repeated in the "1," line below; change both together. The
    // factor follows from the scale: 12 inches over 1/8 inch is 96.
    cell.Scale = QStringLiteral("1/8\" = 1'");
    cell.Factor = 96;
    const QString crlf = QStringLiteral("\r\n");
    // The "1," line holds the scale, the "2," line the cell's fields and the "3," lines the
    // points. The same three points are written whatever the kind, a count included.
    return QStringLiteral("//Drawing Data//") + crlf + QStringLiteral("1,=1,1/8\" = 1',96,4,OS") + crlf +
        QStringLiteral("2,") + cell.MakeCellInfoString(4) + crlf + QStringLiteral("3,1,100,100") + crlf +
        QStringLiteral("3,1,400,100") + crlf + QStringLiteral("3,2,400,300") + crlf;
}

// The form with a project of two drawings (C:\Plans\plan.pdf page 1, C:\Plans\scan.tif page 1),
// an area cell B3 on the first and a count cell C7 on the second; the takeoff component is the
// fake, and every message is collected and answered OK.
class FormWithProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        shown.clear();
        // Installed before the form exists, so messages from its construction are collected too.
        // Questions also get OK.
        previousScript = TZavAdvMessageDlg::SetMessageScript([this](const TMessageRequest &request) {
            shown.push_back(request);
            return int(rtl::mrOk);
        });
        form = std::make_unique<TScribvane_IF_Adv>();
        // Installed where the host's registration says: the control library's folder.
        form->setInstallPath(ControlLibraryFolder());
        auto fake = std::make_unique<FakeTakeoff>(*form);
        // Taken before the move, which empties the unique_ptr. The pointer is good only while the
        // form keeps this component.
        takeoff = fake.get();
        // Must come before digitize_setVersion, so that start-up completion already talks to the
        // fake.
        form->setTakeoffComponent(std::move(fake));
        form->digitize_setVersion(QStringLiteral("16.0"), true);
        form->setDefaultHeader(QStringLiteral("//Drawing Data//\r\nJob=Hall\r\nLocation=North\r\nVersion=3\r\n"
                                              "LastDrawing=0\r\nProjectUnits=2\r\nPrintCaption1=Job:\r\n"
                                              "PrintCaption2=Where:\r\nPrintCaption3=Who:\r\n"
                                              "ShowPrintTitleDialog=1\r\n"));
        // Needed before the drawing lines, which name their folder by index; a line whose folder
        // is unknown brings up a message that would land in shown.
        form->setPathData(QStringLiteral("C:\\Plans\\"));
        form->setDrawingInfo(0, DrawingLine(QStringLiteral("C:\\Plans\\"), QStringLiteral("plan.pdf"), 1));
        form->setDrawingInfo(1, DrawingLine(QStringLiteral("C:\\Plans\\"), QStringLiteral("scan.tif"), 1));
        form->Append(QStringLiteral("Sheet1!$B$3"), StoredCell(QStringLiteral("B3"), 0, taArea));
        form->Append(QStringLiteral("Sheet1!$C$7"), StoredCell(QStringLiteral("C7"), 1, taCount));
        // Comes after the header and drawings, since it makes the header's LastDrawing, here 0,
        // current.
        form->ApplyDefaults();
        form->setSRC(QStringLiteral("Sheet1!$B$3"));
        // The project's files are not on this machine: the manager's preview leaves them be.
        form->Runs.DrawingManagerMade = [](TdlgAdvDwgMgr_OS &manager) {
            manager.ManagerPrompts.MissingFile = [](const PromptSetup &, const QString &) { return false; };
        };
    }
    void TearDown() override
    {
        // The form goes while the script is still in place, because closing can show messages too.
        // From here on takeoff dangles.
        form.reset();
        TZavAdvMessageDlg::SetMessageScript(previousScript);
    }

    // Captions in the order shown, repeats kept, so a test can compare the whole sequence at once.
    QStringList captions() const
    {
        QStringList list;
        for (const TMessageRequest &request : shown)
            list << request.caption;
        return list;
    }

    // Declared first and so destroyed last: the folders outlive the form, which may save settings
    // as it goes.
    ScopedFoldersRoot root;
    TZavAdvMessageDlg::TMessageScript previousScript;
    std::vector<TMessageRequest> shown;
    std::unique_ptr<TScribvane_IF_Adv> form;
    FakeTakeoff *takeoff = nullptr;
};

} // namespace controlfakes
