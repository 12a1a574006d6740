#pragma once
// Where the bytes of a raster file come from: a file on disk or a buffer the caller holds. The
// readers see both alike, so a file read from memory goes through the same checks and decoders
// as one read from disk.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

namespace rasterkit {

// Files read whole into memory (CALS, GraphicsMagick, PostScript) are refused beyond this.
constexpr qint64 MaxWholeFileBytes = qint64(1) << 30;

class RasterSource
{
public:
    static RasterSource file(const QString &fileName);
    // The bytes are shared, not copied: the caller keeps them unchanged while the source is used.
    static RasterSource memory(const QByteArray &bytes);

    bool isFile() const { return m_isFile; }
    // Empty for a buffer.
    const QString &fileName() const { return m_fileName; }

    // All bytes, for readers that work on a buffer; false when they cannot be read or are more
    // than MaxWholeFileBytes.
    bool readAll(QByteArray &bytes) const;
    // A device open for reading at the start; null when the file cannot be opened.
    std::unique_ptr<QIODevice> open() const;

private:
    RasterSource() = default;

    bool m_isFile = false;
    QString m_fileName;
    QByteArray m_bytes;
};

} // namespace rasterkit
