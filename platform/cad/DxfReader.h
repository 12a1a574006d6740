#pragma once
#include "platform/cad/CadDrawing.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace cad {

// Reads DXF files, ASCII or binary, from R12 to the current release, into a CadDrawing.
// Every failure is a CadLoadError with a message for the user; nothing of a failed load is kept.
class DxfReader
{
public:
    static constexpr size_t MaxEntities = 20'000'000;
    static constexpr size_t MaxPoints = 100'000'000;
    static constexpr qint64 MaxFileSize = qint64(4) * 1024 * 1024 * 1024;

    static std::unique_ptr<CadDrawing> readFile(const QString &fileName);
    static std::unique_ptr<CadDrawing> readData(const char *data, size_t size, const QString &fileName = {});
    // The same with the entities section of an ASCII file read in entityParts parts on several
    // threads (0: as many as the section's size and the machine are worth; 1: on the calling
    // thread alone). The drawing, or the error, is the one a single reader finds. partsJoined, when
    // given, receives how many parts were read and joined (1 for a reading in one piece).
    static std::unique_ptr<CadDrawing> readData(const char *data, size_t size, const QString &fileName,
                                                size_t entityParts, size_t *partsJoined = nullptr);
    static std::unique_ptr<CadDrawing> readData(const QByteArray &data)
    {
        return readData(data.constData(), size_t(data.size()));
    }
    // The entity types the reader has a reader for; records of other types are counted in the
    // load log and skipped.
    static QStringList entityTypes();
};

// Plain text of an MTEXT string: paragraph breaks become newlines, formatting codes go.
QString PlainMText(const QString &raw);

} // namespace cad
