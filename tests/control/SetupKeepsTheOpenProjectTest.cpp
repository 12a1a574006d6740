// Invariants: accepting the Setup changes the defaults that start new projects, never the open
// project's own values. A metric project with its own rounding, dual-scale defaults and print
// captions keeps every one of them after Setup OK, whether the Setup's defaults were left as they
// are or other ones chosen: its header as the host saves it carries them, the next scale dialog
// opens in metres, and so it does in a new process that opens the saved workbook. A project made
// afterwards starts on the Setup's defaults.
// All through the control as the host makes it (class factory, IDispatch), the real Setup and
// scale dialogs answered by clicks where their controls are drawn.
#include "HostSession.h"

#include "common/ClickWhereDrawn.h"
#include "workspace/scale/ZavAdvScale_Base.h"
#include "workspace/setup/SetupOptions.h"
#include "workspace/setup/dlg_AdvSetupOS_V4.h"

#include <QButtonGroup>
#include <QDataStream>
#include <QProcess>

using namespace hostsession;

namespace {

// The variables that hand a child process the saved workbooks and where it writes what it saw.
constexpr char kWorkbooksVariable[] = "SCRIBVANE_TEST_SETUP_WORKBOOKS";
constexpr char kSeenVariable[] = "SCRIBVANE_TEST_SETUP_SEEN";

// The open project's own values, none of them the Setup's defaults (English architectural, no
// rounding, no dual scales, the captions "Project:", "Location:", "Estimator:").
const QStringList &projectValues()
{
    static const QStringList values{
        QStringLiteral("ProjectUnits=2"),      QStringLiteral("DefaultLengthRounding=3"),
        QStringLiteral("DefaultRound Up=1"),   QStringLiteral("DefaultUseDualScale=1"),
        QStringLiteral("DefaultDualScale=1"),  QStringLiteral("PrintCaption1=Client:"),
        QStringLiteral("PrintCaption2=Site:"), QStringLiteral("PrintCaption3=Checked by:"),
    };
    return values;
}

// The project's values of those in a header, in the order above, as one text.
std::string valuesIn(const QString &header)
{
    QStringList found;
    const QStringList lines = header.split(QStringLiteral("\r\n"));
    for (const QString &value : projectValues()) {
        const QString key = value.section(u'=', 0, 0) + u'=';
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(key); });
        found << (line == lines.end() ? key + QStringLiteral("<missing>") : *line);
    }
    return found.join(QStringLiteral(", ")).toStdString();
}

// What the scale dialog opened with.
struct ScaleShown
{
    int units = -1;
    bool metric = false;
};

// The next scale dialog of a new cell on the plan, cancelled where its button is drawn. The
// dialog's advice to scale a PDF from a known dimension is taken from what the control said.
ScaleShown nextScaleDialog(HostSession &session, QStringList &said)
{
    session.select(QStringLiteral("Takeoff!B40"));
    session.put(QStringLiteral("VisibleDrawingIndex"), {Long(0)});
    ScaleShown shown;
    whenShown<TdlgAdvScale_base>([&](TdlgAdvScale_base &dialog) {
        shown.units = dialog.Units();
        shown.metric = dialog.rbMetric->isChecked();
        if (!testsupport::ClickWhereDrawn(dialog.btnCancel))
            dialog.reject();
    });
    Call call;
    Invoke(call, session.dispatch(), IdOf(session.dispatch(), QStringLiteral("digitize_Scale")), DISPATCH_METHOD, {});
    EXPECT_EQ(call.hr, S_OK);
    EXPECT_NE(shown.units, -1) << "the scale dialog did not show";
    said.removeIf([](const QString &m) { return m.startsWith(QStringLiteral("AutoScale: ")); });
    return shown;
}

struct Row
{
    const char *name;
    int chosenUnits; // the default units chosen in the Setup's Project tab; 0 leaves them
};

class SetupKeepsTheProject : public RealControlSessionTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealControlSessionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(copySamplePlans());
    }

    // The sample workbook with the project's own values in its header.
    WorkbookTexts metricProject()
    {
        WorkbookTexts texts = sampleWorkbook(plans.path());
        QStringList lines = texts.header.split(QStringLiteral("\r\n"));
        lines.removeIf([](const QString &line) {
            return std::any_of(projectValues().begin(), projectValues().end(),
                               [&](const QString &v) { return line.startsWith(v.section(u'=', 0, 0) + u'='); });
        });
        lines.insert(lines.size() - 1, projectValues().join(QStringLiteral("\r\n")));
        texts.header = lines.join(QStringLiteral("\r\n"));
        return texts;
    }
};

