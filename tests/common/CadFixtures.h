#pragma once
// Small CAD drawings written as DXF text for the tests, and a probe of rendered pixels.
#include "platform/cad/DxfReader.h"

#include <QImage>
#include <QPointF>
#include <memory>

namespace cadfixtures {

// A DXF file with a layer RED (colour 1) and the given entities and blocks.
QByteArray Dxf(const QByteArray &entities, const QByteArray &blocks = {});

// A line on RED from (0,0) to (100,0), an arc about (50,50) of radius 20 from 0 to 90 degrees, and a
// solid hatch filling (200,0)-(300,100).
std::unique_ptr<cad::CadDrawing> PictureDrawing();

// True when some pixel within r of p is not the background.
bool Inked(const QImage &img, QPointF p, int r = 1, QColor *seen = nullptr);

} // namespace cadfixtures
