// Invariants: DWG drawings convert through the LibreDWG process and match the DXF exports shipped
// with them; DWF and broken DWG files are refused with a clear error. The converter is looked for
// only in the folder dwg beside the library (the build tree's here), never from the working
// folder, and Node.js only in the absolute folders of PATH: a script or program planted there
// never runs. The converter and the example drawings come from scripts/install-deps, so
// their absence fails these tests instead of skipping them.
#include "platform/cad/DwgConverter.h"
#include "platform/cad/CadLoader.h"
#include "platform/cad/DxfReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace cad;

namespace {

const QString Z88 = QStringLiteral("/usr/share/z88");
const char *const InstallHint = "run scripts/install-deps";

bool Write(const QString &path, const QByteArray &data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    f.close();
    return !executable ||
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}

bool Inside(const QString &path, const QString &folder)
{
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return p == f || p.startsWith(f + QLatin1Char('/'));
}

// Makes the working folder a planted tree for the scope of one test, and puts it back.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &path) : m_old(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

class Z88Dwg : public ::testing::TestWithParam<const char *>
{ };

} // namespace

TEST_P(Z88Dwg, ConvertedDrawingMatchesItsDxfTwin)
{
    const QString base = Z88 + QLatin1Char('/') + QLatin1String(GetParam());
    ASSERT_TRUE(QFile::exists(base + ".dwg")) << "z88-data is not installed: " << InstallHint;
    ASSERT_TRUE(DwgConverter::available()) << "the DWG converter is not installed: " << InstallHint;
    auto dwg = CadLoader::load(base + ".dwg");
    auto dxf = DxfReader::readFile(base + ".dxf");
    std::map<int, int> a, b;
    for (const CadEntity &e : dwg->layoutContent(dwg->modelLayout()).Entities)
        a[int(e.Kind)]++;
    for (const CadEntity &e : dxf->layoutContent(dxf->modelLayout()).Entities)
        b[int(e.Kind)]++;
    EXPECT_EQ(a, b);
    for (const CadLayer &l : dxf->Layers) {
        const int i = dwg->layerIndex(l.Name);
        ASSERT_GE(i, 0) << l.Name.toStdString();
        if (l.Used) {
            EXPECT_EQ(dwg->Layers[size_t(i)].Visible, l.Visible) << l.Name.toStdString();
            EXPECT_EQ(dwg->Layers[size_t(i)].Color, l.Color) << l.Name.toStdString();
        }
    }
    const TFBox ea = dwg->extents(dwg->modelLayout()), eb = dxf->extents(dxf->modelLayout());
    const double tol = 1e-6 * std::max(1.0, eb.width());
    EXPECT_NEAR(ea.MinX, eb.MinX, tol);
    EXPECT_NEAR(ea.MaxX, eb.MaxX, tol);
    EXPECT_NEAR(ea.MinY, eb.MinY, tol);
    EXPECT_NEAR(ea.MaxY, eb.MaxY, tol);
}

INSTANTIATE_TEST_SUITE_P(Z88, Z88Dwg,
                         ::testing::Values("b16_n", "b16step1", "b16step2", "b16step3", "b16step4", "b16step5"));

TEST(CadLoader, RefusesDwfAndBrokenDwg)
{
    QTemporaryDir dir;
    const QString dwf = dir.filePath("plan.dwf");
    ASSERT_TRUE(Write(dwf, "(DWF V06.00)PK..."));
    try {
        CadLoader::load(dwf);
        FAIL() << "DWF loaded";
    } catch (const CadLoadError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("\"%1\" is a classic DWF drawing, which cannot be opened. Publish the "
                                 "sheets as DWFx, PDF or DXF and open that file instead.")
                      .arg(dwf));
    }
    ASSERT_TRUE(DwgConverter::available()) << "the DWG converter is not installed: " << InstallHint;
    const QString dwg = dir.filePath("broken.dwg");
    ASSERT_TRUE(Write(dwg, "AC1015" + QByteArray(200, '\x7f')));
    try {
        CadLoader::load(dwg);
        FAIL() << "a broken DWG loaded";
    } catch (const CadLoadError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The DWG drawing \"broken.dwg\" could not be converted."));
    }
}

TEST(DwgConverter, NothingPlantedBelowTheWorkingFolderRuns)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("planted-ran");
    // A dynamic import runs in an ES module (the converter's .mjs) and in a CommonJS file alike, so
    // a planted file that were run would always leave its marker.
    const QByteArray script =
        "import('fs').then((fs) => { fs.writeFileSync('" + marker.toUtf8() + "', 'x'); process.exit(0); });\n";
    const QByteArray program = "#!/bin/sh\necho x > '" + marker.toUtf8() + "'\nexit 0\n";
    // What the converter would find from a working folder two levels down, in every layout it
    // knows: the source tree's, an installed tree's, and Node.js itself.
    for (const QString &root : {dir.path(), dir.filePath("a"), dir.filePath("a/b")}) {
        ASSERT_TRUE(Write(root + "/platform/cad/dwg2dxf.mjs", script));
        ASSERT_TRUE(Write(root + "/share/ScribvaneXL/dwg/dwg2dxf.mjs", script));
        ASSERT_TRUE(Write(root + "/dwg/dwg2dxf.mjs", script));
        for (const QString &package : {root + "/.deps/dwg/node_modules/@mlightcad/libredwg-web",
                                       root + "/share/ScribvaneXL/dwg/node_modules/@mlightcad/libredwg-web",
                                       root + "/dwg/node_modules/@mlightcad/libredwg-web"})
            ASSERT_TRUE(Write(package + "/wasm/libredwg-web.js", script));
        ASSERT_TRUE(Write(root + "/node", program, true));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", ".:" + path);
    {
        WorkingFolder planted(dir.filePath("a/b"));
        EXPECT_FALSE(Inside(DwgConverter::installedFolder(), dir.path()))
            << DwgConverter::installedFolder().toStdString();
        ASSERT_TRUE(DwgConverter::available()) << "the DWG converter is not installed: " << InstallHint;
        EXPECT_FALSE(Inside(DwgConverter::scriptPath(), dir.path())) << DwgConverter::scriptPath().toStdString();
        EXPECT_FALSE(Inside(DwgConverter::packageDir(), dir.path())) << DwgConverter::packageDir().toStdString();
        // The one of the build tree: the script of this source tree.
        EXPECT_EQ(QFileInfo(DwgConverter::scriptPath()).canonicalFilePath(),
                  QFileInfo(SCRIBVANE_SOURCE_DIR "/platform/cad/dwg2dxf.mjs").canonicalFilePath());

        const QString out = dir.filePath("out.dxf");
        QString error;
        EXPECT_TRUE(DwgConverter::convert(Z88 + "/b16_n.dwg", out, error)) << error.toStdString();
        EXPECT_TRUE(QFile::exists(out));
    }
    qputenv("PATH", path);
    EXPECT_FALSE(QFile::exists(marker)) << "a planted script or program ran";
}