// The Setup as the user accepts it: the Project tab's units chosen where drawn, then OK.
void acceptSetup(HostSession &session, const Row &row)
{
    bool shown = false;
    whenShown<TdlgAdvOSSetup_V4>([&](TdlgAdvOSSetup_V4 &setup) {
        shown = true;
        if (row.chosenUnits != 0) {
            QTabBar *tabs = setup.pager->tabBar();
            testsupport::ClickWhereDrawn(tabs, tabs->tabRect(int(SetupPage::Project)).center());
            // The radio buttons are listed architectural, engineering, metric.
            const int item = row.chosenUnits == 1 ? 0 : row.chosenUnits == 3 ? 1 : 2;
            // A radio button takes a click on its circle, at the left of its row.
            QAbstractButton *units = setup.grpUnits->buttons().value(item);
            ASSERT_NE(units, nullptr);
            testsupport::ClickWhereDrawn(units, QPoint(units->height() / 2, units->height() / 2));
            EXPECT_EQ(setup.DefaultUnits(), row.chosenUnits);
        }
        if (!testsupport::ClickWhereDrawn(setup.btnOK))
            setup.reject();
    });
    Call call;
    Invoke(call, session.dispatch(), IdOf(session.dispatch(), QStringLiteral("digitize_Setup")), DISPATCH_METHOD, {});
    EXPECT_EQ(call.hr, S_OK);
    EXPECT_TRUE(shown) << "the Setup did not show";
    EXPECT_TRUE(call.result.vt == VT_I4 && call.result.lVal == 1) << "the Setup was not accepted";
}

} // namespace

TEST_F(SetupKeepsTheProject, SetupOkKeepsTheOpenProjectsValuesInThisAndANewProcess)
{
    const Row rows[] = {
        {"the Setup accepted as it is", 0},
        {"other default units chosen in the Setup", 3},
    };
    const std::string expected = projectValues().join(QStringLiteral(", ")).toStdString();
    QByteArray saved;
    QDataStream out(&saved, QIODevice::WriteOnly);
    out << qint32(std::size(rows));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HostSession session(metricProject());
        ASSERT_EQ(valuesIn(session.text(QStringLiteral("DefaultHeader"))), expected);

        acceptSetup(session, row);
        EXPECT_EQ(valuesIn(session.text(QStringLiteral("DefaultHeader"))), expected);
        const ScaleShown next = nextScaleDialog(session, said);
        EXPECT_EQ(next.units, 2) << "the next scale dialog is not in metres";
        EXPECT_TRUE(next.metric);

        const WorkbookTexts texts = session.saved();
        out << texts.header << texts.folders << texts.drawings;
        // A project made now starts on the Setup's defaults.
        session.method(QStringLiteral("NewProject"));
        EXPECT_TRUE(session.text(QStringLiteral("DefaultHeader"))
                        .contains(QStringLiteral("ProjectUnits=") +
                                  QString::number(row.chosenUnits == 0 ? 1 : row.chosenUnits)));
    }

    // A new process opens each saved workbook and asks for the next scale.
    const QString workbooks = plans.filePath(QStringLiteral("workbooks.bin"));
    const QString seenFile = plans.filePath(QStringLiteral("seen.bin"));
    {
        QFile file(workbooks);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(saved);
    }
    ASSERT_NO_FATAL_FAILURE(runInNewProcess(QStringLiteral("SetupKeepsTheProject.DISABLED_ReopenedInANewProcess"),
                                            {{kWorkbooksVariable, workbooks}, {kSeenVariable, seenFile}}));
    QFile in(seenFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "the new process saw nothing";
    QDataStream seen(&in);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString values;
        qint32 units = -1;
        bool metric = false;
        seen >> values >> units >> metric;
        ASSERT_EQ(seen.status(), QDataStream::Ok);
        EXPECT_EQ(values.toStdString(), expected);
        EXPECT_EQ(units, 2) << "the next scale dialog is not in metres";
        EXPECT_TRUE(metric);
    }
}

// The new process of the test above: opens each workbook it is handed, writes down the project's
// values and what the next scale dialog opened with. Runs only when started by that test.
TEST_F(SetupKeepsTheProject, DISABLED_ReopenedInANewProcess)
{
    const QByteArray workbooks = qgetenv(kWorkbooksVariable);
    if (workbooks.isEmpty())
        GTEST_SKIP() << "started only by the test that saves the workbooks";
    QFile file(QString::fromLocal8Bit(workbooks));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDataStream in(&file);
    qint32 count = 0;
    in >> count;
    QByteArray seen;
    QDataStream out(&seen, QIODevice::WriteOnly);
    for (qint32 i = 0; i < count; ++i) {
        WorkbookTexts texts;
        in >> texts.header >> texts.folders >> texts.drawings;
        ASSERT_EQ(in.status(), QDataStream::Ok);
        HostSession session(texts);
        const QString values = QString::fromStdString(valuesIn(session.text(QStringLiteral("DefaultHeader"))));
        const ScaleShown next = nextScaleDialog(session, said);
        out << values << qint32(next.units) << next.metric;
    }
    QFile result(QString::fromLocal8Bit(qgetenv(kSeenVariable)));
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.write(seen);
}
