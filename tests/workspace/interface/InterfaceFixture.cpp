/*
 * Replaces the takeoff window and the print preview with scripted fakes, so that the component's
 * entries can be tested without a user or a real drawing. InterfaceHarness gives the component a
 * factory for the fake window, which the component then owns while the harness keeps a plain
 * pointer to it. When the fake form runs modally, it first records the caption, mode and edit keys
 * and then asks the test's run callback for the answer. The fake preview writes its calls to a log
 * that the harness holds, and messages are collected in said.
 */
#include "InterfaceFixture.h"

#include "model/GeometryKernel.h"
#include "model/ZavCellList.h"

#include <QAction>
#include <QCoreApplication>

std::unique_ptr<TZavAdvDrawListN> MakeInterfaceDrawList()
{
    SetGeometryTolerance(0.00001);
    auto draw = std::make_unique<TZavAdvDrawListN>();
    draw->setDrawingFileInfo(QStringLiteral("/plans/A-101.tif"), 1, 100, 100, 3400, 4400);
    draw->setSRC(QStringLiteral("Sheet1!$A$1"));
    // A quarter inch to the foot is 12 / 0.25 = 48, so the text and the factor agree from the
    // start.
    draw->CurrentCellList()->setScaleInfo(kUnitsArchitectural, QStringLiteral("1/4\""), 48);
    draw->ApplySettings();
    return draw;
}

FakeTakeoffForm::FakeTakeoffForm(TZavAdvDrawListN &draw) : TfrmAdvOSTakeoff_Base(draw) { }

// A scale action that the base class accepts with 1 is shown at once, and the window's answer
// replaces that 1. Other actions and refusals return the base result unchanged.
int FakeTakeoffForm::StartFunction(const QString &sCaption, TTabletAction tAction)
{
    const int result = TfrmAdvOSTakeoff_Base::StartFunction(sCaption, tAction);
    return (tAction == taScale && result == 1) ? ShowTakeoff() : result;
}

void FakeTakeoffForm::ScreenToDrawing(const QPoint &screenPoint, TZavRealPoint &p)
{
    // Two screen pixels make one drawing unit. Dividing by 2.0 keeps the half of an odd pixel: 25
    // gives 12.5, not 12.
    p = TZavRealPoint{screenPoint.x() / 2.0, screenPoint.y() / 2.0};
}

bool FakeTakeoffForm::LoadDrawingFile(const QString &sFileName, int iPage, bool bPreview)
{
    // Logged before the outcome is decided, so refused loads are recorded too.
    Loads.push_back(sFileName + QStringLiteral("|") + QString::number(iPage) + QStringLiteral("|") +
                    QString::number(bPreview ? 1 : 0));
    if (LoadAnswer) {
        File = sFileName;
        Page = iPage;
        Loaded = true;
    }
    return LoadAnswer;
}

FakeDigitizerWindow::FakeDigitizerWindow()
    : draw(MakeInterfaceDrawList()), form(std::make_unique<FakeTakeoffForm>(*draw))
{
    form->ModalRunner = [this](TfrmAdvDigCtrl_VB &w) {
        // Recorded before run is called, so the entry exists even when the callback throws, and
        // the keys are those in force as the run begins.
        runs.push_back({w.windowTitle(), w.TabletAction(), form->actDeleteLast->shortcuts(),
                        form->actCloseArea_EndLine->shortcuts()});
        return run(*form);
    };
}

FakeDigitizerWindow::~FakeDigitizerWindow()
{
    // The form works on the draw list by reference, so it has to go before the list does.
    form.reset();
}

void FakeDigitizerWindow::GetNextPrintCell(QString &text, QString &appendCell)
{
    // Both texts are cleared first, so an exhausted queue hands back two empty strings.
    text.clear();
    appendCell.clear();
    if (printCells.empty())
        return;
    std::tie(text, appendCell) = printCells.front();
    printCells.pop_front();
}

void FakePrintPreview::setSettings(const QString &iniFile, const QString &section, bool useIni)
{
    // The path is reduced to a dash or a fixed word, which keeps the changing location of the
    // settings file out of the expected log.
    log("setSettings",
        (iniFile.isEmpty() ? QStringLiteral("-") : QStringLiteral("file")) + ' ' + section + ' ' +
            QString::number(useIni ? 1 : 0));
}

TZavDrawingListOS *FakePrintPreview::DrawingList()
{
    log("DrawingList");
    // Made on first use and then kept, so later calls get the same list, which the preview owns.
    if (!m_drawings)
        m_drawings = std::make_unique<TZavDrawingListOS>();
    return m_drawings.get();
}

void FakePrintPreview::PrintAppend(const QString &buffer, const QString &appendCell)
{
    log("PrintAppend", buffer + ' ' + appendCell);
}

void FakePrintPreview::setProjectTitles(const QString &location, const QString &job, const QString &measurement,
                                        const QString &appProgram)
{
    log("setProjectTitles", QStringList{location, job, measurement, appProgram}.join('|'));
}

void FakePrintPreview::setReportTitles(const QString &title1, const QString &title2, const QString &title3)
{
    log("setReportTitles", QStringList{title1, title2, title3}.join('|'));
}

void FakePrintPreview::setDrawListCell(const QString &src, double xRes, double yRes)
{
    log("setDrawListCell", src + ' ' + QString::number(xRes) + ' ' + QString::number(yRes));
}

bool FakePrintPreview::LoadDrawingFile(const QString &sFileName, int iPage, int iRotation)
{
    log("LoadDrawingFile", sFileName + ' ' + QString::number(iPage) + ' ' + QString::number(iRotation));
    return loadAnswer;
}

int FakePrintPreview::ShowModal()
{
    log("ShowModal");
    // Lets a test look at things while the preview counts as open; the answer is 1 either way.
    if (onShow)
        onShow();
    return 1;
}

InterfaceHarness::InterfaceHarness()
{
    component = std::make_unique<TZavAdvDigitizer_InterfaceOSM>(nullptr, [this] {
        auto fake = std::make_unique<FakeDigitizerWindow>();
        // Taken before ownership passes to the component, so the pointer is valid only as long as
        // the component keeps its window.
        window = fake.get();
        return fake;
    });
    component->OnMessageEvent = [this](const QString &caption, const QString &text, rtl::TMsgDlgType type,
                                       rtl::TMsgDlgButtons, int, rtl::TMsgDlgBtn, int &result, QObject *) {
        said.push_back({caption, text, type});
        result = rtl::mrOk;
    };
    component->PreviewFactory = [this](DigitizerWindow &) -> std::unique_ptr<DigitizerPrintPreview> {
        // Read when a preview is requested, so a test can still change it after the harness is
        // built. The same goes for previewLoads.
        if (!makePreview)
            return nullptr;
        auto preview = std::make_unique<FakePrintPreview>(previewLog);
        preview->loadAnswer = previewLoads;
        return preview;
    };
    component->setINIFile(settings.file());
    component->setINISection(QStringLiteral("Main"));
}

InterfaceHarness::~InterfaceHarness()
{
    // A scale prompt the window posted is answered while the script still stands.
    QCoreApplication::processEvents();
    // Destroyed here by hand, while the members its callbacks reach through this pointer are still
    // alive.
    component.reset();
}
