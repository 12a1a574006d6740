/*
 * Keeps images at one common size, converting each added picture to 32-bit and fitting it before
 * its mask colour is cut out.
 */
#include "platform/paint/ImageList.h"

namespace paint {

void ImageList::setSize(int width, int height)
{
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    m_images.clear();
}

int ImageList::add(const QImage &image, const QColor &maskColor)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    if (copy.size() != QSize(m_width, m_height))
        copy = copy.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (maskColor.isValid()) {
        // Alpha is left out of the comparison: a pixel with the mask's red, green and blue becomes
        // fully transparent whatever its own alpha.
        const QRgb mask = maskColor.rgb() | 0xFF000000u;
        for (int y = 0; y < copy.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(copy.scanLine(y));
            for (int x = 0; x < copy.width(); ++x)
                if ((row[x] | 0xFF000000u) == mask)
                    row[x] = 0;
        }
    }
    m_images.push_back(std::move(copy));
    return count() - 1;
}

} // namespace paint
