// Invariants: the build's sample project is whole: its workbook opens in the host, names one
// folder holding the four drawings and a drawing line for each with its scale (the section's
// two); the scan is a 1-bit G4 TIFF of the stated size and resolution, the plan a PDF with the
// layers "Walls" and "Fixtures" and its title block, the site a DXF with its two layers; the
// session script parses, measures a count, a length and an area on each of the first three
// drawings, then takes a point back with Backspace, cuts a negative area with the Edit menu's key,
// edits a measured length and measures the dual-scale section, every takeoff followed by its
// expected quantity.
#include "host/HostScript.h"
#include "host/WorkbookFile.h"

#include "common/TestFiles.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <tiffio.h>

namespace {

const QString kSample = QStringLiteral(SCRIBVANE_SAMPLE_DIR);

} // namespace

TEST(SampleProject, TheWorkbookNamesTheFourDrawingsInItsFolder)
{
    const Workbook workbook = OpenWorkbookFile(kSample + QStringLiteral("/Sample Project.svwb"));
    const QString folder = workbook.PathData.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(QDir(folder).absolutePath(), QDir(kSample + QStringLiteral("/Plans")).absolutePath());
    ASSERT_EQ(workbook.DrawingLines.size(), 4);
    const QStringList names{QStringLiteral("plan.pdf"), QStringLiteral("scan.tif"), QStringLiteral("site.dxf"),
                            QStringLiteral("section.pdf")};
    const QStringList scales{QStringLiteral("1:100"), QStringLiteral("1/4\" = 1'"), QStringLiteral("1:1"),
                             QStringLiteral("1:100")};
    // Values 33, 35 and 36: dual scale, the vertical scale and its factor.
    const QStringList verticalScales{QString(), QString(), QString(), QStringLiteral("1:50")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QString line = workbook.DrawingLines[i];
        EXPECT_EQ(line.section(u',', 0, 0), names[i]);
        EXPECT_TRUE(QFile::exists(folder + names[i]));
        const QStringList values = line.section(u'=', 1).split(u',');
        ASSERT_EQ(values.size(), 43);
        EXPECT_EQ(values[0], QString::number(i));
        EXPECT_EQ(values[7], scales[i]);
        EXPECT_EQ(values[32], verticalScales[i].isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(values[34], verticalScales[i]);
    }
    EXPECT_TRUE(workbook.ProjectHeader.startsWith(QStringLiteral("//Drawing Data//\r\nSource=OS\r\n")));
    ASSERT_EQ(workbook.Sheets.size(), 1u);
    EXPECT_EQ(workbook.Sheets.front().Cells.size(), 13u);
}

TEST(SampleProject, TheScanIsAOneBitG4SheetOfTheStatedSize)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(kSample + QStringLiteral("/Plans/scan.tif")).constData(), "r");
    ASSERT_NE(tiff, nullptr);
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, compression = 0;
    float dpi = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &dpi);
    TIFFClose(tiff);
    EXPECT_EQ(width, 2200u);
    EXPECT_EQ(height, 1700u);
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(dpi, 200.0f);
}

TEST(SampleProject, ThePlanHasTwoLayersAndATitleAndTheSiteTwoLayers)
{
    const QByteArray plan = testsupport::ReadFileBytes(kSample + QStringLiteral("/Plans/plan.pdf"));
    EXPECT_TRUE(plan.startsWith("%PDF-"));
    EXPECT_EQ(plan.count("/Type /OCG"), 2);
    EXPECT_TRUE(plan.contains("/Name (Walls)"));
    EXPECT_TRUE(plan.contains("/Name (Fixtures)"));
    EXPECT_TRUE(plan.contains("(Scribvane Sample Plan) Tj"));
    const QByteArray site = testsupport::ReadFileBytes(kSample + QStringLiteral("/Plans/site.dxf"));
    EXPECT_TRUE(site.contains("\nWALLS\n"));
    EXPECT_TRUE(site.contains("\nFIXTURES\n"));
}

TEST(SampleProject, TheSessionGoesBeyondTheHappyPathAndChecksEveryQuantity)
{
    const std::vector<ScriptStep> steps =
        ParseHostScript(QString::fromUtf8(testsupport::ReadFileBytes(kSample + QStringLiteral("/sample.hostscript"))));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().Action, ScriptAction::Open);
    int drawing = -1;
    std::map<int, std::vector<HostCommand>> measured;
    std::vector<int> keys;
    int takeoffs = 0, quantitiesChecked = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const ScriptStep &step = steps[i];
        if (step.Action == ScriptAction::Put && step.Entry == QLatin1String("VisibleDrawingIndex"))
            drawing = std::get<int>(step.Arguments.back());
        if (step.Action == ScriptAction::Input && step.Input.Kind == svi_Key)
            keys.push_back(step.Input.KeyCode);
        if (step.Action == ScriptAction::Command) {
            measured[drawing].push_back(step.Command);
            ++takeoffs;
            // Each takeoff is followed by its result and then its quantity.
            ASSERT_LT(i + 2, steps.size());
            EXPECT_EQ(steps[i + 1].Action, ScriptAction::ExpectResult);
            quantitiesChecked += steps[i + 2].Action == ScriptAction::ExpectQuantity;
        }
    }
    EXPECT_EQ(quantitiesChecked, takeoffs);
    const std::vector<HostCommand> each{HostCommand::Count, HostCommand::SectionalLength, HostCommand::Area};
    ASSERT_EQ(measured.size(), 4u);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        ASSERT_GE(measured[index].size(), 3u);
        EXPECT_EQ(std::vector<HostCommand>(measured[index].begin(), measured[index].begin() + 3), each);
    }
    EXPECT_EQ(measured[3], std::vector<HostCommand>{HostCommand::Area}) << "the dual-scale section";
    // Delete Last Point and the Edit menu's Negative area, by their keys.
    const auto has = [&](QKeyCombination key) {
        return std::find(keys.begin(), keys.end(), key.toCombined()) != keys.end();
    };
    EXPECT_TRUE(has(QKeyCombination(Qt::Key_Backspace)));
    EXPECT_TRUE(has(QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus)));
    EXPECT_EQ(steps.back().Action, ScriptAction::Save);
}
