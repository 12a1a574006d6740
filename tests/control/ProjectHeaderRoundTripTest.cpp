// Invariants: the project header the host stores comes back from the control key by key as it was
// given, each default under its own key, whichever way round two neighbouring switches stand; a
// project older than the third version answers that it needs updating, and only such a project.
#include "RealTakeoffWindow.h"

#include <QRegularExpression>
#include <map>

namespace {

// Reads header text back into a map, taking lines ended by either CRLF or LF. Each line is cut at
// its first '=', so a value may itself hold one; neither half is trimmed, and a key that occurs
// twice keeps its last value.
std::map<QString, QString> HeaderValues(const QString &header)
{
    std::map<QString, QString> values;
    for (const QString &line : header.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        // indexOf gives -1 for a line without '=' and 0 for one with an empty key. Both are passed
        // over, which is how the "//Drawing Data//" title line drops out.
        if (equals > 0)
            values[line.left(equals)] = line.mid(equals + 1);
    }
    return values;
}

// Builds the text that HeaderValues takes apart. The map hands out its keys sorted, so the lines
// follow key order and not the order written in the tables below; a key holding '=' or a value
// holding a line break would not survive the round trip.
QString Header(const std::map<QString, QString> &values)
{
    QString text = QStringLiteral("//Drawing Data//\r\n");
    for (const auto &[key, value] : values)
        text += key + u'=' + value + QStringLiteral("\r\n");
    return text;
}

} // namespace

TEST(ProjectHeader, EveryProjectDefaultComesBackUnderItsOwnKey)
{
    // Two projects whose switches stand opposite ways, and numbers that differ from each other
    // and from a fresh install's defaults.
    const std::vector<std::map<QString, QString>> projects = {
        {{"Job", "Hall"},
         {"Location", "North wing"},
         {"Measurement", "A Lee"},
         {"Version", "3"},
         {"LastDrawing", "-1"},
         {"DualScale", "1"},
         {"ProjectUnits", "3"},
         {"DefaultCADColor", "1"},
         {"DefaultCADThickLines", "0"},
         {"DefaultLengthRounding", "4"},
         {"DefaultRound Up", "1"},
         {"DefaultUseDualScale", "1"},
         {"DefaultDualScale", "0"},
         {"PrintCaption1", "Job:"},
         {"PrintCaption2", "Where:"},
         {"PrintCaption3", "Who:"},
         {"ShowPrintTitleDialog", "0"},
         {"Last Manager Tab", "1"}},
        {{"Job", "Depot"},
         {"Location", "Yard"},
         {"Measurement", "B Kay"},
         {"Version", "3"},
         {"LastDrawing", "-1"},
         {"DualScale", "0"},
         {"ProjectUnits", "1"},
         {"DefaultCADColor", "0"},
         {"DefaultCADThickLines", "1"},
         {"DefaultLengthRounding", "2"},
         {"DefaultRound Up", "0"},
         {"DefaultUseDualScale", "0"},
         {"DefaultDualScale", "1"},
         {"PrintCaption1", "Client:"},
         {"PrintCaption2", "Site:"},
         {"PrintCaption3", "By:"},
         {"ShowPrintTitleDialog", "1"},
         {"Last Manager Tab", "0"}},
    };
    // One window takes both projects in turn. Every 0/1 switch differs between them, so a value
    // left over from the first shows up when the second is read back.
    realwindow::RealTakeoffWindow real;
    real.startUp();
    for (const auto &project : projects) {
        SCOPED_TRACE(project.at("Job").toStdString());
        real.form->setDefaultHeader(Header(project));
        const std::map<QString, QString> back = HeaderValues(real.form->DefaultHeader());
        for (const auto &[key, value] : project) {
            SCOPED_TRACE(key.toStdString());
            // This has to come before at(), which throws for a missing key. The assertion ends the
            // whole test, so later keys and projects then go unchecked. Keys the control adds of
            // its own are not looked at.
            ASSERT_EQ(back.count(key), 1u);
            EXPECT_EQ(back.at(key), value);
        }
    }
    EXPECT_TRUE(real.said.empty());
}

TEST(ProjectHeader, OnlyAProjectBeforeTheThirdVersionNeedsUpdating)
{
    struct Row
    {
        const char *name;
        QString version;
        bool needsUpdate;
    };
    const Row rows[] = {
        {"first version", "1", true},
        {"second version", "2", true},
        {"third version", "3", false},
        {"no version", "", true},
    };
    // The window is shared by all rows, so the Clear that ends each row also keeps one row's
    // answer from reaching the next.
    realwindow::RealTakeoffWindow real;
    real.startUp();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        real.form->setDefaultHeader(Header({{"Job", "Hall"}, {"Version", row.version}}));
        EXPECT_EQ(real.form->UpdateRequired(), row.needsUpdate) << "header";
        // The same version goes in again by the whole-project route, here with a drawing count of
        // 0.
        real.form->setDefaultData(Header({{"Job", "Hall"}, {"Version", row.version}, {"DrawingCount", "0"}}));
        EXPECT_EQ(real.form->UpdateRequired(), row.needsUpdate) << "whole project";
        real.form->Clear(false);
        // Expected for every row, so after "1" or "2" the answer must turn from true to false.
        EXPECT_FALSE(real.form->UpdateRequired()) << "a cleared project is new";
    }
}
