#pragma once
// What the CAD fuzz targets do with whatever a reader accepts: draw it and snap on it once,
// so the renderer and the snapper meet every model the readers let through.
#include "platform/cad/CadRenderer.h"
#include "platform/cad/CadSnapper.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace cadfuzz {

inline void EnsureApplication(const char *programName)
{
    static QGuiApplication *app = [programName] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[64];
        std::snprintf(name, sizeof name, "%s", programName);
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

template <typename Drawing> void DrawAndSnap(const Drawing &d)
{
    for (int layout : d.nonEmptyLayouts()) {
        QImage img(64, 48, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        const auto view = cad::CadViewTransform::fit(d.extents(layout), QRectF(0, 0, 64, 48), 1);
        cad::CadRenderOptions o;
        o.Layout = layout;
        cad::CadRenderer::draw(p, d, view, QRectF(0, 0, 64, 48), o);
        const cad::TFPoint ref{0, 0, 0};
        cad::CadSnapper::snap(d, layout, view, QPointF(32, 24), 20, cad::SnapAll, &ref);
    }
}

} // namespace cadfuzz
