/*
 * Writes sample drawings, PDFs and images into a temporary folder the first time a caller asks for
 * it, and hands out paths into that folder afterwards. A function-local static owns the folder, so
 * it is made once per process and removed at normal exit. One flag records whether the steps
 * worked: dir() turns a failure into an empty string, while path() builds a name regardless, so
 * ask dir() first.
 */
#include "display/OpeningFixtures.h"
#include "common/PdfFixtures.h"
#include "common/RasterFixtures.h"
#include "common/TestFiles.h"

#include <QTemporaryDir>

namespace openingfixtures {

namespace {

struct Files
{
    QTemporaryDir folder;
    bool ok = false;
    Files()
    {
        ok = testsupport::RunFixtureScript(QStringLiteral(SCRIBVANE_FIXTURES_DIR "/cad/make_opening_dxf.py"),
                                           folder.path());
        const QString f = folder.path() + QLatin1Char('/');
        // Once a step has failed, && skips the remaining writes and the flag stays false.
        ok = ok && testsupport::WriteFileBytes(f + "layers.pdf", pdffixtures::ThreeLayers());
        ok = ok && testsupport::WriteFileBytes(f + "set.pdf", pagesPdf(2));
        ok = ok && testsupport::WriteFileBytes(f + "plot.plt", "IN;SP1;PU0,0;PD4000,0,4000,3000,0,3000,0,0;PU;");
        std::vector<rasterfixtures::PageSetup> pages;
        for (int mark = 1; mark <= 3; ++mark)
            pages.push_back({rasterfixtures::TiffPage::G4, rasterfixtures::bilevelPage(200 + 40 * mark, 100, mark)});
        ok = ok && rasterfixtures::writeTiff(f + "sheets.tif", pages);
    }
};

Files &files()
{
    static Files f;
    return f;
}

} // namespace

QString dir()
{
    return files().ok ? files().folder.path() : QString();
}

QString path(const QString &name)
{
    return files().folder.filePath(name);
}

QByteArray pagesPdf(int pages)
{
    std::vector<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", QByteArray()};
    QByteArray kids;
    for (int n = 1; n <= pages; ++n) {
        // Objects are numbered from 1 by position: page 1 becomes object 3 with its content in 4,
        // page 2 becomes 5 with 6.
        const int page = int(objects.size()) + 1;
        kids += QByteArray::number(page) + " 0 R ";
        QByteArray content = "0 G 2 w\n";
        for (int i = 0; i < n; ++i)
            content += QByteArray::number(20 + 30 * i) + " 20 m " + QByteArray::number(40 + 30 * i) + " 80 l S\n";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents " +
                          QByteArray::number(page + 1) + " 0 R /Resources << >> >>");
        objects.push_back(pdffixtures::Stream(content));
    }
    // Object 2 stayed empty until now because /Kids needs the numbers given out in the loop.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    return pdffixtures::MakePdf(objects);
}

} // namespace openingfixtures
