/*
 * Puts a CAD viewer with a loaded drawing into a shown window and renders its picture for tests.
 * Without a file name it shows a sample drawing that a script writes to a temporary folder. The
 * constructor fits the drawing last, after waiting up to two seconds for the resize timer to stop.
 */
#include "display/CadViewerFixtures.h"

#include "common/TestFiles.h"
#include "platform/cad/CadLoader.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace cadviewerfixtures {

namespace {

struct Files
{
    QTemporaryDir folder;
    bool ok = false;
    Files()
    {
        ok = testsupport::RunFixtureScript(QStringLiteral(SCRIBVANE_FIXTURES_DIR "/cad/make_viewer_dxf.py"),
                                           folder.path());
    }
};

Files &files()
{
    // The script runs on the first call only; later calls share its result and folder, which last
    // until the program exits.
    static Files f;
    return f;
}

} // namespace

QString viewerDxf()
{
    // A failed script gives an empty name here, not an error.
    return files().ok ? files().folder.filePath(QStringLiteral("viewer.dxf")) : QString();
}

std::shared_ptr<cad::CadDrawing> loadViewerDxf()
{
    return cad::CadLoader::load(viewerDxf());
}

ShownViewer::ShownViewer(const QString &file)
{
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    viewer = new TZavAdvDXFViewer(window.get());
    layout->addWidget(viewer);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    const QString shown = file.isEmpty() ? viewerDxf() : file;
    drawing = cad::CadLoader::load(shown);
    viewer->setFileNamePaged(shown, 0, drawing);
    // A new size shows the old picture until the window has settled.
    const QTimer *settling = viewer->ZavImage()->Navigator()->ResizeTimer();
    (void)QTest::qWaitFor([settling] { return !settling->isActive(); }, 2000);
    // The whole drawing, whatever viewport the file was saved with.
    viewer->ZavImage()->FitToSize();
}

ShownViewer::~ShownViewer()
{
    viewer->CloseWindows();
}

QImage ShownViewer::picture()
{
    QWidget *nav = viewer->ZavImage()->Navigator();
    QImage img(nav->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, so spots the widget leaves unpainted would
    // vary between runs.
    img.fill(Qt::white);
    nav->render(&img);
    return img;
}

} // namespace cadviewerfixtures
