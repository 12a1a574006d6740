// Invariants: a drawing saved by the raster kit replaces the file on disk whole or not at all.
// When the system refuses the write (a full disk), every format leaves the previous file byte for
// byte, no temporary file beside it, FileWriteError as the result and the system's reason kept
// for the message. A pipe, device or folder named as a drawing is refused without being opened
// (a pipe would keep the takeoff waiting for ever).
#include "platform/raster/RasterKitFile.h"
#include "platform/raster/RasterKitFileReason.h"

#include "common/FileSizeLimit.h"
#include "common/TestFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rasterkit;

namespace {

// Noise does not compress: every format's file is well over the test's size limit.
RasterKitImage noise(QImage::Format format)
{
    QImage picture(320, 320, format);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, format == QImage::Format_Mono ? random.bounded(2) : random.generate() | 0xFF000000u);
    RasterKitImage image;
    image.setImage(picture);
    image.xResolution = image.yResolution = 200;
    return image;
}

} // namespace

TEST(SavedDrawingFile, AFullDiskKeepsThePreviousDrawingAndSaysWhy)
{
    struct Row
    {
        const char *name;
        int format;
        int bits;
        QImage::Format picture;
    };
    const Row rows[] = {
        {"PNG", FormatPng, 24, QImage::Format_RGB32},
        {"BMP", FormatBmp, 24, QImage::Format_RGB32},
        {"TIFF", FormatTif, 24, QImage::Format_RGB32},
        {"CALS", FormatCals, 1, QImage::Format_Mono},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("plan.drawing"));
        const QByteArray previous(1000, 'p');
        ASSERT_TRUE(testsupport::WriteFileBytes(file, previous));
        const RasterKitImage image = noise(row.picture);
        int code = Success;
        {
            testsupport::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.valid());
            code = saveFile(file, image, row.format, row.bits, 0, 0);
        }
        EXPECT_EQ(code, FileWriteError);
        // CALS is encoded by a library that writes through a file of its own; its failure is told
        // in the system's words when the system left them, else in the library's.
        if (row.format == FormatCals)
            EXPECT_FALSE(lastFileReason().isEmpty());
        else
            EXPECT_EQ(lastFileReason(), qt_error_string(EFBIG));
        EXPECT_EQ(testsupport::ReadFileBytes(file), previous);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plan.drawing")});

        // With room on the disk the same save replaces the file.
        EXPECT_EQ(saveFile(file, image, row.format, row.bits, 0, 0), Success);
        EXPECT_GT(testsupport::ReadFileBytes(file).size(), 4096);
        EXPECT_EQ(lastFileReason(), QString());
    }
}

TEST(SavedDrawingFile, APipeADeviceOrAFolderIsRefusedUnopened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("plan.tif"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.tif"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Row
    {
        const char *name;
        QString path;
        int code;
        const char *reason;
    };
    const Row rows[] = {{"pipe", fifo, FileOpenError, "it is a pipe, not a file"},
                        {"device", QStringLiteral("/dev/zero"), FileOpenError, "it is a device, not a file"},
                        {"folder", folder, FileNotFound, "it is a folder, not a file"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FileInfo info;
        EXPECT_EQ(fileInfo(row.path, info, true, nullptr), row.code);
        EXPECT_EQ(lastFileReason(), QLatin1String(row.reason));
        RasterKitImage image;
        LoadOptions options;
        EXPECT_EQ(loadBitmap(row.path, image, 0, options, nullptr), row.code);
    }
}
