#include "common/CadFixtures.h"

#include <cmath>

namespace cadfixtures {

QByteArray Dxf(const QByteArray &entities, const QByteArray &blocks)
{
    return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nRED\n62\n1\n70\n0\n0\nENDTAB\n0\nENDSEC\n"
           "0\nSECTION\n2\nBLOCKS\n" +
        blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

std::unique_ptr<cad::CadDrawing> PictureDrawing()
{
    return cad::DxfReader::readData(
        Dxf("0\nLINE\n8\nRED\n10\n0\n20\n0\n11\n100\n21\n0\n"
            "0\nARC\n8\n0\n10\n50\n20\n50\n40\n20\n50\n0\n51\n90\n"
            "0\nHATCH\n8\n0\n62\n5\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n"
            "10\n200\n20\n0\n10\n300\n20\n0\n10\n300\n20\n100\n10\n200\n20\n100\n97\n0\n"));
}

bool Inked(const QImage &img, QPointF p, int r, QColor *seen)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int x = int(std::floor(p.x())) + dx, y = int(std::floor(p.y())) + dy;
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
                continue;
            const QColor c = img.pixelColor(x, y);
            if (c != QColor(Qt::white)) {
                if (seen)
                    *seen = c;
                return true;
            }
        }
    return false;
}

} // namespace cadfixtures
