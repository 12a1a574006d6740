/*
 * Serves the bytes of a raster from a named file or a held buffer, a choice fixed when the source
 * is made. readAll hands over the whole content within a size limit, while open gives a stream
 * without that limit. Each call on a file opens it afresh, so calls share no position.
 */
#include "platform/raster/RasterKitSource.h"

#include <QBuffer>
#include <QFile>

namespace rasterkit {

RasterSource RasterSource::file(const QString &fileName)
{
    RasterSource source;
    source.m_isFile = true;
    source.m_fileName = fileName;
    return source;
}

RasterSource RasterSource::memory(const QByteArray &bytes)
{
    RasterSource source;
    source.m_bytes = bytes;
    return source;
}

bool RasterSource::readAll(QByteArray &bytes) const
{
    if (!m_isFile) {
        // Exactly 1073741824 bytes still pass.
        if (m_bytes.size() > MaxWholeFileBytes)
            return false;
        bytes = m_bytes;
        return true;
    }
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxWholeFileBytes)
        return false;
    bytes = f.readAll();
    return true;
}

std::unique_ptr<QIODevice> RasterSource::open() const
{
    std::unique_ptr<QIODevice> device;
    if (m_isFile) {
        device = std::make_unique<QFile>(m_fileName);
    } else {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(m_bytes);
        device = std::move(buffer);
    }
    if (!device->open(QIODevice::ReadOnly))
        return nullptr;
    return device;
}

} // namespace rasterkit
