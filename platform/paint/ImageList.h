#pragma once
#include <QColor>
#include <QImage>
#include <vector>

namespace paint {

// A list of equally sized images, as toolbars, menus and buttons draw their glyphs from. It
// holds images only, no widget. Setting a new size empties the list, as the platform's lists do.
class ImageList
{
public:
    ImageList(int width = 16, int height = 16) : m_width(width), m_height(height) { }

    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height);
    // Bits per pixel the images are kept at; informative, images stay 32-bit.
    int colorDepth() const { return m_colorDepth; }
    void setColorDepth(int bits) { m_colorDepth = bits; }

    int count() const { return static_cast<int>(m_images.size()); }
    const QImage &image(int index) const { return m_images.at(static_cast<size_t>(index)); }
    // Appends the image (scaled to the list's size when it differs); pixels of the mask colour
    // become transparent when one is given. Returns the new image's index.
    int add(const QImage &image, const QColor &maskColor = QColor());
    void clear() { m_images.clear(); }

private:
    int m_width;
    int m_height;
    int m_colorDepth = 32;
    std::vector<QImage> m_images;
};

} // namespace paint
