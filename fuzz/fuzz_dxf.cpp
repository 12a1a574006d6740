// Feeds arbitrary bytes to the DXF reader; whatever loads is drawn and snapped once, so the
// renderer and snapper also meet every model the reader accepts.
#include "platform/cad/CadSnapper.h"
#include "platform/cad/DxfReader.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>

namespace {

void EnsureApplication()
{
    static QGuiApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_dxf";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureApplication();
    try {
        auto d = cad::DxfReader::readData(reinterpret_cast<const char *>(data), size);
        for (int layout : d->nonEmptyLayouts()) {
            QImage img(64, 48, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            const auto view = cad::CadViewTransform::fit(d->extents(layout), QRectF(0, 0, 64, 48), 1);
            cad::CadRenderOptions o;
            o.Layout = layout;
            cad::CadRenderer::draw(p, *d, view, QRectF(0, 0, 64, 48), o);
            const cad::TFPoint ref{0, 0, 0};
            cad::CadSnapper::snap(*d, layout, view, QPointF(32, 24), 20, cad::SnapAll, &ref);
        }
    } catch (const cad::CadLoadError &) {
    }
    return 0;
}
