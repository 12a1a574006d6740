#include "platform/raster/RasterKitSource.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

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

qint64 RasterSource::size() const
{
    if (!m_isFile)
        return m_bytes.size();
    QFileInfo info(m_fileName);
    return info.exists() ? info.size() : -1;
}

QByteArray RasterSource::head(qint64 count) const
{
    if (!m_isFile)
        return m_bytes.left(count);
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(count);
}

bool RasterSource::readAll(QByteArray &bytes) const
{
    if (!m_isFile) {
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
